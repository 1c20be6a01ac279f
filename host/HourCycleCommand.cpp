/*
 * Checks the single operand, writes the choice to the shared settings store or removes the key,
 * and reports the outcome on the output or error stream of the context. The command object built
 * at the end ties the run function to its name, usage texts and operand words. Nothing is kept
 * here between runs: the store alone carries the choice to whatever reads the key later.
 */
#include "host/HourCycleCommand.h"

#include "host/Messages.h"
#include "platform/UserDefaults.h"
#include "settings/SharedDefaults.h"
#include "widget/ObserverSettings.h"

namespace Host {

namespace {

int runSetHourCycle(const CommandContext& context)
{
    const std::vector<std::string>& operands = context.options.operands();
    // The message quotes the operand that does not fit: none when the list is empty, 13 for "13",
    // and for "12 24" the second one, 24.
    if (operands.size() != 1 || (operands[0] != "12" && operands[0] != "24" && operands[0] != "locale"))
        throw UsageError(operands.empty() ? "set-hour-cycle needs 12, 24 or locale"
                                          : "set-hour-cycle takes one of 12, 24 or locale, not '"
                                 + operands[operands.size() > 1 ? 1 : 0] + "'");
    Platform::UserDefaults& store = Application::sharedDefaults();
    // There is no stored value that means locale: the absence of the key says it, so this branch
    // removes where the other writes 12 or 24.
    const bool stored = operands[0] == "locale"
        ? store.removeObjectForKey(Widget::kHourCycleKey)
        : store.setInteger(operands[0] == "12" ? 12 : 24, Widget::kHourCycleKey);
    if (!stored) {
        const auto error = store.error();
        // When the store gives no error of its own, its path still tells the user which write
        // failed.
        reportError(context.err,
                    "cannot store the hour cycle: " + (error ? error->text() : store.path() + ": the write failed"));
        return kExitFailure;
    }
    context.out << (operands[0] == "locale" ? std::string("Clock times follow the locale")
                                            : "Clock times on " + operands[0] + " hours")
                << " (" << Widget::kHourCycleKey << " in " << store.path() << ")\n";
    return kExitSuccess;
}

} // namespace

Command setHourCycleCommand()
{
    return Command{
        "set-hour-cycle",
        "set-hour-cycle 12|24|locale",
        "store whether clock times run on 12 or 24 hours, whatever the locale",
        "Stores the clock's hours in the shared settings (the key hour_cycle), as the main\n"
        "application's switch does: 12 (1 to 12 with AM and PM) or 24 (0 to 23); locale removes it,\n"
        "so that the locale decides again. The widget reads it at every update, so a running watch\n"
        "or a polled bar follows at once, and every command's clock times follow it; the global\n"
        "--hour-cycle wins over it.",
        {},
        runSetHourCycle,
        true,
        kExitFailure,
        {"12", "24", "locale"},
    };
}

} // namespace Host
