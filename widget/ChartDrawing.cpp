/*
 * Paints the day's and the year's chart data on a ChartCanvas: drawDayChart runs one day from left
 * to right in elapsed time, drawYearChart gives each date a column with the wall clock running
 * down. A layout is made first, from the day or the number of days, and turns instants, altitudes,
 * hours and columns into positions. Julian dates TD pass through platformSeconds to become clock
 * text or wall hours in the chart's zone. Apart from a date formatter kept per thread, no state
 * lasts between calls.
 */
#include "widget/ChartDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calendar/JulianCalendar.h"
#include "format/Format.h"
#include "format/Resources.h"
#include "platform/DateFormatter.h"
#include "platform/Locale.h"
#include "toolbox/MathConstants.h"

namespace Widget {

namespace {

using Platform::ChartCanvas;
using Platform::ChartColor;
using Platform::ChartFont;
using Platform::Point;
using Platform::Rect;
using Platform::TextAnchor;

// The Julian Day Number of 2001-01-01, the platform's reference date.
constexpr double kReferenceDayNumber = 2451911.0;

// The platform counts UTC seconds while the charts hold Julian dates TD, so the conversion to UTC
// comes first; julianDateTDOfPlatformSeconds undoes the two steps in reverse order.
double platformSeconds(double julianDateTD)
{
    return (Calendar::convertTDTToUTC(julianDateTD) - Calendar::macos_julianDateOffset) * 86400.0;
}

double julianDateTDOfPlatformSeconds(double seconds)
{
    return Calendar::convertUTCToTDT(Calendar::macos_julianDateOffset + seconds / 86400.0);
}

// The wall reading of a date's midnight, as platform seconds read as UTC.
double midnightReading(std::int32_t dayNumber)
{
    // A reading, not an instant: the day after the reference date gives 86400 whatever the zone,
    // and the zone's offset still has to be applied to reach a real instant.
    return (dayNumber - kReferenceDayNumber) * 86400.0;
}

ChartColor rgb(int hex, double alpha = 1.0)
{
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha};
}

std::string text(const char* key)
{
    return Application::getLocalizedString(key);
}

// A date in the current locale from a template ("yMMMMEEEEd"), the date
// given as a civil day number, its text as of noon in UTC.
std::string civilDateText(std::int32_t dayNumber, const char* dateTemplate)
{
    Platform::DateFormatter formatter;
    const Platform::Locale locale = Platform::Locale::currentLocale();
    formatter.setLocale(locale);
    formatter.setDateFormat(Platform::DateFormatter::dateFormatFromTemplate(dateTemplate, 0, locale));
    // The reading is meant as UTC, so the formatter has to be in UTC too; in a zone 13 hours
    // ahead, noon UTC would print the next date.
    formatter.setTimeZone(Platform::TimeZone::timeZoneForSecondsFromGMT(0));
    return formatter.stringFromDate(Platform::Date(midnightReading(dayNumber) + 43200.0));
}

std::string placeText(const ObserverLocation& location)
{
    char place[96];
    // The sign goes into the letter: −12.5 and 130.25 give "12.5000° S, 130.2500° E", and zero
    // counts as N and E.
    std::snprintf(place, sizeof place, "%.4f° %s, %.4f° %s", std::fabs(location.latitude),
                  location.latitude < 0.0 ? "S" : "N", std::fabs(location.longitude),
                  location.longitude < 0.0 ? "W" : "E");
    return place;
}

// The legend: a swatch and its name for each entry, in rows from `top`
// across the canvas.
struct LegendEntry {
    ChartColor color;
    std::string name;
    bool line = false;
};

void drawLegend(ChartCanvas& canvas, const std::vector<LegendEntry>& entries, double left, double top,
                const ChartStyle& style)
{
    const ChartFont font{10.0};
    const double right = canvas.size().width - 16.0;
    double x = left, y = top;
    for (const LegendEntry& entry : entries) {
        const double width = 16.0 + ChartCanvas::textSize(entry.name, font).width;
        if (x + width > right && x > left) {
            x = left;
            y += 16.0;
        }
        if (entry.line)
            canvas.strokeLine({x, y + 6.5}, {x + 11.0, y + 6.5}, entry.color, 2.0);
        else {
            // The rectangle under the swatch sticks out by half a unit on each side and leaves a
            // thin frame, so a swatch close to the background's colour can still be told from it.
            canvas.fillRect({{x - 0.5, y + 1.5}, {12.0, 11.0}}, style.grid);
            canvas.fillRect({{x, y + 2.0}, {11.0, 10.0}}, entry.color);
        }
        canvas.drawText(entry.name, {x + 15.0, y}, TextAnchor::start, font, style.text);
        x += width + 10.0;
    }
}

std::vector<LegendEntry> lightLegend(const ChartStyle& style)
{
    return {{style.light[0], text("CHART_NIGHT")},
            {style.light[1], text("CHART_ASTRONOMICAL_TWILIGHT")},
            {style.light[2], text("CHART_NAUTICAL_TWILIGHT")},
            {style.light[3], text("CHART_CIVIL_TWILIGHT")},
            {style.light[4], text("CHART_DAY")}};
}

// Each instant whose wall reading on the day is `hours` after midnight
// (none where the clocks skip it, two where they repeat it).
std::vector<double> instantsOfReading(const Calendar::LocalDay& day, const Platform::TimeZone& zone, double hours)
{
    const Platform::TimeZone::LocalTimeInstants instants
        = zone.instantsForLocalTime(midnightReading(day.dayNumber) + hours * 3600.0);
    using Kind = Platform::TimeZone::LocalTimeInstants::Kind;
    if (instants.kind == Kind::skipped) return {};
    std::vector<double> found{julianDateTDOfPlatformSeconds(instants.first)};
    if (instants.kind == Kind::repeated) found.push_back(julianDateTDOfPlatformSeconds(instants.second));
    return found;
}

std::string hoursText(double hours)
{
    char value[16];
    // Rounding to hundredths and %g leave no needless zeros: 23.0 prints as 23, 24.5 as 24.5 and
    // 23.3333 as 23.33.
    std::snprintf(value, sizeof value, "%g", std::round(hours * 100.0) / 100.0);
    return value;
}

std::string eventName(const ChartEvent& event)
{
    switch (event.type) {
    case Astro::Rise:
        return text(event.moon ? "MOONRISE" : "SUNRISE");
    case Astro::Set:
        return text(event.moon ? "MOONSET" : "SUNSET");
    case Astro::Transit:
        return text(event.moon ? "MOON_TRANSIT" : "NOON");
    case Astro::LowerTransit:
        break;
    }
    return {};
}

} // namespace

