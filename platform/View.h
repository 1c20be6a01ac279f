// A rectangle of the screen in the host's view hierarchy, the counterpart of
// the phone platform's view. A view owns its subviews; a view controller
// refers to the views it shows weakly (std::weak_ptr), so they live exactly
// as long as the hierarchy that the host keeps.
//
// Views belong to the host's user-interface thread; nothing here locks.
#pragma once

#include <memory>
#include <vector>

#include "platform/Geometry.h"

namespace Platform {

class View : public std::enable_shared_from_this<View> {
public:
    View() = default;
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The frame in the superview's coordinates, points.
    const Rect& frame() const { return _frame; }
    void setFrame(const Rect& frame) { _frame = frame; }

    // Takes a share of the view; a view already held is not added twice.
    void addSubview(std::shared_ptr<View> view);
    // Lets go of every subview (they die unless held elsewhere).
    void removeAllSubviews();
    const std::vector<std::shared_ptr<View>>& subviews() const { return _subviews; }

private:
    Rect _frame;
    std::vector<std::shared_ptr<View>> _subviews;
};

} // namespace Platform
