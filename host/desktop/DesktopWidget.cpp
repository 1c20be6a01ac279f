/*
 * Loads the widget controller into the runner in a dark or light style, updates it, and gathers
 * what the desktop window shows: the card, the tooltip, the accessible texts and the day's events.
 * load comes before update, because update reads the controller and label that load created in the
 * shared runner. The style remembered by load also decides the colours of the card, the failure
 * lines and the chart. The settings fingerprint, day listing and chart do not use the runner: they
 * read the stored settings or run the command line's own code into string streams.
 */
#include "host/desktop/DesktopWidget.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "calendar/JulianCalendar.h"
#include "format/FontHelpers.h"
#include "format/Format.h"
#include "host/ChartCommand.h"
#include "host/Command.h"
#include "host/Messages.h"
#include "host/MoonReport.h"
#include "host/WidgetCard.h"
#include "host/WidgetFailures.h"
#include "host/WidgetRunner.h"
#include "platform/AttributedString.h"
#include "platform/Clock.h"
#include "platform/Color.h"
#include "platform/DateFormatter.h"
#include "platform/Locale.h"
#include "format/Resources.h"
#include "settings/SharedDefaults.h"
#include "widget/ObserverSettings.h"
#include "widget/TodayViewController.h"

namespace Host {

namespace {

// The sign becomes the letter and the number is printed without it: -33.8688 with "N" and "S"
// gives "33.8688° S". Zero takes the positive letter.
std::string coordinate(double value, const char* positive, const char* negative)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.4f° %s", std::fabs(value), value < 0.0 ? negative : positive);
    return buffer;
}

std::string coordinatesText(const Widget::ObserverLocation& location)
{
    return coordinate(location.latitude, "N", "S") + ", " + coordinate(location.longitude, "E", "W");
}

// The card's lines when the update failed: what is wrong and what to do.
Platform::AttributedString failureLines(const Widget::DayRecordsFailure& failure, bool dark)
{
    Platform::TextAttributes title;
    title.font = FontHelpers::limitedPreferredFontForTextStyle(Platform::UIFontTextStyleBody);
    title.foregroundColor = Platform::Color::colorWithWhite(dark ? 1.0 : 0.0, 0.9);
    Platform::TextAttributes detail = title;
    detail.foregroundColor = Platform::Color::colorWithWhite(dark ? 1.0 : 0.0, 0.6);
    std::vector<Platform::AttributedString::Run> runs;
    // A problem with the settings directory sends even a missing location to the general branch,
    // where failureText supplies the reason.
    if (failure.reason == Widget::DayRecordsFailure::Reason::noLocation && !settingsDirectoryProblem()) {
        runs.push_back({"No location set\n", title});
        runs.push_back(
            {"Set location… in the menu (right click),\nor: corvala-widget set-location --place CITY", detail});
    } else {
        runs.push_back({"The widget cannot update\n", title});
        // The reason in lines of a card's width.
        std::string reason = failureText(failure), wrapped;
        std::size_t column = 0;
        // Reading word by word replaces each run of white space in the reason, line breaks
        // included, by one space or one new line break.
        std::istringstream words(reason);
        for (std::string word; words >> word;) {
            // The 1 counts the space before the word: at column 40 a word of 3 bytes still fits
            // (44), one of 4 moves to the next line. A word longer than 44 is not split, and the
            // test for column > 0 keeps it from leaving an empty line at the start. Lengths are
            // bytes, so text with accents in UTF-8 breaks a little earlier.
            if (column > 0 && column + 1 + word.size() > 44) {
                wrapped += "\n";
                column = 0;
            } else if (column > 0) {
                wrapped += " ";
                ++column;
            }
            wrapped += word;
            column += word.size();
        }
        runs.push_back({wrapped, detail});
    }
    return Platform::AttributedString(std::move(runs));
}

} // namespace

DesktopWidget::DesktopWidget(Platform::ExtensionRunner& runner, GlobalOptions globals)
    : _runner(runner), _globals(std::move(globals))
{}

void DesktopWidget::load(bool dark)
{
    // Kept for update and dayChart, which must draw in the style the controller was loaded with.
    _dark = dark;
    // A copy, so that _globals keeps the style the program was given.
    GlobalOptions styled = _globals;
    // Chosen here, so that nothing asks the desktop synchronously.
    styled.style = dark ? "dark" : "light";
    loadWidget(_runner, styled);
    _runner.appear();
}

