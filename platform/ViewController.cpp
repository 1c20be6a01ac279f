#include "platform/ViewController.h"

namespace Platform {

ViewController::~ViewController() = default;

ViewController* ViewController::initWithCoder(const Coder& coder)
{
    return coder.isValid() ? this : nullptr;
}

void ViewController::viewWillAppear(bool)
{
    _appeared = true;
}

bool ViewController::setViewForOutlet(std::string_view, const std::shared_ptr<View>&)
{
    return false;
}

} // namespace Platform
