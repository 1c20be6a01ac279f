// corvala-widget: the widget on a Linux desktop (see host/Command.h and the README).
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "host/StandardOutput.h"
#include "host/WidgetRunner.h"
#include "platform/ExtensionRunner.h"

// As a widget extension's entry point: hand control to the extension
// runner, which creates the widget controller and lets the host program
// (the command line) drive it.
int main(int argc, char** argv)
{
    Host::StandardOutput::guardClosedStandardDescriptors();
    // A reader that went away makes a write fail with EPIPE, which the
    // program reports (and set-location, whose location is stored by then,
    // only warns of), instead of killing it silently half-way.
    std::signal(SIGPIPE, SIG_IGN);
    return Platform::ExtensionMain(argc, argv, Host::widgetExtensionInfo());
}
