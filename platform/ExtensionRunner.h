// Our stand-in for the phone platform's extension runner: the program's
// entry point hands it control (ExtensionMain), and it creates the
// extension's principal view controller from the interface description and
// drives it the way a widget host does: create, about to appear, perform
// update.
//
// The interface description of a widget is fixed here: a container view
// holding an image view (outlet "imageView") at the left and a label
// (outlet "label") beside it. The runner owns that hierarchy; the
// controller only gets weak references to the views through its outlets.
//
// Everything runs on the calling thread, one call at a time, as the host's
// user-interface thread would.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/TraitCollection.h"
#include "platform/View.h"
#include "platform/ViewController.h"

namespace Platform {

class ExtensionRunner {
public:
    // The principal class: makes a new, not yet initialised controller.
    using PrincipalClass = std::function<std::unique_ptr<ViewController>()>;
    // The host's side of the conversation: what it asks of the extension for
    // the program's arguments (without the program name); the exit status.
    using HostProgram = std::function<int(ExtensionRunner& runner, const std::vector<std::string>& arguments)>;

    // What the extension declares about itself.
    struct ExtensionInfo {
        std::string interfaceName; // the interface description, "MainInterface"
        PrincipalClass principalClass;
        HostProgram hostProgram;
    };

    // Points of the container's least width and the views' places in it; the
    // label takes the rest of the width, more when its longest line needs it
    // (no line of the widget ever wraps), and as much height as its text
    // needs.
    static constexpr double kWidgetMinimumWidth = 360.0;
    static constexpr double kWidgetMinimumHeight = 110.0;
    static constexpr double kMargin = 16.0;
    static constexpr double kImageSide = 78.0;

    explicit ExtensionRunner(ExtensionInfo info);
    ~ExtensionRunner();
    ExtensionRunner(const ExtensionRunner&) = delete;
    ExtensionRunner& operator=(const ExtensionRunner&) = delete;

    // The runner that ExtensionMain is running; nullptr outside it.
    static ExtensionRunner* current();

    const ExtensionInfo& info() const { return _info; }

    // Builds the view hierarchy, creates the controller, gives it the trait
    // collection, initialises it with a coder of the interface description
    // (nothing is kept when that yields nullptr) and connects its outlets.
    // Replaces an earlier controller and hierarchy. False when the controller
    // could not be created.
    bool loadPrincipalController(const TraitCollection& traits = TraitCollection());
    // Lets go of the controller, then of the hierarchy.
    void unloadPrincipalController();

    ViewController* controller() const { return _controller.get(); }
    const std::shared_ptr<View>& view() const { return _view; }
    const std::shared_ptr<Label>& label() const { return _label; }
    const std::shared_ptr<ImageView>& imageView() const { return _imageView; }

    // viewWillAppear(false) on the controller; false without one.
    bool appear();

    // The outcome of one update request.
    struct UpdateOutcome {
        std::optional<unsigned long> result; // the first result reported, none when never called
        int handlerCalls = 0;                // how often the handler was called
    };
    // Asks the controller for an update when it provides a widget; an
    // outcome with no result otherwise.
    UpdateOutcome performUpdate();

    // Lays the views out for the label's current text: the label's frame
    // grows with its text, each line on one line, the container with the
    // label. Returns the container's size.
    Size layoutViews();

private:
    ExtensionInfo _info;
    std::shared_ptr<View> _view;
    std::shared_ptr<Label> _label;
    std::shared_ptr<ImageView> _imageView;
    std::unique_ptr<ViewController> _controller;
};

// The program's entry point passes its arguments here and returns the
// result: the runner for `info` becomes current and the host program runs.
int ExtensionMain(int argc, char** argv, ExtensionRunner::ExtensionInfo info);

} // namespace Platform
