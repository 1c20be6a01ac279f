// The chart command through the program: its pictures probed at the
// instants that events --twilight --golden-blue gives for the same day
// (the light's bands, the event ticks, the golden and blue hours, the year's
// columns and its clock changes), the SVG as XML with its labels as text,
// the PDF rendered by pdftoppm against the PNG, and its usage errors.
// Columns and rows come from the chart's own layout (widget/ChartDrawing.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calendar/JulianCalendar.h"
#include "calendar/LocalDay.h"
#include "platform/Image.h"
#include "platform/TimeZone.h"
#include "tests/host/HostRunner.h"
#include "widget/ChartDrawing.h"

namespace {

using HostTest::Json;
using HostTest::runHost;
using HostTest::RunResult;

constexpr double kScale = 2.0; // pixels per point of the pictures probed

struct Place {
    const char* zone;
    const char* latitude;
    const char* longitude;
};
const Place kBerlin{"Europe/Berlin", "52.52", "13.405"};
const Place kLongyearbyen{"Arctic/Longyearbyen", "78.2232", "15.6267"};

std::filesystem::path scratch(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(CORVALA_BINARY_DIR) / "chart_test";
    std::filesystem::create_directories(dir);
    return dir / name;
}

// The program in English (the localized table follows LANGUAGE).
RunResult runChart(const std::vector<std::string>& arguments)
{
    return runHost(arguments, {"LANGUAGE=en"});
}

std::vector<std::string> placeArguments(const Place& place, std::vector<std::string> command)
{
    std::vector<std::string> all
        = {"--settings-dir", "/nonexistent/corvala-settings", "--time-zone", place.zone, "--style", "light", "--locale",
           "en_GB"};
    all.insert(all.end(), command.begin(), command.end());
    all.insert(all.end(), {"--latitude", place.latitude, "--longitude", place.longitude});
    return all;
}

// The day's events as events --twilight --golden-blue --json gives them.
Json eventsOf(const Place& place, const std::string& date)
{
    const RunResult result
        = runChart(placeArguments(place, {"events", "--date", date, "--twilight", "--golden-blue", "--json"}));
    EXPECT_EQ(result.status, 0) << result.err;
    return result.status == 0 ? Json::parse(result.out) : Json::object();
}

// The instant of the first event of a type in one of the day's lists.
// The golden and blue hours are spans: their starts and ends.
double instantOf(const Json& day, const char* body, const char* list, const char* type)
{
    std::vector<Json> events;
    for (const Json& entry : day.at(body).at(list)) {
        if (!entry.contains("start")) {
            events.push_back(entry);
            continue;
        }
        for (const char* side : {"start", "end"})
            if (!entry.at(side).is_null()) events.push_back(entry.at(side));
    }
    for (const Json& event : events)
        if (event.at("type") == type && !event.at("afterDayEnd").get<bool>())
            return event.at("instant").at("julianDateTD");
    ADD_FAILURE() << "no " << type << " in " << day.dump();
    return NAN;
}

Platform::ImagePtr chartPicture(const Place& place, const std::vector<std::string>& command, const std::string& name)
{
    const std::string path = scratch(name).string();
    std::vector<std::string> arguments = command;
    arguments.insert(arguments.end(), {"--png", path, "--scale", "2"});
    const RunResult result = runChart(placeArguments(place, arguments));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return Platform::Image::imageWithContentsOfFile(path);
}

Calendar::LocalDay localDay(const Place& place, int year, int month, int day)
{
    return Calendar::localDayOfDayNumber(*Platform::TimeZone::timeZoneWithName(place.zone),
                                         Calendar::dayMonthYearToDays(day, month, year, true));
}

// Whether the pixel shows the colour (within a few levels a channel).
bool shows(const Platform::Image& picture, double x, double y, const Platform::ChartColor& color)
{
    const std::uint32_t pixel = picture.pixelRGBA(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    const double channels[] = {color.red, color.green, color.blue};
    for (int i = 0; i < 3; ++i) {
        const int want = static_cast<int>(std::lround(channels[i] * 255.0));
        const int got = static_cast<int>((pixel >> (24 - 8 * i)) & 0xFF);
        if (std::abs(want - got) > 4) return false;
    }
    return true;
}

std::string colourAt(const Platform::Image& picture, double x, double y)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", picture.pixelRGBA(static_cast<int>(x), static_cast<int>(y)));
    return text;
}

const Widget::ChartStyle kLight = Widget::ChartStyle::forStyle(false);
const Platform::ChartColor& lightColour(Widget::SkyLight light)
{
    return kLight.light[static_cast<int>(light)];
}

// One probe of the day chart's light ribbon: at an event's instant moved
// by `pixels`, the band expected.
struct RibbonProbe {
    const char* body;
    const char* list;
    const char* type;
    double pixels;
    Widget::SkyLight light;
};

struct DayCase {
    const char* name;
    Place place;
    int year, month, day;
    // The band at the day's first column.
    Widget::SkyLight atMidnight;
    std::vector<RibbonProbe> probes;
};

TEST(HostChartCommandTest, DayChartShowsTheLightWhereEventsPutsIt)
{
    using Widget::SkyLight;
    const std::vector<DayCase> cases = {
        {"Berlin in winter",
         kBerlin,
         2026,
         1,
         15,
         SkyLight::night,
         {{"sun", "events", "transit", 0, SkyLight::day},
          {"sun", "events", "rise", -2, SkyLight::civilTwilight},
          {"sun", "events", "rise", 2, SkyLight::day},
          {"sun", "events", "set", -2, SkyLight::day},
          {"sun", "events", "set", 2, SkyLight::civilTwilight},
          {"sun", "twilight", "astronomicalDawn", -2, SkyLight::night},
          {"sun", "twilight", "astronomicalDawn", 2, SkyLight::astronomicalTwilight},
          {"sun", "twilight", "nauticalDusk", -2, SkyLight::nauticalTwilight},
          {"sun", "twilight", "nauticalDusk", 2, SkyLight::astronomicalTwilight}}},
        {"Berlin at midsummer",
         kBerlin,
         2026,
         6,
         21,
         SkyLight::astronomicalTwilight,
         {{"sun", "events", "transit", 0, SkyLight::day},
          {"sun", "twilight", "nauticalDawn", 2, SkyLight::nauticalTwilight},
          {"sun", "twilight", "civilDusk", 2, SkyLight::nauticalTwilight}}},
        {"Longyearbyen's midnight sun", kLongyearbyen, 2026, 6, 21, SkyLight::day, {}},
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.name);
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", c.year, c.month, c.day);
        const Json events = eventsOf(c.place, date);
        const Platform::ImagePtr picture = chartPicture(c.place, {"chart", "day", "--date", date}, "day.png");
        ASSERT_TRUE(picture);
        const Widget::DayChartLayout layout = Widget::DayChartLayout::forDay(localDay(c.place, c.year, c.month, c.day));
        EXPECT_EQ(picture->pixelWidth(), static_cast<int>(std::ceil(layout.size.width * kScale)));
        const double ribbonY = (layout.lightRibbon.minY() + layout.lightRibbon.size.height / 2.0) * kScale;
        const double first = layout.lightRibbon.minX() * kScale + 1.0;
        EXPECT_TRUE(shows(*picture, first, ribbonY, lightColour(c.atMidnight))) << colourAt(*picture, first, ribbonY);
        for (const RibbonProbe& probe : c.probes) {
            const double x
                = layout.xOfInstant(instantOf(events, probe.body, probe.list, probe.type)) * kScale + probe.pixels;
            EXPECT_TRUE(shows(*picture, x, ribbonY, lightColour(probe.light)))
                << probe.type << " " << probe.pixels << ": " << colourAt(*picture, x, ribbonY);
        }
        if (c.probes.empty()) {
            // The whole day one band.
            for (double x = first; x < layout.lightRibbon.maxX() * kScale - 1.0; x += 7.0)
                EXPECT_TRUE(shows(*picture, x, ribbonY, lightColour(c.atMidnight)))
                    << x << ": " << colourAt(*picture, x, ribbonY);
        }
    }
}

