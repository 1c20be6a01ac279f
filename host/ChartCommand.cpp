/*
 * Parses and checks the chart's options, computes a day's or a year's chart from the opened sky
 * scene, then draws it once for each file asked for. runChart makes its own usage checks before it
 * opens the scene, so a wrong option costs no computing and leaves no output. The scene is closed
 * as soon as the chart is computed, since the drawing functions need just the chart and a style:
 * dayChartOf closes it for a day, runChart for a year. todaysChartPicture goes through the same
 * day computation and drawing, but hands the PNG's bytes back instead of writing them.
 */
#include "host/ChartCommand.h"

#include <unistd.h>

#include <cmath>

#include "calendar/JulianCalendar.h"
#include "host/Messages.h"
#include "host/ObserverOptions.h"
#include "host/PictureOutput.h"
#include "sky/SkyScene.h"
#include "host/WidgetFailures.h"
#include "platform/ChartCanvas.h"
#include "platform/OutputFile.h"
#include "platform/Screen.h"
#include "widget/ChartDrawing.h"

namespace Host {

namespace {

using Platform::ChartCanvas;

struct ChartOutput {
    ChartCanvas::Format format;
    // Points at one of the string literals in outputsFromOptions, so it needs no owner and
    // outlives the vector.
    const char* option;
    // As typed, '-' included; writeCharts asks isStandardOutputPath again when it writes.
    std::string path;
};

// The files asked for, in the order png, svg, pdf; at least one, at most
// one on standard output, and no binary document on a terminal.
std::vector<ChartOutput> outputsFromOptions(const ParsedOptions& options)
{
    std::vector<ChartOutput> outputs;
    int onStandardOutput = 0;
    // The loop walks this fixed table, not the command line, so "--pdf a.pdf --png b.png" still
    // writes b.png first.
    for (const auto& [format, option] :
         {std::pair{ChartCanvas::Format::png, "png"}, std::pair{ChartCanvas::Format::svg, "svg"},
          std::pair{ChartCanvas::Format::pdf, "pdf"}}) {
        const std::optional<std::string> path = options.value(option);
        if (!path) continue;
        // An option left out was skipped above; this is one given with an empty value, as in --png
        // "".
        if (path->empty()) throw UsageError(std::string("option --") + option + " needs a file name");
        if (isStandardOutputPath(*path)) {
            ++onStandardOutput;
            // SVG is text and may go to a terminal. This throws inside the loop, so with "--png -
            // --svg -" on a terminal the message is the one about the terminal, not the one about
            // two '-'.
            if (format != ChartCanvas::Format::svg && isatty(STDOUT_FILENO) == 1)
                throw UsageError(std::string("option --") + option + " - would write the "
                                 + (format == ChartCanvas::Format::png ? "PNG" : "PDF")
                                 + " to a terminal; send standard output to a file or a pipe");
        }
        outputs.push_back({format, option, *path});
    }
    // These two checks need the finished loop: the first the whole list, the second the full
    // count. Two documents on standard output would run into each other as one stream.
    if (outputs.empty()) throw UsageError("chart needs --png FILE, --svg FILE or --pdf FILE ('-' for standard output)");
    if (onStandardOutput > 1) throw UsageError("only one of --png, --svg and --pdf can be '-' (standard output)");
    return outputs;
}

// The chart drawn into a document of the format, as its bytes; empty, with
// the reason said, when the document cannot be made.
template<typename Draw>
std::vector<std::uint8_t> drawnChart(ChartCanvas::Format format, Platform::Size size, double scale, const Draw& draw,
                                     std::ostream& err)
{
    // A canvas belongs to one format and is finished once, so a chart wanted as PNG and as PDF is
    // drawn twice, on two canvases.
    const std::unique_ptr<ChartCanvas> canvas = ChartCanvas::create(format, size, scale);
    if (!canvas) {
        reportError(err, "cannot make a canvas for the chart");
        return {};
    }
    draw(*canvas);
    std::string reason;
    // finish() comes after the drawing and fills in the reason. An empty result is the one sign of
    // failure that callers get, and the message has been printed by then, so they add none.
    std::vector<std::uint8_t> bytes = canvas->finish(reason);
    if (bytes.empty()) reportError(err, "cannot draw the chart: " + reason);
    return bytes;
}

// Draws the chart into each document and writes it whole, by rename: the
// exit status, 2 when a document cannot be made, 1 when one cannot be
// written (as for any output).
template<typename Draw>
int writeCharts(const std::vector<ChartOutput>& outputs, Platform::Size size, const Draw& draw,
                const CommandContext& context)
{
    // Read once, so that all documents of a run share one scale.
    const double scale = Platform::Screen::scale();
    // Stops at the first failure and leaves the files written before it: if the PNG is written and
    // the SVG cannot be, the PNG stays and the PDF is not tried.
    for (const ChartOutput& output : outputs) {
        const std::vector<std::uint8_t> bytes = drawnChart(output.format, size, scale, draw, context.err);
        if (bytes.empty()) return kExitUpdateFailure;
        if (isStandardOutputPath(output.path)) {
            // A failed write shows when the program flushes standard output.
            context.out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            continue;
        }
        std::string why;
        if (!Platform::OutputFile::write(output.path, bytes, why)) {
            reportError(context.err, "cannot write the chart to " + output.path + ": " + why);
            return kExitFailure;
        }
    }
    return kExitSuccess;
}

// The day chart of the date (today when none) at the observer; closes the
// scene. Nothing, with the reason said, when it cannot be computed.
std::optional<Widget::DayChart> dayChartOf(SkyScene& scene, const SkyObserver& observer,
                                           const std::optional<CivilDate>& date, double nowTD,
                                           const CommandContext& context)
{
    // Without a date this is today in the observer's zone, which need not be today in the
    // system's.
    const Calendar::LocalDay localDay = localDayOf(date, *observer.zone);
    Widget::DayChartRequest request{
        Widget::DayRecordsRequest::forDayNumber(observer.zone, localDay.dayNumber, observer.location), nowTD};
    request.clock = context.preciseClock.get();
    Widget::Outcome<Widget::DayChart> chart
        = Widget::dayChartOfLocalDay(Widget::ChartScene{scene.records(), scene.objects()}, request);
    // Closed before the result is looked at, so that success and failure both leave the scene
    // closed; the caller must not read its records or objects afterwards.
    scene.close();
    if (!chart) {
        reportError(context.err, failureText(chart.failure()));
        return std::nullopt;
    }
    // The chart is moved out of the local Outcome into the optional, which avoids copying it.
    return std::move(*chart);
}

// Works in a fixed order: kind, options, outputs, picture size, then observer, scene, chart and
// files. Its own UsageErrors all belong to the first part, because a command may throw one only
// before it has written anything. From the observer on, a failure is an exit status.
int runChart(const CommandContext& context)
{
    const std::vector<std::string>& operands = context.options.operands();
    if (operands.size() != 1)
        throw UsageError(operands.empty() ? "chart needs a kind (day or year)"
                                          : "chart takes one kind, not '" + operands[1] + "' as well");
    const std::string& kind = operands.front();
    if (kind != "day" && kind != "year") throw UsageError("unknown kind of chart '" + kind + "' (day or year)");
    const bool day = kind == "day";
    if (!day && context.options.has("date"))
        throw UsageError("option --date goes with chart day; chart year takes --year");
    std::optional<int> year;
    if (const auto text = context.options.value("year")) {
        if (day) throw UsageError("option --year goes with chart year; chart day takes --date");
        // Without --year the year is taken from the current instant, which --now sets, so the two
        // options would both be choosing it.
        if (context.globals.now) throw UsageError("options --year and --now cannot be used together");
        const double value = parseNumber("--year", *text);
        // The floor test refuses 2024.5 and a NaN, which equals nothing; an infinity passes it but
        // fails the range. What is left converts to int exactly.
        if (value != std::floor(value) || value < 1 || value > 9999)
            throw UsageError("option --year needs a year from 1 to 9999, not '" + *text + "'");
        year = static_cast<int>(value);
    }
    const std::optional<CivilDate> date = day ? dateFromOptions(context) : std::nullopt;
    const std::vector<ChartOutput> outputs = outputsFromOptions(context.options);
    // The year is not settled yet, so a year's size is taken for 366 days, the most it can have.
    // The size really drawn follows from the computed chart below.
    const Platform::Size size = day ? Widget::DayChartLayout{}.size : Widget::YearChartLayout::forDayCount(366).size;
    // Done before the sky is opened, so that a PNG that cannot be made is reported as a usage
    // error and not after the computing.
    for (const ChartOutput& output : outputs)
        if (output.format == ChartCanvas::Format::png)
            if (const auto problem = canvasProblem("the chart", size)) throw UsageError(*problem);

    const std::optional<SkyObserver> observer = preciseSkyObserver(context);
    if (!observer) return kExitUpdateFailure;
    SkyScene scene;
    if (const auto failure = scene.open()) {
        reportError(context.err, failureText(*failure));
        return kExitUpdateFailure;
    }
    const Widget::ChartScene chartScene{scene.records(), scene.objects()};
    // One reading serves both the default year and the "now" handed to the year chart, so the two
    // cannot fall on different sides of a new year.
    const double nowTD = Calendar::getCurrentJulianDateTD();
    const Widget::ChartStyle style = Widget::ChartStyle::forStyle(context.globals.darkStyle());
    if (day) {
        const std::optional<Widget::DayChart> chart = dayChartOf(scene, *observer, date, nowTD, context);
        if (!chart) return kExitUpdateFailure;
        // The lambda refers to the local chart and style; that holds because writeCharts has
        // finished with it when it returns.
        return writeCharts(
            outputs, size, [&](ChartCanvas& canvas) { Widget::drawDayChart(canvas, *chart, style); }, context);
    }
    // The year by the observer's clock: at 23:30 UTC on 31 December 2024 a place one hour ahead of
    // UTC is already in 2025, and gets the chart of 2025.
    const int chartYear = year.value_or(Calendar::localDayOfInstant(*observer->zone, nowTD).year);
    const Widget::Outcome<Widget::YearChart> chart = Widget::yearChartOfYear(
        chartScene, {observer->zone, chartYear, observer->location, nowTD, context.preciseClock.get()});
    scene.close();
    if (!chart) {
        reportError(context.err, failureText(chart.failure()));
        return kExitUpdateFailure;
    }
    // Now from the days the chart has, 365 in a common year, so the picture fits its columns and
    // not the 366 assumed for the check.
    const Platform::Size yearSize = Widget::YearChartLayout::forDayCount(static_cast<int>(chart->days.size())).size;
    return writeCharts(
        outputs, yearSize, [&](ChartCanvas& canvas) { Widget::drawYearChart(canvas, *chart, style); }, context);
}

} // namespace

// The row for the command table. The options stand in the vector as the command's own, then the
// observer's, then the files.
Command chartCommand()
{
    std::vector<OptionSpec> options = {
        {"date", "YYYY-MM-DD", "chart day: the local day (default: today)"},
        {"year", "YYYY", "chart year: the year (default: this year)"},
    };
    for (const OptionSpec& option : observerOptionSpecs()) options.push_back(option);
    // Only png carries a ValueKind, which lets the shell's completion offer PNG files; svg and pdf
    // keep the default kind.
    options.insert(options.end(),
                   {
                       {"png", "FILE", "the chart as PNG at --scale ('-' for standard output)", ValueKind::pngFile},
                       {"svg", "FILE", "the chart as SVG, its labels as text ('-' for standard output)"},
                       {"pdf", "FILE", "the chart as PDF ('-' for standard output)"},
                   });
    // Filled by position, so the values must keep the order of Command's fields. The last one,
    // true, is takesOperands: without it "day" or "year" would be refused as a usage error before
    // runChart saw it.
    return Command{
        "chart",
        "chart day|year [--date YYYY-MM-DD | --year YYYY] [--latitude DEG --longitude DEG [--elevation M]]"
        " [--png FILE] [--svg FILE] [--pdf FILE]",
        "a picture of the light: a day's chart or a year's, as PNG, SVG or PDF",
        "chart day draws the local day from its first instant to the next day's (23 or 25 hours on\n"
        "a day whose clocks change, the chart saying so): the Sun's and the Moon's altitudes over the\n"
        "bands of night, astronomical, nautical and civil twilight and day, the golden and blue hours\n"
        "in a ribbon below, each rise, set and transit with its clock time, \"Now\" when the day is\n"
        "today, the daylight and the Moon's phase in the title.\n"
        "\n"
        "chart year draws each date of the year as a column from 00:00 at the top to 24:00 at the\n"
        "bottom of its clock, filled with the light of each instant where the clock shows it, so that\n"
        "the clock changes are the steps they are; the sunrise and sunset curves on top, the\n"
        "solstices, the equinoxes and today marked, a date the zone skips left empty and named.\n"
        "\n"
        "The instants are the precise ones that events --twilight --golden-blue lists. Default: today\n"
        "or this year at the stored location, in the widget's style (--style) and the locale's\n"
        "language. Each file is written whole, replacing the one there.",
        std::move(options),
        runChart,
        true,
    };
}

// Unlike the command, takes the scale from its caller and not from the screen. Each step that
// fails returns an empty vector; passing no date to dayChartOf is what makes the chart today's.
std::vector<std::uint8_t> todaysChartPicture(const CommandContext& context, double scale)
{
    const std::optional<SkyObserver> observer = preciseSkyObserver(context);
    if (!observer) return {};
    SkyScene scene;
    if (const auto failure = scene.open()) {
        reportError(context.err, failureText(*failure));
        return {};
    }
    const std::optional<Widget::DayChart> chart
        = dayChartOf(scene, *observer, std::nullopt, Calendar::getCurrentJulianDateTD(), context);
    if (!chart) return {};
    const Widget::ChartStyle style = Widget::ChartStyle::forStyle(context.globals.darkStyle());
    return drawnChart(
        ChartCanvas::Format::png, Widget::DayChartLayout{}.size, scale,
        [&](ChartCanvas& canvas) { Widget::drawDayChart(canvas, *chart, style); }, context.err);
}

} // namespace Host
