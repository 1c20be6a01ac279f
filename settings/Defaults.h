// The process-wide list of change-announcement delegates. The list does not
// own its members; a DefaultsDelegateGlue adds itself when constructed and
// removes itself when destroyed. Nothing in the system walks the list: it
// is there for code that announces changes to every registry.
//
// Not synchronised: use from one thread.
#pragma once

#include <vector>

namespace Application::Defaults {

class Delegate {
public:
    virtual ~Delegate() = default;
    virtual void applicationDefaultChanged(const void* key, bool silent) = 0;
};

// Appends to the list (no duplicate check).
void addDelegate(Delegate* delegate);
// Removes the first element equal to `delegate`, keeping the order of the
// rest; nothing happens when it is not in the list.
void removeDelegate(Delegate* delegate);
// The list as it stands, in order.
const std::vector<Delegate*>& delegates();

} // namespace Application::Defaults
