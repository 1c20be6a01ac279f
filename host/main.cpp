// corvala-widget: the widget on a Linux desktop (see host/Command.h and the README).
#include <iostream>
#include <string>
#include <vector>

#include "host/StandardOutput.h"
#include "host/WidgetHost.h"
#include "platform/ExtensionRunner.h"

// As a widget extension's entry point: hand control to the extension
// runner, which creates the widget controller and lets the host program
// (the command line) drive it.
int main(int argc, char** argv) {
  Host::StandardOutput::guardClosedStandardDescriptors();
  return Platform::ExtensionMain(argc, argv, Host::widgetExtensionInfo());
}
