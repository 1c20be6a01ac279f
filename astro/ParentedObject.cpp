/*
 * Holds the parent in a retainer and lends it out as a plain pointer.
 */
#include "astro/ParentedObject.h"

namespace Astro {

ParentedObject::ParentedObject(Object* parent) : _parent(parent) {}

ParentedObject::~ParentedObject() = default;

Object* ParentedObject::getParent()
{
    return _parent.get();
}

} // namespace Astro
