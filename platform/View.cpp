#include "platform/View.h"

#include <algorithm>

namespace Platform {

View::~View() = default;

void View::addSubview(std::shared_ptr<View> view)
{
    if (!view || view.get() == this) return;
    if (std::find(_subviews.begin(), _subviews.end(), view) != _subviews.end()) return;
    _subviews.push_back(std::move(view));
}

void View::removeAllSubviews()
{
    _subviews.clear();
}

} // namespace Platform
