// A relay of change announcements to delegates, beside the shared settings
// store of the application group. The one instance (sharedInstance) lives
// until the process ends. Not synchronised: use from one thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/UserDefaults.h"
#include "settings/ApplicationDefaultsProtocol.h"
#include "settings/DefaultsDelegateGlue.h"
#include "settings/WeakDefaultProtocolLink.h"

namespace Application {

class SharedApplicationDefaults : public ApplicationDefaultsProtocol,
                                  public std::enable_shared_from_this<SharedApplicationDefaults> {
public:
    static SharedApplicationDefaults& sharedInstance();
    // The same store as Application::sharedDefaults().
    static Platform::UserDefaults& sharedDefaults();

    void addDelegate(const std::shared_ptr<ApplicationDefaultsProtocol>& delegate);
    void removeDelegate(const ApplicationDefaultsProtocol* delegate);
    void applicationDefaultChanged(const void* key, bool silent) override;

    const std::vector<WeakDefaultProtocolLink>& delegates() const { return _delegates; }

    SharedApplicationDefaults(const SharedApplicationDefaults&) = delete;
    SharedApplicationDefaults& operator=(const SharedApplicationDefaults&) = delete;
    ~SharedApplicationDefaults() override;

private:
    SharedApplicationDefaults();
    DefaultsDelegateGlue _delegateGlue;
    std::vector<WeakDefaultProtocolLink> _delegates;
};

} // namespace Application
