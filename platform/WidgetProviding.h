// What a home-screen widget's principal view controller offers its host:
// one update request, answered through the completion handler.
#pragma once

#include "platform/CompletionHandler.h"

namespace Platform {

class WidgetProviding {
public:
    virtual ~WidgetProviding() = default;
    // The host asks for new content; the widget calls completionHandler with
    // an NCUpdateResult.
    virtual void widgetPerformUpdateWithCompletionHandler(const CompletionHandler& completionHandler) = 0;
};

} // namespace Platform
