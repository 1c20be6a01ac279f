// The day's chart and the year's chart drawn on a Platform::ChartCanvas,
// and the geometry both are drawn by, so that a caller (a window, a test)
// can turn an instant into the column and the row where it is shown.
//
// The day's chart: the local day from its first instant to the next day's
// left to right (23 or 25 hours on a day whose clocks change, the axis
// saying so), the Sun's and the Moon's altitudes from −90° to +90° over
// the bands of the Sun's light, a ribbon of the light alone below the
// plot and one of the golden and blue hours under it, each rise, set and
// transit ticked at its instant and labelled with its clock time.
//
// The year's chart: one column per date, 1 January at the left; down each
// column the wall clock of that date from 00:00 at the top to 24:00 at the
// bottom, filled with the light of each instant at the clock time it is
// shown at, so that the clock changes are the steps they are; the sunrise
// and sunset curves on top, the solstices and the equinoxes, today and the
// months marked.
//
// Texts come from the localized table in the current locale, clock times
// in the chart's zone.
#pragma once

#include "platform/ChartCanvas.h"
#include "widget/ChartData.h"

namespace Widget {

// The colours of a chart in the widget's light or dark style.
struct ChartStyle {
    Platform::ChartColor background, text, faintText, grid;
    // By SkyLight: night, astronomical, nautical, civil twilight, day.
    Platform::ChartColor light[5];
    Platform::ChartColor golden, blue;
    Platform::ChartColor sun, moon, now;
    Platform::ChartColor sunrise, sunset;

    static ChartStyle forStyle(bool dark);
};

struct DayChartLayout {
    Platform::Size size{760.0, 456.0};
    // The altitudes over the light, −90° at the bottom, +90° at the top.
    Platform::Rect plot;
    // The light alone.
    Platform::Rect lightRibbon;
    // The golden and the blue hours alone (the chart's background elsewhere).
    Platform::Rect goldenBlueRibbon;
    // The ticks of the Sun's events span [sunTickTop, sunTickBottom]; the
    // Moon's the same lower down.
    double sunTickTop = 0.0, sunTickBottom = 0.0;
    double moonTickTop = 0.0, moonTickBottom = 0.0;
    double startTD = 0.0, endTD = 1.0;

    static DayChartLayout forDay(const Calendar::LocalDay& day);
    // The column of an instant (Julian date TD), points.
    double xOfInstant(double julianDateTD) const;
    // The row of an altitude (radians), points.
    double yOfAltitude(double altitude) const;
};

struct YearChartLayout {
    Platform::Size size{860.0, 440.0};
    Platform::Rect plot;
    double columnWidth = 2.0;
    int dayCount = 365;

    static YearChartLayout forDayCount(int dayCount);
    // The middle of the column of the day with this index (0 for
    // 1 January), points.
    double xOfDay(int index) const;
    // The row of a wall-clock reading, hours since the date's midnight.
    double yOfHours(double hours) const;
};

// The wall clock of the day at an instant: hours since the date's own
// midnight as its zone reads it (24 at the next date's midnight; more on a
// day whose clock repeats an hour, before its end).
double wallHoursOfDay(const Calendar::LocalDay& day, const Platform::TimeZone& zone, double julianDateTD);

// A clock time in the short form of the current locale, in `zone`, without
// the zone's name.
std::string chartClockText(double julianDateTD, const Platform::TimeZone::Ptr& zone);

// Draws the chart on a canvas of the layout's size (a window that shows it
// smaller or larger scales its Cairo context first).
void drawDayChart(Platform::ChartCanvas& canvas, const DayChart& chart, const ChartStyle& style);
void drawYearChart(Platform::ChartCanvas& canvas, const YearChart& chart, const ChartStyle& style);

} // namespace Widget
