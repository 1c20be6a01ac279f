// A location's options read within the widget's own bounds: a location
// these take is one the widget takes when it is stored.
#pragma once

#include <string>

namespace Host {

// Reads an option value as degrees or metres; throws UsageError naming the
// option and the allowed range.
double parseLatitude(const std::string& option, const std::string& text);
double parseLongitude(const std::string& option, const std::string& text);
double parseElevation(const std::string& option, const std::string& text);

} // namespace Host