DesktopDrawing DesktopWidget::update(double scale)
{
    DesktopDrawing drawing;
    // Comes first, since the day, the failure, the label's text and the card are all taken from
    // the runner after it.
    const Platform::ExtensionRunner::UpdateOutcome outcome = _runner.performUpdate();
    // Null when there is no controller or it has another type; the failure branch is then taken
    // even if the update reported new data.
    const auto* widget = dynamic_cast<const TodayViewController*>(_runner.controller());
    const bool computed = outcome.result == Platform::NCUpdateResultNewData;
    const double nowTD = Calendar::getCurrentJulianDateTD();
    std::vector<std::string> tooltip;
    if (computed && widget) {
        drawing.day = widgetDay(*widget);
        if (const auto& request = widget->dayRequest()) {
            // The stored place's name first, as the bar's tooltip has it.
            const std::string placeName = Widget::readObserverSettings(Application::sharedDefaults()).placeName;
            if (!placeName.empty()) tooltip.push_back(printableText(placeName));
            tooltip.push_back(coordinatesText(request->location));
            Platform::DateFormatter date;
            date.setDateStyle(Platform::DateFormatter::Style::fullStyle);
            tooltip.push_back(date.stringFromDate(Platform::Date(Platform::Clock::now()), request->zone));
        }
    } else {
        drawing.failure = updateFailureReason(_runner);
        // The label must have its failure lines before the card is drawn and the accessible name
        // is built from its text further down.
        if (widget && widget->lastUpdateFailure() && _runner.label())
            _runner.label()->setAttributedText(failureLines(*widget->lastUpdateFailure(), _dark));
        tooltip.push_back(*drawing.failure);
    }
    // Outside the branches above, so that a failed update still tells the phase: it is computed
    // from nowTD, not from the controller's records. A fraction of 0.504 is shown as 50 percent.
    if (const Widget::Outcome<MoonReport> moon = moonReportForJulianDateTD(nowTD, nullptr, PrincipalPhases::leftOut)) {
        const int percent = static_cast<int>(std::lround(moon->illuminatedFraction * 100.0));
        tooltip.push_back(Application::getLocalizedString(phaseNameKey(moon->phaseName)) + ", "
                          + Format::stringf(Application::getLocalizedString("MOON_ILLUMINATED"),
                                            Platform::Locale::currentLocale().percentText(percent).c_str()));
    }
    for (const std::string& line : tooltip) drawing.tooltip += (drawing.tooltip.empty() ? "" : "\n") + line;

    std::string reason;
    drawing.card = drawWidgetCard(_runner, _dark, Backdrop::none, scale, reason);
    // A card that cannot be drawn does not end the update: the tooltip, the day and the accessible
    // texts are still returned.
    if (!drawing.card) drawing.drawProblem = reason;
    // One arm of the conditional is a temporary, so the result is one too; binding it to a const
    // reference keeps it alive to the end of the function.
    const std::optional<Platform::AttributedString>& text
        = _runner.label() ? _runner.label()->attributedText() : std::optional<Platform::AttributedString>();
    // Stays when there is no label or the label has no text; the accessible description is then
    // left empty.
    drawing.accessibleName = "Corvala";
    if (text) {
        const std::string lines = text->string();
        // The lines, one sentence each, as a screen reader reads them.
        std::string spoken;
        std::istringstream each(lines);
        for (std::string line; std::getline(each, line);)
            if (!line.empty()) spoken += (spoken.empty() ? "" : ". ") + line;
        drawing.accessibleName = spoken;
        drawing.accessibleDescription = drawing.tooltip;
    }
    return drawing;
}

std::string DesktopWidget::settingsFingerprint()
{
    const Widget::ObserverSettings settings = Widget::readObserverSettings(Application::sharedDefaults());
    std::ostringstream text;
    // 17 significant digits tell any two different doubles apart. The default of 6 would print
    // 48.85661 and 48.85662 alike and hide the move.
    text.precision(17);
    if (settings.location) {
        text << settings.location->latitude << " " << settings.location->longitude << " "
             << settings.location->elevation;
    } else {
        // The message stands in for the coordinates, so a location that becomes readable, or fails
        // with another message, changes the text as well.
        text << "failed: " << settings.location.failure().message;
    }
    // The place name is included because update shows it in the tooltip.
    text << "|" << settings.timeZone.debugDescription() << "|" << settings.precise << "|" << settings.hourCycle << "|"
         << settings.placeName;
    return text.str();
}

std::string DesktopWidget::dayListing() const
{
    const Command* events = findCommand("events");
    if (!events) return "";
    ParsedOptions options;
    options.setFlag("twilight");
    options.setFlag("golden-blue");
    std::ostringstream out, err;
    const int status = events->run(CommandContext{_globals, options, out, err, Widget::systemPreciseClock()});
    // A failed command's error text becomes the listing; if it wrote none, whatever it printed is
    // returned instead.
    if (status != kExitSuccess) return err.str().empty() ? out.str() : err.str();
    return out.str();
}

std::vector<std::uint8_t> DesktopWidget::dayChart(double scale, std::string& reason) const
{
    GlobalOptions styled = _globals;
    styled.style = _dark ? "dark" : "light";
    const ParsedOptions options;
    std::ostringstream out, err;
    std::vector<std::uint8_t> picture
        = todaysChartPicture(CommandContext{styled, options, out, err, Widget::systemPreciseClock()}, scale);
    // Written only on failure; after a good picture the caller's text is left as it was.
    if (picture.empty()) reason = err.str();
    return picture;
}

} // namespace Host