ChartStyle ChartStyle::forStyle(bool dark)
{
    // light[] runs from night at 0 to day at 4, the values of SkyLight, because the drawing casts
    // the enum to the index.
    ChartStyle style;
    if (dark) {
        style.background = rgb(0x15171e);
        style.text = rgb(0xececf1);
        style.faintText = rgb(0xa4a8b8);
        style.grid = rgb(0xffffff, 0.16);
        style.light[0] = rgb(0x070a16);
        style.light[1] = rgb(0x141c38);
        style.light[2] = rgb(0x223260);
        style.light[3] = rgb(0x37528c);
        style.light[4] = rgb(0x5d86bf);
        style.moon = rgb(0xd6d9e4);
    } else {
        style.background = rgb(0xf8f8f6);
        style.text = rgb(0x1d1d21);
        style.faintText = rgb(0x5e6070);
        style.grid = rgb(0x000000, 0.14);
        style.light[0] = rgb(0x16203c);
        style.light[1] = rgb(0x2a3a6a);
        style.light[2] = rgb(0x45609c);
        style.light[3] = rgb(0x7f9fd4);
        style.light[4] = rgb(0xcfe4f8);
        style.moon = rgb(0x8d93a8);
    }
    style.golden = rgb(0xf3b13a);
    style.blue = rgb(0x3561d4);
    style.sun = rgb(0xff8a12);
    style.now = rgb(0xe3225c);
    style.sunrise = rgb(0xffb52e);
    style.sunset = rgb(0xff5a36);
    return style;
}

