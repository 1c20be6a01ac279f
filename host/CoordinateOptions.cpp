#include "host/CoordinateOptions.h"

#include "host/Options.h"
#include "widget/LocationRanges.h"

namespace Host {

namespace {

// The widget's own bounds: a location these options take is one that the
// widget takes when it is stored.
double parseInRange(const std::string& option, const std::string& text, Widget::ValueRange range)
{
    const double value = parseNumber(option, text);
    if (!range.contains(value)) throw UsageError("option " + option + " needs " + range.text + ", not '" + text + "'");
    return value;
}

} // namespace

double parseLatitude(const std::string& option, const std::string& text)
{
    return parseInRange(option, text, Widget::kLatitudeRange);
}

double parseLongitude(const std::string& option, const std::string& text)
{
    return parseInRange(option, text, Widget::kLongitudeRange);
}

double parseElevation(const std::string& option, const std::string& text)
{
    return parseInRange(option, text, Widget::kElevationRange);
}

} // namespace Host
