// corvala-desktop: the widget on the desktop, in a window of its own.
#include <csignal>
#include <iostream>
#include <memory>

#include "host/Messages.h"
#include "host/StandardOutput.h"
#include "host/WidgetRunner.h"
#include "host/desktop/DesktopProgram.h"
#include "platform/ExtensionRunner.h"

// As a widget extension's entry point, like corvala-widget's: the runner
// creates the widget controller, and this program drives it.
int main(int argc, char** argv)
{
    Host::StandardOutput::guardClosedStandardDescriptors();
    std::signal(SIGPIPE, SIG_IGN);
    Host::setMessageProgramName(Host::kDesktopProgramName);
    Platform::ExtensionRunner::ExtensionInfo info = Host::widgetExtensionInfo();
    info.hostProgram = [](Platform::ExtensionRunner&, const std::vector<std::string>& arguments) {
        Host::StandardOutput standardOutput;
        std::ostream out(&standardOutput);
        return Host::runDesktopProgram(arguments, out, std::cerr);
    };
    return Platform::ExtensionMain(argc, argv, std::move(info));
}