// The ribbons take the plot's left edge and width, so xOfInstant serves all three and a span lines
// up from plot to ribbon. Move or widen one of them alone and its colours no longer stand under
// the curves they belong to. startTD and endTD have to be set before xOfInstant is called.
DayChartLayout DayChartLayout::forDay(const Calendar::LocalDay& day)
{
    DayChartLayout layout;
    layout.plot = Platform::makeRect(50.0, 62.0, 690.0, 240.0);
    layout.lightRibbon = Platform::makeRect(50.0, 305.0, 690.0, 12.0);
    layout.goldenBlueRibbon = Platform::makeRect(50.0, 319.0, 690.0, 6.0);
    layout.sunTickTop = 344.0;
    layout.sunTickBottom = 352.0;
    layout.moonTickTop = 384.0;
    layout.moonTickBottom = 392.0;
    layout.startTD = day.startTD;
    layout.endTD = day.endTD;
    return layout;
}

// Linear in elapsed time, the day filling the plot's 690 units: a quarter of the day lands at 50 +
// 172.5 = 222.5. An hour is 28.75 wide on a 24-hour day and 30 on a 23-hour one. The day must not
// have zero length, and instants outside it land outside the plot.
double DayChartLayout::xOfInstant(double julianDateTD) const
{
    return plot.minX() + (julianDateTD - startTD) / (endTD - startTD) * plot.size.width;
}

// The plot's height stands for 180°, with +90° at the top because y grows downward. The horizon
// falls at 62 + 120 = 182 and an altitude of 30° at 62 + 80 = 142.
double DayChartLayout::yOfAltitude(double altitude) const
{
    return plot.minY() + (0.5 - altitude / Math::kPi) * plot.size.height;
}

// The width follows the number of days, so a column is as wide in a leap year as in a common one;
// the 288 units of height make an hour 12 units.
YearChartLayout YearChartLayout::forDayCount(int dayCount)
{
    YearChartLayout layout;
    layout.dayCount = dayCount;
    layout.plot = Platform::makeRect(62.0, 56.0, layout.columnWidth * dayCount, 288.0);
    layout.size.width = layout.plot.maxX() + 40.0;
    return layout;
}

double YearChartLayout::xOfDay(int index) const
{
    return plot.minX() + (index + 0.5) * columnWidth;
}

double YearChartLayout::yOfHours(double hours) const
{
    return plot.minY() + hours / 24.0 * plot.size.height;
}

// The hours the clock shows, not those elapsed: where the clocks jump from 2:00 to 3:00, the
// instant four hours after midnight gives 5. The offset is the one in force at the instant itself.
// Subtracting the given date's midnight, not that of the instant's own date, makes the next
// midnight 24 instead of 0.
double wallHoursOfDay(const Calendar::LocalDay& day, const Platform::TimeZone& zone, double julianDateTD)
{
    const double seconds = platformSeconds(julianDateTD);
    return (seconds + zone.secondsFromGMTForDate(seconds) - midnightReading(day.dayNumber)) / 3600.0;
}

std::string chartClockText(double julianDateTD, const Platform::TimeZone::Ptr& zone)
{
    // One formatter per thread, made again when the locale changes.
    thread_local std::unique_ptr<Platform::DateFormatter> formatter;
    thread_local std::string localeIdentifier;
    const Platform::Locale locale = Platform::Locale::currentLocale();
    // The zone is not part of this test, as it is passed with each call below; the locale has to
    // be, since the format string is derived from it.
    if (!formatter || localeIdentifier != locale.localeIdentifier()) {
        formatter = std::make_unique<Platform::DateFormatter>();
        formatter->setLocale(locale);
        formatter->setDateFormat(Platform::DateFormatter::dateFormatFromTemplate("jmm", 0, locale));
        localeIdentifier = locale.localeIdentifier();
    }
    return formatter->stringFromDate(Platform::Date(platformSeconds(julianDateTD)), zone);
}

