// The widget controller as the host program drives it: the extension's
// description for the entry point, the runner that holds the controller,
// and the controller created with the appearance of the global options.
#pragma once

#include "host/Options.h"
#include "platform/CompletionHandler.h"
#include "platform/ExtensionRunner.h"

namespace Host {

// The extension as the entry point hands it to the runner: the widget's
// principal class and this program as the host's side.
Platform::ExtensionRunner::ExtensionInfo widgetExtensionInfo();

// The runner the entry point made (one of our own when there is none).
Platform::ExtensionRunner& widgetRunner();

// Installs --text-size and returns the trait collection of --style.
Platform::TraitCollection applyWidgetAppearance(const GlobalOptions& globals);

// Creates the controller as the host does, with the label's own font set
// from the user's text size, and precise records whatever the stored
// setting says when --precise is given. Throws std::runtime_error when the
// controller cannot be created.
void loadWidget(Platform::ExtensionRunner& runner, const GlobalOptions& globals);

} // namespace Host
