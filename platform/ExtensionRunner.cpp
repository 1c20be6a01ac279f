/*
 * Hosts one widget extension: builds its views, creates and wires its controller, and passes
 * appearance and update requests on to it. ExtensionMain makes the runner, publishes it as the
 * current one and lets the host program drive it. loadPrincipalController has to succeed before
 * appear and performUpdate can reach a controller.
 */
#include "platform/ExtensionRunner.h"

#include <algorithm>
#include <cmath>

#include "platform/WidgetProviding.h"

namespace Platform {

namespace {
ExtensionRunner* gCurrentRunner = nullptr;
} // namespace

ExtensionRunner::ExtensionRunner(ExtensionInfo info) : _info(std::move(info)) {}

ExtensionRunner::~ExtensionRunner()
{
    unloadPrincipalController();
    if (gCurrentRunner == this) gCurrentRunner = nullptr;
}

ExtensionRunner* ExtensionRunner::current()
{
    return gCurrentRunner;
}

bool ExtensionRunner::loadPrincipalController(const TraitCollection& traits)
{
    unloadPrincipalController();
    _view = std::make_shared<View>();
    _imageView = std::make_shared<ImageView>();
    _label = std::make_shared<Label>();
    _view->addSubview(_imageView);
    _view->addSubview(_label);
    layoutViews();

    if (!_info.principalClass) return false;
    std::unique_ptr<ViewController> controller = _info.principalClass();
    if (!controller) return false;
    controller->setTraitCollection(traits);
    // A null result rejects the controller, which is destroyed on return. The new views stay, but
    // `_controller` is set only after the outlets are wired, so a failed load leaves it null.
    if (controller->initWithCoder(Coder(_info.interfaceName)) == nullptr) return false;
    controller->setView(_view);
    controller->setViewForOutlet("label", _label);
    controller->setViewForOutlet("imageView", _imageView);
    _controller = std::move(controller);
    return true;
}

void ExtensionRunner::unloadPrincipalController()
{
    _controller.reset();
    _label.reset();
    _imageView.reset();
    _view.reset();
}

bool ExtensionRunner::appear()
{
    if (!_controller) return false;
    _controller->viewWillAppear(false);
    return true;
}

ExtensionRunner::UpdateOutcome ExtensionRunner::performUpdate()
{
    UpdateOutcome outcome;
    // The cast also gives null when no controller is loaded, so both cases return the untouched
    // outcome.
    auto* widget = dynamic_cast<WidgetProviding*>(_controller.get());
    if (!widget) return outcome;
    widget->widgetPerformUpdateWithCompletionHandler(CompletionHandler([&outcome](unsigned long result) {
        // Keeps the first result and merely counts later calls: results 1 and then 2 leave result
        // 1 with two calls.
        if (outcome.handlerCalls++ == 0) outcome.result = result;
    }));
    return outcome;
}

// The label is measured first because its size decides the view's, and the picture and label are
// then centred in the final height. A longest line of 120.3 points gives a label width of 121,
// unless the minimum width already leaves more.
Size ExtensionRunner::layoutViews()
{
    if (!_view) return Size{};
    const double labelX = kMargin + kImageSide + kMargin;
    double labelWidth = kWidgetMinimumWidth - labelX - kMargin;
    double labelHeight = 0.0;
    if (_label) {
        // A line that wraps splits a time from its zone ("GMT+13:45" alone on a
        // line): the longest line decides the width, whole points so that
        // the text laid out again at that width fits it.
        labelWidth = std::max(labelWidth, std::ceil(_label->sizeThatFits(0.0).width));
        labelHeight = _label->sizeThatFits(labelWidth).height;
    }
    const double width = labelX + labelWidth + kMargin;
    const double height = std::max(kWidgetMinimumHeight, labelHeight + 2.0 * kMargin);
    _view->setFrame(Rect{Point{0, 0}, Size{width, height}});
    if (_imageView)
        _imageView->setFrame(Rect{Point{kMargin, (height - kImageSide) / 2.0}, Size{kImageSide, kImageSide}});
    if (_label) _label->setFrame(Rect{Point{labelX, (height - labelHeight) / 2.0}, Size{labelWidth, labelHeight}});
    return _view->frame().size;
}

int ExtensionMain(int argc, char** argv, ExtensionRunner::ExtensionInfo info)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    ExtensionRunner runner(std::move(info));
    ExtensionRunner* const previous = gCurrentRunner;
    gCurrentRunner = &runner;
    // `info` has been moved into the runner, so the host program is read from there; without one
    // the status is 0.
    const int status = runner.info().hostProgram ? runner.info().hostProgram(runner, arguments) : 0;
    // Restoring the previous runner lets calls nest, and it comes before the local runner is
    // destroyed.
    gCurrentRunner = previous;
    return status;
}

} // namespace Platform