// Later drawing covers earlier, so the order matters: light, grid, curves, the current instant,
// then the events' labels and the legend. chart.zone must not be null, as it is dereferenced at
// once.
void drawDayChart(ChartCanvas& canvas, const DayChart& chart, const ChartStyle& style)
{
    const DayChartLayout layout = DayChartLayout::forDay(chart.day);
    const Rect& plot = layout.plot;
    const Platform::TimeZone& zone = *chart.zone;
    canvas.fillRect({{0.0, 0.0}, canvas.size()}, style.background);

    // The title: the date, the place and the zone; the daylight and the Moon.
    const std::string date = civilDateText(chart.day.dayNumber, "yMMMMEEEEd");
    canvas.drawText(date + "  ·  " + placeText(chart.location) + "  ·  " + zone.name(), {plot.minX(), 12.0},
                    TextAnchor::start, {15.0, true}, style.text);
    // Rounded to whole minutes before being split: 35990 seconds become 600 minutes, or 10 and 0.
    // Splitting first and rounding the rest could print 9 and 60.
    const long minutes = std::lround(chart.daylightSeconds / 60.0);
    const std::string daylight = Format::stringf(text("CHART_DAYLIGHT"), std::to_string(minutes / 60).c_str(),
                                                 std::to_string(minutes % 60).c_str());
    const std::string moonText = text(lunarPhaseNameKey(chart.moonPhase)) + ", "
        + Format::stringf(text("MOON_ILLUMINATED"),
                          Platform::Locale::currentLocale()
                              .percentText(std::lround(chart.moonIlluminatedFraction * 100.0))
                              .c_str());
    canvas.drawText(daylight + "  ·  " + text("MOON") + ": " + moonText, {plot.minX(), 35.0}, TextAnchor::start, {11.5},
                    style.faintText);

    // The light behind the curves, and alone in its ribbon.
    for (const LightSpan& span : chart.light) {
        const double x0 = layout.xOfInstant(span.startTD), x1 = layout.xOfInstant(span.endTD);
        const ChartColor& color = style.light[static_cast<int>(span.light)];
        canvas.fillRect(Platform::makeRect(x0, plot.minY(), x1 - x0, plot.size.height), color);
        canvas.fillRect(Platform::makeRect(x0, layout.lightRibbon.minY(), x1 - x0, layout.lightRibbon.size.height),
                        color);
    }
    for (const GoldenBlueSpan& span : chart.goldenBlue) {
        const double x0 = layout.xOfInstant(span.startTD), x1 = layout.xOfInstant(span.endTD);
        canvas.fillRect(
            Platform::makeRect(x0, layout.goldenBlueRibbon.minY(), x1 - x0, layout.goldenBlueRibbon.size.height),
            span.golden ? style.golden : style.blue);
    }

    // Altitudes every 30°, the horizon stronger.
    const ChartColor gridOnLight = {1.0, 1.0, 1.0, 0.22};
    for (int degrees = -60; degrees <= 60; degrees += 30) {
        const double y = layout.yOfAltitude(degrees * Math::kRadiansPerDegree);
        canvas.strokeLine({plot.minX(), y}, {plot.maxX(), y}, gridOnLight, degrees == 0 ? 1.2 : 0.5, degrees != 0);
        canvas.drawText(std::to_string(degrees) + "°", {plot.minX() - 5.0, y - 7.0}, TextAnchor::end, {9.5},
                        style.faintText);
    }

    // The wall clock's hours every three, where the clocks show them.
    for (int hours = 0; hours <= 24; hours += 3)
        for (const double instant : instantsOfReading(chart.day, zone, hours)) {
            // The midnights at 0 and 24 hours have gone through a conversion to UTC and back and
            // may miss the day's limits by rounding; 1e-9 day is about 0.09 ms. A repeated reading
            // that falls outside the day is dropped here too.
            if (instant < chart.day.startTD - 1e-9 || instant > chart.day.endTD + 1e-9) continue;
            const double x = layout.xOfInstant(instant);
            canvas.strokeLine({x, plot.minY()}, {x, plot.maxY()}, gridOnLight, 0.5);
            canvas.strokeLine({x, layout.goldenBlueRibbon.maxY()}, {x, layout.goldenBlueRibbon.maxY() + 3.0},
                              style.faintText, 0.8);
            canvas.drawText(chartClockText(instant, chart.zone), {x, layout.goldenBlueRibbon.maxY() + 3.0},
                            TextAnchor::middle, {9.5}, style.faintText);
        }
    const double dayHours = (chart.day.endTD - chart.day.startTD) * 24.0;
    // The limit of 0.001 hour is 3.6 seconds, so a leap second draws no note while a 23-hour or
    // 25-hour day does.
    if (std::fabs(dayHours - 24.0) > 1e-3)
        canvas.drawText(Format::stringf(text("CHART_DAY_HOURS"), hoursText(dayHours).c_str()), {plot.maxX(), 44.0},
                        TextAnchor::end, {10.5, true}, style.now);

    // The curves, the Moon's under the Sun's.
    for (const bool moon : {true, false}) {
        std::vector<Point> points;
        for (const AltitudeSample& sample : moon ? chart.moonAltitudes : chart.sunAltitudes)
            points.push_back({layout.xOfInstant(sample.julianDateTD), layout.yOfAltitude(sample.altitude)});
        canvas.strokePolyline(points, moon ? style.moon : style.sun, moon ? 1.6 : 2.4);
    }

    if (chart.nowTD) {
        const double x = layout.xOfInstant(*chart.nowTD);
        canvas.strokeLine({x, plot.minY()}, {x, layout.goldenBlueRibbon.maxY()}, style.now, 1.5);
        canvas.drawText(text("Now"), {x, plot.minY() - 14.0}, TextAnchor::middle, {10.0, true}, style.now);
    }

    // Each event ticked at its instant, its label below, in the first of
    // two rows where it does not run into the label before it.
    double rowEnds[2][2] = {{-1e9, -1e9}, {-1e9, -1e9}};
    const ChartFont labelFont{10.0};
    // Needs the events in time order, since each row remembers just the right end of its last
    // label. Sun and Moon have rows of their own, so a moonrise does not push a sunset down.
    for (const ChartEvent& event : chart.events) {
        const double x = layout.xOfInstant(event.julianDateTD);
        const std::string label = eventName(event) + " " + chartClockText(event.julianDateTD, chart.zone);
        const double width = ChartCanvas::textSize(label, labelFont).width;
        // The label is held 4 units inside the canvas while the tick stays at the true instant, so
        // near an edge the two are no longer centred. std::clamp requires the label to be no wider
        // than the canvas less 8.
        const double left = std::clamp(x - width / 2.0, 4.0, canvas.size().width - 4.0 - width);
        double(&ends)[2] = rowEnds[event.moon ? 1 : 0];
        const int row = left > ends[0] + 6.0 ? 0 : 1;
        ends[row] = left + width;
        const double top = event.moon ? layout.moonTickTop : layout.sunTickTop;
        const double bottom = (event.moon ? layout.moonTickBottom : layout.sunTickBottom) + row * 14.0;
        const ChartColor& color = event.moon ? style.moon : style.sun;
        canvas.strokeLine({x, top}, {x, bottom}, color, 1.0);
        canvas.drawText(label, {left, bottom + 1.0}, TextAnchor::start, labelFont, style.text);
    }

    std::vector<LegendEntry> legend = lightLegend(style);
    legend.push_back({style.golden, text("CHART_GOLDEN_HOUR")});
    legend.push_back({style.blue, text("CHART_BLUE_HOUR")});
    legend.push_back({style.sun, text("SUN"), true});
    legend.push_back({style.moon, text("MOON"), true});
    drawLegend(canvas, legend, plot.minX(), 424.0, style);
}

