/*
 * Connects the extension runner to the widget: it describes the extension, finds or makes the
 * runner, and has it create the controller. loadWidget works in a fixed order: the text size
 * first, then the controller, then the controller's settings, and the label's font last.
 */
#include "host/WidgetRunner.h"

#include <iostream>
#include <memory>
#include <stdexcept>

#include "format/FontHelpers.h"
#include "host/Command.h"
#include "host/LocationTimeZone.h"
#include "host/StandardOutput.h"
#include "platform/PreferredFont.h"
#include "widget/TodayViewController.h"
#include "widget/PreciseClock.h"

namespace Host {

Platform::ExtensionRunner::ExtensionInfo widgetExtensionInfo()
{
    return Platform::ExtensionRunner::ExtensionInfo{
        "MainInterface",
        [] { return std::make_unique<TodayViewController>(Widget::systemPreciseClock().get()); },
        [](Platform::ExtensionRunner&, const std::vector<std::string>& arguments) {
            // The stream writes through standardOutput, so the buffer is declared first and
            // outlives it.
            StandardOutput standardOutput;
            std::ostream out(&standardOutput);
            return runProgram(arguments, out, std::cerr);
        },
    };
}

Platform::ExtensionRunner& widgetRunner()
{
    if (Platform::ExtensionRunner* runner = Platform::ExtensionRunner::current()) return *runner;
    // Built on the first call that finds no current runner, then kept until the program ends, so
    // the returned reference stays valid.
    static Platform::ExtensionRunner own(widgetExtensionInfo());
    return own;
}

Platform::TraitCollection applyWidgetAppearance(const GlobalOptions& globals)
{
    if (globals.textSize) {
        Platform::PreferredFont::setSizeCategory(Platform::PreferredFont::sizeCategoryNamed(*globals.textSize));
    }
    return Platform::TraitCollection::traitCollectionWithUserInterfaceStyle(
        globals.darkStyle() ? Platform::UIUserInterfaceStyleDark : Platform::UIUserInterfaceStyleLight);
}

void loadWidget(Platform::ExtensionRunner& runner, const GlobalOptions& globals)
{
    const Platform::TraitCollection traits = applyWidgetAppearance(globals);
    if (!runner.loadPrincipalController(traits)) throw std::runtime_error("the widget controller could not be created");
    // A controller of another class gets none of these settings; an hour cycle that was not given
    // is passed as 0.
    if (auto* controller = dynamic_cast<TodayViewController*>(runner.controller())) {
        controller->setAlwaysPreciseEventTimes(globals.precise);
        controller->setHourCycle(globals.hourCycle.value_or(0));
        controller->setHostTimeZone(hostTimeZone(globals));
    }
    runner.label()->setFont(FontHelpers::limitedPreferredFontForTextStyle(Platform::UIFontTextStyleBody));
}

} // namespace Host
