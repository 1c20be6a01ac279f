#include "host/WatchUpdates.h"

#include <sstream>
#include <string>
#include <vector>

#include "calendar/JulianCalendar.h"
#include "host/Messages.h"
#include "host/WidgetCard.h"
#include "host/WidgetFailures.h"
#include "host/WidgetLines.h"
#include "widget/TodayViewController.h"

namespace Host {

WatchUpdates::WatchUpdates(WatchRequest& request, Platform::ExtensionRunner& runner, const GlobalOptions& globals,
                           const Calendar::LeapSecondClock* preciseClock, std::ostream& out, std::ostream& err)
    : _request(request), _runner(runner), _out(out), _err(err), _lines(request.terminal, out)
{
    if (!request.reminderEvents.empty())
        _skyReminders = std::make_unique<SkyReminders>(request.reminderEvents, globals, preciseClock);
    if (request.reminderMinutes) _reminders = std::make_unique<EventReminders>(*request.reminderMinutes, err);
}

bool WatchUpdates::update()
{
    const Platform::ExtensionRunner::UpdateOutcome outcome = _runner.performUpdate();
    const bool computed = outcome.result == Platform::NCUpdateResultNewData;
    bool written = true;
    ++_updates;
    if (std::optional<std::string> notice = timeZoneNotice(_runner); notice != _zoneNotice) {
        if (notice) reportError(_err, *notice);
        _zoneNotice = std::move(notice);
    }
    _lines.beginUpdate();
    if (!computed) {
        // A host keeps the widget as it is and asks again later.
        reportUpdateFailure(_err, _runner);
        _lines.forget();
    } else {
        written = writeOutputs();
    }
    if (!written) ++_unwritten;
    if (_request.simulation) _request.simulation->recordUpdate(computed, written);
    _out.flush();
    _err.flush();
    // Nobody reads the lines any more (a full disk, a closed stdout): the
    // program reports it and ends with status 1.
    return static_cast<bool>(_out);
}

bool WatchUpdates::writeOutputs()
{
    bool written = true;
    if (const auto failure = settingsWriteFailure()) {
        reportError(_err, *failure);
        written = false;
    }
    std::ostringstream lines;
    printWidgetText(_runner.label()->attributedText(), _request.dark, _request.colour, lines);
    _lines.write(lines.str());
    if (!_request.pngPath.empty()) {
        std::string reason;
        if (!writeWidgetPicture(_runner, _request.dark, _request.backdrop, _request.scale, _request.pngPath, _out,
                                reason)) {
            reportError(_err, reason);
            written = false;
        }
    }
    // The Moon's picture is drawn when first asked for: only a reminder asks.
    const auto moonPicture
        = [&]() -> Platform::ImagePtr { return _runner.imageView() ? _runner.imageView()->image() : nullptr; };
    if (_reminders && _skyReminders && _reminders->active()) {
        std::string problem;
        std::vector<std::string> gaveUp;
        const auto upcoming
            = _skyReminders->upcoming(Calendar::getCurrentJulianDateTD(), _reminders->leadDays(), problem, gaveUp);
        if (!problem.empty()) reportError(_err, "no reminders now: " + problem);
        for (const std::string& line : gaveUp) reportError(_err, line);
        _reminders->remind(upcoming, moonPicture());
    } else if (_reminders) {
        if (const auto* widget = dynamic_cast<const TodayViewController*>(_runner.controller()))
            _reminders->remindAfterUpdate(*widget, moonPicture());
    }
    return written;
}

int WatchUpdates::exitStatus() const
{
    if (!_out) return kExitFailure;
    // A simulation is a finite run: a failed update fails it, as it fails
    // update, and so does one whose text or picture could not be written.
    if (_request.simulation) return _request.simulation->exitStatus();
    if (_unwritten > 0) {
        reportError(_err,
                    std::to_string(_unwritten) + " of " + std::to_string(_updates) + " update"
                        + (_updates == 1 ? "" : "s") + " could not write "
                        + (_request.pngPath.empty() ? "the widget's text" : "the widget's text or picture"));
        return kExitFailure;
    }
    return kExitSuccess;
}

} // namespace Host