// A date's index in chart.days is its column, shared by the light, the curves and the pointers, so
// the entries have to be consecutive dates.
void drawYearChart(ChartCanvas& canvas, const YearChart& chart, const ChartStyle& style)
{
    const int count = static_cast<int>(chart.days.size());
    const YearChartLayout layout = YearChartLayout::forDayCount(count);
    const Rect& plot = layout.plot;
    const Platform::TimeZone& zone = *chart.zone;
    canvas.fillRect({{0.0, 0.0}, canvas.size()}, style.background);
    canvas.drawText(std::to_string(chart.year) + "  ·  " + placeText(chart.location) + "  ·  " + zone.name(),
                    {plot.minX(), 8.0}, TextAnchor::start, {15.0, true}, style.text);

    // Each date's light at the clock times it is shown at.
    std::vector<std::string> skipped;
    for (int i = 0; i < count; ++i) {
        const YearChartDay& day = chart.days[i];
        const double x = plot.minX() + i * layout.columnWidth;
        if (day.light.empty()) {
            canvas.fillRect(Platform::makeRect(x, plot.minY(), layout.columnWidth, plot.size.height), style.background);
            skipped.push_back(civilDateText(day.day.dayNumber, "yMMMMd"));
            continue;
        }
        // A date followed by one the clocks skip ends at the midnight after
        // that one: its clock still stops at 24:00.
        auto row = [&](double julianDateTD) {
            return layout.yOfHours(std::clamp(wallHoursOfDay(day.day, zone, julianDateTD), 0.0, 24.0));
        };
        for (const LightSpan& span : day.light) {
            const double y0 = row(span.startTD);
            const double y1 = row(span.endTD);
            // Where the clocks go back, a span can end at an earlier reading than it began: from
            // 1:50 to 1:10, twenty minutes later. The smaller edge and the absolute difference
            // keep the rectangle's height from turning negative.
            canvas.fillRect(Platform::makeRect(x, std::min(y0, y1), layout.columnWidth, std::fabs(y1 - y0)),
                            style.light[static_cast<int>(span.light)]);
        }
    }

    // Hours down the side, every three.
    const ChartColor gridOnLight = {1.0, 1.0, 1.0, 0.18};
    const Platform::TimeZone::Ptr utc = Platform::TimeZone::timeZoneForSecondsFromGMT(0);
    for (int hours = 0; hours <= 24; hours += 3) {
        const double y = layout.yOfHours(hours);
        canvas.strokeLine({plot.minX(), y}, {plot.maxX(), y}, gridOnLight, 0.5);
        // A Julian day number belongs to noon, so −0.5 reaches midnight of the reference date.
        // chartClockText expects TD and turns it back to UTC, which a zone of offset 0 shows
        // unchanged: hours = 6 prints as six in the morning in the locale's form.
        canvas.drawText(chartClockText(Calendar::convertUTCToTDT(kReferenceDayNumber - 0.5 + hours / 24.0), utc),
                        {plot.minX() - 5.0, y - 7.0}, TextAnchor::end, {9.5}, style.faintText);
    }

    // The sunrise and sunset curves, broken where a date has none.
    for (const bool rise : {true, false}) {
        std::vector<Point> points;
        // One point alone makes no line, so it gets a dot. Clearing the points is what breaks the
        // curve: the next date with an event starts a new one.
        auto flush = [&] {
            if (points.size() == 1) canvas.fillCircle(points.front(), 1.0, rise ? style.sunrise : style.sunset);
            canvas.strokePolyline(points, rise ? style.sunrise : style.sunset, 1.0);
            points.clear();
        };
        for (int i = 0; i < count; ++i) {
            const YearChartDay& day = chart.days[i];
            const std::vector<double>& events = rise ? day.sunrisesTD : day.sunsetsTD;
            if (events.empty()) {
                flush();
                continue;
            }
            // A date can hold two of a kind; the first sunrise and the last sunset are taken, so
            // each curve has one point per date.
            const double instant = rise ? events.front() : events.back();
            points.push_back({layout.xOfDay(i), layout.yOfHours(wallHoursOfDay(day.day, zone, instant))});
        }
        flush();
    }

    // The months along the bottom, in the locale's words.
    const ChartFont small{9.5};
    // The inner loop matches day i with itself first, so `end` passes `i` by at least one and the
    // outer loop moves on. January runs from 0 to 31 and takes its name from index 15, the 16th.
    for (int i = 0; i < count;) {
        int end = i;
        while (end < count && chart.days[end].day.month == chart.days[i].day.month) ++end;
        const double x0 = plot.minX() + i * layout.columnWidth, x1 = plot.minX() + end * layout.columnWidth;
        canvas.strokeLine({x0, plot.maxY()}, {x0, plot.maxY() + 7.0}, style.faintText, 0.8);
        canvas.drawText(civilDateText(chart.days[(i + end) / 2].day.dayNumber, "MMM"),
                        {(x0 + x1) / 2.0, plot.maxY() + 6.0}, TextAnchor::middle, small, style.text);
        i = end;
    }
    const std::int32_t firstDay = count > 0 ? chart.days.front().day.dayNumber : 0;
    // The instant's date is taken in the chart's zone, so a solstice at 23:30 UTC is marked on the
    // next date in a zone an hour ahead. Counted from 0, column 79 of a common year is 21 March.
    auto indexOfInstant = [&](double julianDateTD) {
        return static_cast<int>(Calendar::localDayOfInstant(zone, julianDateTD).dayNumber - firstDay);
    };
    // The solstices, the equinoxes and today pointed at from above the
    // plot, leaving their columns as they are.
    auto pointer = [&](int index, const ChartColor& color) {
        const double x = layout.xOfDay(index);
        canvas.fillPolygon({{x - 4.0, plot.minY() - 6.0}, {x + 4.0, plot.minY() - 6.0}, {x, plot.minY() - 1.0}}, color);
        canvas.fillPolygon({{x - 4.0, plot.maxY() + 6.0}, {x + 4.0, plot.maxY() + 6.0}, {x, plot.maxY() + 1.0}}, color);
    };
    for (const SeasonMark& season : chart.seasons) {
        const int index = indexOfInstant(season.julianDateTD);
        // A mark whose local date is outside the drawn days would point beside the plot; with no
        // days at all, each mark is skipped here.
        if (index < 0 || index >= count) continue;
        pointer(index, style.golden);
        // Even numbers are the March and September equinoxes, 0 and 2.
        canvas.drawText(text(season.season % 2 == 0 ? "CHART_EQUINOX" : "CHART_SOLSTICE"),
                        {layout.xOfDay(index), plot.minY() - 20.0}, TextAnchor::middle, small, style.faintText);
    }
    if (chart.nowTD) {
        // Has no range test of its own: yearChartOfYear sets nowTD just between the first day's
        // start and the last day's end.
        const int index = indexOfInstant(*chart.nowTD);
        pointer(index, style.now);
        canvas.drawText(text("CHART_TODAY"), {layout.xOfDay(index), plot.maxY() + 18.0}, TextAnchor::middle,
                        {9.5, true}, style.now);
    }

    std::vector<LegendEntry> legend = lightLegend(style);
    legend.push_back({style.sunrise, text("SUNRISE"), true});
    legend.push_back({style.sunset, text("SUNSET"), true});
    drawLegend(canvas, legend, plot.minX(), plot.maxY() + 38.0, style);
    double y = plot.maxY() + 60.0;
    for (const std::string& date : skipped) {
        canvas.drawText(Format::stringf(text("CHART_SKIPPED_DATE"), date.c_str()), {plot.minX(), y}, TextAnchor::start,
                        {10.0}, style.text);
        y += 14.0;
    }
}

} // namespace Widget
