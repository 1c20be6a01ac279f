/*
 * Announcements are relayed to `_object`, and dropped while it is null, as it is between
 * construction and the owner's assignment.
 */
#include "settings/DefaultsDelegateGlue.h"

namespace Application {

DefaultsDelegateGlue::DefaultsDelegateGlue()
{
    Defaults::addDelegate(this);
}

DefaultsDelegateGlue::~DefaultsDelegateGlue()
{
    Defaults::removeDelegate(this);
    _object.reset();
}

void DefaultsDelegateGlue::applicationDefaultChanged(const void* key, bool silent)
{
    if (_object) _object->applicationDefaultChanged(key, silent);
}

} // namespace Application