// The column of the sunrise's tick, as the middle of the pixels in the
// Sun's colour near where it should be.
TEST(HostChartCommandTest, SunriseTickAndGoldenHourLieAtTheirInstants)
{
    const Json events = eventsOf(kBerlin, "2026-06-21");
    const Platform::ImagePtr picture = chartPicture(kBerlin, {"chart", "day", "--date", "2026-06-21"}, "tick.png");
    ASSERT_TRUE(picture);
    const Widget::DayChartLayout layout = Widget::DayChartLayout::forDay(localDay(kBerlin, 2026, 6, 21));
    const double expected = layout.xOfInstant(instantOf(events, "sun", "events", "rise")) * kScale;
    const double y = (layout.sunTickTop + layout.sunTickBottom) / 2.0 * kScale;
    double weighted = 0.0, total = 0.0;
    for (int x = static_cast<int>(expected) - 8; x <= static_cast<int>(expected) + 8; ++x) {
        // How much of the Sun's colour the pixel holds over the background:
        // by its blue channel, which the Sun's colour lacks.
        const double blue = (picture->pixelRGBA(x, static_cast<int>(y)) >> 8) & 0xFF;
        const double background = kLight.background.blue * 255.0, sun = kLight.sun.blue * 255.0;
        const double share = std::clamp((background - blue) / (background - sun), 0.0, 1.0);
        weighted += share * (x + 0.5);
        total += share;
    }
    ASSERT_GT(total, 0.5) << "no tick near column " << expected;
    EXPECT_NEAR(weighted / total, expected, 1.0);

    // The golden and the blue hour in their ribbon, in the middle of each.
    const double ribbonY = (layout.goldenBlueRibbon.minY() + layout.goldenBlueRibbon.size.height / 2.0) * kScale;
    for (const auto& [start, end, golden] : {std::tuple{"morningBlueHourStart", "morningBlueHourEnd", false},
                                             std::tuple{"morningGoldenHourStart", "morningGoldenHourEnd", true},
                                             std::tuple{"eveningGoldenHourStart", "eveningGoldenHourEnd", true},
                                             std::tuple{"eveningBlueHourStart", "eveningBlueHourEnd", false}}) {
        const double x
            = layout.xOfInstant(
                  (instantOf(events, "sun", "goldenBlue", start) + instantOf(events, "sun", "goldenBlue", end)) / 2.0)
            * kScale;
        EXPECT_TRUE(shows(*picture, x, ribbonY, golden ? kLight.golden : kLight.blue)) << start;
    }
    // Outside them, at noon, the ribbon is the chart's background.
    const double noon = layout.xOfInstant(instantOf(events, "sun", "events", "transit")) * kScale;
    EXPECT_TRUE(shows(*picture, noon, ribbonY, kLight.background)) << colourAt(*picture, noon, ribbonY);
}

