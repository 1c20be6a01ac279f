/*
 * Puts failures of the widget's records and of the shared settings store into single lines for the
 * user, and writes some of them to a given stream. failureText is the common step: it picks the
 * wording for a records failure, and both updateFailureReason and reportUpdateFailure pass the
 * controller's last failure through it. Functions that take a runner read what its controller kept
 * from its last update, so they belong after that update. The store functions ask the shared
 * defaults on each call and return nothing when no problem shows.
 */
#include "host/WidgetFailures.h"

#include "host/Messages.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"
#include "settings/SharedDefaults.h"
#include "widget/LocationKeys.h"
#include "widget/PreciseClock.h"
#include "widget/TodayViewController.h"

namespace Host {

namespace {

// Neither the longitude nor the latitude stored: no location was ever set
// (rather than a value another writer damaged).
bool noLocationStored()
{
    // Both keys have to be absent. With only one of them stored, failureText keeps the failure's
    // own message and adds the set-location hint.
    const Platform::UserDefaults& store = Application::sharedDefaults();
    return store.objectForKey(Widget::kLongitudeKey).isAbsent() && store.objectForKey(Widget::kLatitudeKey).isAbsent();
}

} // namespace

std::string failureText(const Widget::DayRecordsFailure& failure)
{
    if (failure.reason == Widget::DayRecordsFailure::Reason::noLocation) {
        // A store that cannot be where it should reads as empty; the location
        // is then not missing, the directory is wrong.
        if (const auto problem = settingsDirectoryProblem()) return *problem;
        if (noLocationStored()) return kNoLocationMessage;
        return failure.message + " (store a location with set-location)";
    }
    return failure.message;
}

void reportFailure(std::ostream& err, const Widget::DayRecordsFailure& failure)
{
    const std::string text = failureText(failure);
    reportError(err, text);
    // Compared by content, since failureText returns a string: the constant serves both as the
    // message and as the sign that the store's path is worth naming.
    if (text == kNoLocationMessage) reportError(err, "settings store: " + Application::sharedDefaults().path());
}

void reportUpdateFailure(std::ostream& err, const Platform::ExtensionRunner& runner)
{
    const auto* controller = dynamic_cast<const TodayViewController*>(runner.controller());
    // This case goes through reportFailure to get its second line, and so carries no "update
    // failed:" prefix. The others, a missing controller included, take the one-line form.
    if (controller && controller->lastUpdateFailure()
        && failureText(*controller->lastUpdateFailure()) == kNoLocationMessage)
        reportFailure(err, *controller->lastUpdateFailure());
    else
        reportError(err, "update failed: " + updateFailureReason(runner));
}

std::optional<std::string> timeZoneNotice(const Platform::ExtensionRunner& runner)
{
    const auto* controller = dynamic_cast<const TodayViewController*>(runner.controller());
    return controller ? controller->timeZoneNotice() : std::nullopt;
}

std::string updateFailureReason(const Platform::ExtensionRunner& runner)
{
    const auto* controller = dynamic_cast<const TodayViewController*>(runner.controller());
    if (controller && controller->lastUpdateFailure()) return failureText(*controller->lastUpdateFailure());
    return "the update failed";
}

std::optional<std::string> settingsWriteFailure()
{
    if (const auto error = Application::sharedDefaults().error())
        return "cannot store the widget text: " + error->text();
    return std::nullopt;
}

std::optional<std::string> settingsDirectoryProblem()
{
    const std::string directory = Platform::UserDefaults::settingsDirectory();
    // The problem text continues the sentence begun here, so it has to read on after the
    // directory's name.
    if (const auto problem = Platform::UserDefaults::settingsDirectoryProblem(directory))
        return "settings directory " + directory + " " + *problem;
    return std::nullopt;
}

std::optional<std::string> storedTextProblem()
{
    Platform::UserDefaults& store = Application::sharedDefaults();
    const Platform::Value stored = store.objectForKey(TodayViewController::kWidgetTextKey);
    if (const auto error = store.error()) return "cannot read the stored widget text: " + error->text();
    if (stored.isAbsent()) return std::nullopt;
    const std::string where = std::string("the widget text stored in ") + store.path() + " under \""
        + TodayViewController::kWidgetTextKey + "\"";
    const Platform::Data* data = stored.dataIfPresent();
    if (!data) return where + " is not data but " + stored.debugDescription() + "; the next update replaces it";
    // The unarchived object is dropped; only whether the bytes can be decoded counts here.
    if (!Platform::KeyedUnarchiver::unarchiveObjectWithData(*data))
        return where + " is damaged and cannot be shown; the next update replaces it";
    return std::nullopt;
}

void warnWithoutPreciseClock(const Widget::PreciseClock& clock, std::ostream& err)
{
    if (!clock.problem.empty()) reportWarning(err, clock.problem);
}

} // namespace Host
