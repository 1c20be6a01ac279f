#include "settings/Defaults.h"

#include <algorithm>

namespace Application::Defaults {

namespace {

// Built on first use, so it exists before any glue that adds itself and
// is destroyed after every glue constructed later (static destruction runs
// in reverse order of construction).
std::vector<Delegate*>& registry()
{
    static std::vector<Delegate*> list;
    return list;
}

} // namespace

void addDelegate(Delegate* delegate)
{
    registry().push_back(delegate);
}

void removeDelegate(Delegate* delegate)
{
    auto& list = registry();
    auto it = std::find(list.begin(), list.end(), delegate);
    if (it != list.end()) list.erase(it);
}

const std::vector<Delegate*>& delegates()
{
    return registry();
}

} // namespace Application::Defaults