// The first row from the top of a year chart's column of pixels that
// shows the day.
double firstDayRow(const Platform::Image& picture, const Widget::YearChartLayout& layout, double x)
{
    for (double y = layout.plot.minY() * kScale; y < layout.plot.maxY() * kScale; y += 1.0)
        if (shows(picture, x, y, lightColour(Widget::SkyLight::day))) return y;
    return NAN;
}

TEST(HostChartCommandTest, YearChartColumnsFollowTheEventsAndTheClockChanges)
{
    const Platform::ImagePtr picture = chartPicture(kBerlin, {"chart", "year", "--year", "2026"}, "year.png");
    ASSERT_TRUE(picture);
    const Widget::YearChartLayout layout = Widget::YearChartLayout::forDayCount(365);
    const Platform::TimeZone::Ptr zone = Platform::TimeZone::timeZoneWithName(kBerlin.zone);
    const Calendar::LocalDay midsummer = localDay(kBerlin, 2026, 6, 21);
    const int index = midsummer.dayNumber - Calendar::dayMonthYearToDays(1, 1, 2026, true);
    const Json events = eventsOf(kBerlin, "2026-06-21");
    const double x = layout.xOfDay(index) * kScale;
    // The sunrise and sunset curves (one point wide) lie on the edges of
    // the day: civil twilight on the outer side, the day on the inner, and
    // the edge, halfway between the last pixel of the one and the first of
    // the other, within a pixel of the row of the instant.
    for (const auto& [type, inward] : {std::pair{"rise", 1}, std::pair{"set", -1}}) {
        const double y
            = layout.yOfHours(Widget::wallHoursOfDay(midsummer, *zone, instantOf(events, "sun", "events", type)))
            * kScale;
        double outer = NAN, inner = NAN;
        for (int step = -8; step <= 8; ++step) {
            const double row = std::floor(y) + inward * step;
            if (shows(*picture, x, row, lightColour(Widget::SkyLight::civilTwilight))) outer = row;
            if (std::isnan(inner) && shows(*picture, x, row, lightColour(Widget::SkyLight::day))) inner = row;
        }
        ASSERT_FALSE(std::isnan(outer) || std::isnan(inner)) << type;
        EXPECT_NEAR((outer + inner) / 2.0 + 0.5, y, 1.0) << type;
    }
    // The clocks go forward on 29 March and back on 25 October: the day
    // begins an hour later or earlier on the clock than the day before (less
    // the day's own change of a few minutes).
    const double hour = layout.plot.size.height / 24.0 * kScale;
    // The sunrise curve's step between the two columns covers their inner
    // edges: each is read at its outer pixel.
    auto leftPixel = [&](int index) { return (layout.xOfDay(index) - layout.columnWidth / 2.0) * kScale + 0.5; };
    auto rightPixel = [&](int index) { return (layout.xOfDay(index) + layout.columnWidth / 2.0) * kScale - 0.5; };
    for (const auto& [month, day, step] : {std::tuple{3, 29, 1.0}, std::tuple{10, 25, -1.0}}) {
        const int after
            = localDay(kBerlin, 2026, month, day).dayNumber - Calendar::dayMonthYearToDays(1, 1, 2026, true);
        const double jump
            = firstDayRow(*picture, layout, rightPixel(after)) - firstDayRow(*picture, layout, leftPixel(after - 1));
        EXPECT_NEAR(jump, step * hour, 0.15 * hour) << month << "-" << day;
    }
    // No other day steps that far.
    const double quiet = firstDayRow(*picture, layout, rightPixel(120)) - firstDayRow(*picture, layout, leftPixel(119));
    EXPECT_LT(std::fabs(quiet), 0.15 * hour);
}

TEST(HostChartCommandTest, PolarYearFillsWholeColumnsAndASkippedDateIsNamed)
{
    const Platform::ImagePtr picture
        = chartPicture(kLongyearbyen, {"chart", "year", "--year", "2026"}, "polar-year.png");
    ASSERT_TRUE(picture);
    const Widget::YearChartLayout layout = Widget::YearChartLayout::forDayCount(365);
    const int midsummer = 171, midwinter = 354; // 21 June, 21 December
    for (double hours = 0.25; hours < 24.0; hours += 1.0) {
        const double y = layout.yOfHours(hours) * kScale;
        EXPECT_TRUE(shows(*picture, layout.xOfDay(midsummer) * kScale, y, lightColour(Widget::SkyLight::day))) << hours;
        EXPECT_FALSE(shows(*picture, layout.xOfDay(midwinter) * kScale, y, lightColour(Widget::SkyLight::day)))
            << hours;
    }

    const std::string path = scratch("apia.svg").string();
    const Place apia{"Pacific/Apia", "-13.83", "-171.76"};
    const RunResult result = runChart(placeArguments(apia, {"chart", "year", "--year", "2011", "--svg", path}));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(HostTest::readWholeFile(path).find("30 December 2011: a date the clocks skip"), std::string::npos);
}

// The texts of an SVG's <text> elements, one a line, read by Python's XML
// parser (which refuses a document that is not well-formed).
RunResult svgTexts(const std::string& path)
{
    return HostTest::runCommand(
        {"python3", "-c",
         "import sys, xml.etree.ElementTree as E\n"
         "root = E.parse(sys.argv[1]).getroot()\n"
         "print('\\n'.join(t.text or '' for t in root.iter('{http://www.w3.org/2000/svg}text')))",
         path});
}

TEST(HostChartCommandTest, SvgIsXmlWithItsLabelsAsText)
{
    const Json events = eventsOf(kBerlin, "2026-06-21");
    // "2026-06-21T04:43:08.130+02:00": the clock time as the chart shows it.
    auto clock = [&](const char* type) {
        for (const Json& event : events.at("sun").at("events"))
            if (event.at("type") == type) return event.at("instant").at("localISO").get<std::string>().substr(11, 5);
        return std::string("?");
    };
    const std::string path = scratch("day.svg").string();
    const RunResult result = runChart(placeArguments(kBerlin, {"chart", "day", "--date", "2026-06-21", "--svg", path}));
    ASSERT_EQ(result.status, 0) << result.err;
    const RunResult texts = svgTexts(path);
    ASSERT_EQ(texts.status, 0) << texts.err;
    for (const std::string& label :
         {"Sunrise " + clock("rise"), "Sunset " + clock("set"), "Solar noon " + clock("transit"),
          std::string("Civil twilight"), std::string("Daylight 16 h 50 min")})
        EXPECT_NE(texts.out.find(label), std::string::npos) << label << " in\n" << texts.out;

    // In Japanese, on standard output.
    HostTest::RunOptions japanese;
    japanese.environment = {"LANG=ja_JP.UTF-8", "LANGUAGE=ja"};
    const RunResult out
        = runHost(placeArguments(kBerlin, {"chart", "day", "--date", "2026-06-21", "--svg", "-"}), japanese);
    ASSERT_EQ(out.status, 0) << out.err;
    HostTest::writeWholeFile(path, out.out);
    const RunResult japaneseTexts = svgTexts(path);
    ASSERT_EQ(japaneseTexts.status, 0) << japaneseTexts.err;
    EXPECT_NE(japaneseTexts.out.find("日の出 " + clock("rise")), std::string::npos) << japaneseTexts.out;
    EXPECT_NE(japaneseTexts.out.find("市民薄明"), std::string::npos) << japaneseTexts.out;
}

TEST(HostChartCommandTest, PdfRendersAsThePng)
{
    for (const char* kind : {"day", "year"}) {
        SCOPED_TRACE(kind);
        const std::string pdf = scratch(std::string(kind) + ".pdf").string();
        const std::string png = scratch(std::string(kind) + "-1x.png").string();
        std::vector<std::string> command = {"chart", kind, "--pdf", pdf, "--png", png, "--scale", "1"};
        if (std::string(kind) == "day")
            command.insert(command.end(), {"--date", "2026-03-29"});
        else
            command.insert(command.end(), {"--year", "2026"});
        const RunResult result = runChart(placeArguments(kBerlin, command));
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string rendered = scratch(std::string(kind) + "-pdf").string();
        const RunResult poppler = HostTest::runCommand({"pdftoppm", "-r", "72", "-png", "-singlefile", pdf, rendered});
        ASSERT_EQ(poppler.status, 0) << poppler.err;
        const Platform::ImagePtr fromPdf = Platform::Image::imageWithContentsOfFile(rendered + ".png");
        const Platform::ImagePtr fromPng = Platform::Image::imageWithContentsOfFile(png);
        ASSERT_TRUE(fromPdf && fromPng);
        ASSERT_EQ(fromPdf->pixelWidth(), fromPng->pixelWidth());
        ASSERT_EQ(fromPdf->pixelHeight(), fromPng->pixelHeight());
        // The same picture but for the smoothing of edges and glyphs.
        long differing = 0;
        double sum = 0.0;
        for (int y = 0; y < fromPng->pixelHeight(); ++y)
            for (int x = 0; x < fromPng->pixelWidth(); ++x) {
                const std::uint32_t a = fromPdf->pixelRGBA(x, y), b = fromPng->pixelRGBA(x, y);
                int worst = 0;
                for (int shift = 8; shift <= 24; shift += 8)
                    worst = std::max(
                        worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
                sum += worst;
                differing += worst > 48;
            }
        const double pixels = static_cast<double>(fromPng->pixelWidth()) * fromPng->pixelHeight();
        EXPECT_LT(sum / pixels, 3.0);
        EXPECT_LT(differing / pixels, 0.04);
    }
}

TEST(HostChartCommandTest, RefusesWhatCannotBeDrawn)
{
    struct Case {
        std::vector<std::string> command;
        int status;
        const char* message;
    };
    const std::string missing = scratch("no-such-dir").string() + "/x.png";
    const std::vector<Case> cases = {
        {{"chart", "day"}, 64, "--png FILE, --svg FILE or --pdf FILE"},
        {{"chart", "week", "--png", "x.png"}, 64, "unknown kind of chart 'week'"},
        {{"chart", "--png", "x.png"}, 64, "chart needs a kind"},
        {{"chart", "year", "--date", "2026-01-01", "--png", "x.png"}, 64, "--date goes with chart day"},
        {{"chart", "day", "--year", "2026", "--png", "x.png"}, 64, "--year goes with chart year"},
        {{"chart", "year", "--year", "20x6", "--png", "x.png"}, 64, "--year"},
        {{"chart", "day", "--svg", "-", "--pdf", "-"}, 64, "only one of"},
        {{"chart", "day", "--date", "2026-01-01", "--png", missing}, 1, "cannot write the chart to"},
    };
    for (const Case& c : cases) {
        const RunResult result = runChart(placeArguments(kBerlin, c.command));
        EXPECT_EQ(result.status, c.status) << c.command.back() << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    const Place apia{"Pacific/Apia", "-13.83", "-171.76"};
    const RunResult skipped
        = runChart(placeArguments(apia, {"chart", "day", "--date", "2011-12-30", "--png", scratch("x.png").string()}));
    EXPECT_EQ(skipped.status, 2);
    EXPECT_NE(skipped.err.find("2011-12-30"), std::string::npos) << skipped.err;
}

} // namespace
