// The host program's command line and the value parsers its commands use,
// on any arguments. The input is split into arguments at NUL bytes (the one
// byte an argument cannot hold). Parsing must throw nothing but UsageError,
// and each parser keeps its promise: numbers are finite, coordinates and
// scales inside their ranges, dates real, and an instant printed again in
// ISO 8601 reads back as the same instant.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "host/Command.h"
#include "host/Options.h"
#include "host/TimeText.h"
#include "host/CoordinateOptions.h"
#include "platform/TimeZone.h"

namespace {

const std::vector<Host::OptionSpec>* commandOptions(const std::string& name)
{
    const Host::Command* command = Host::findCommand(name);
    return command ? &command->options : nullptr;
}

template<typename Parse> std::optional<double> parsed(Parse parse)
{
    try {
        return parse();
    } catch (const Host::UsageError&) {
        return std::nullopt;
    }
}

void checkValueParsers(const std::string& text)
{
    // The range parsers read a number first; a text that is none throws in
    // each, and under the sanitizers an exception is dear.
    if (const auto number = parsed([&] { return Host::parseNumber("--n", text); })) {
        FUZZ_CHECK(std::isfinite(*number), "a number is finite");
        if (const auto scale = parsed([&] { return Host::parseScale("--scale", text); })) {
            FUZZ_CHECK(*scale > 0.0 && *scale <= 16.0, "a scale is above 0 and at most 16");
        }
        if (const auto latitude = parsed([&] { return Host::parseLatitude("--latitude", text); })) {
            FUZZ_CHECK(*latitude >= -90.0 && *latitude <= 90.0, "a latitude is within ±90°");
        }
        if (const auto longitude = parsed([&] { return Host::parseLongitude("--longitude", text); })) {
            FUZZ_CHECK(*longitude >= -180.0 && *longitude <= 180.0, "a longitude is within ±180°");
        }
        if (const auto elevation = parsed([&] { return Host::parseElevation("--elevation", text); })) {
            FUZZ_CHECK(*elevation >= -12000.0 && *elevation <= 100000.0, "an elevation is within its range");
        }
    }

    if (const std::optional<Host::CivilDate> date = Host::parseCivilDate(text)) {
        FUZZ_CHECK(date->year >= 1 && date->year <= 9999 && date->month >= 1 && date->month <= 12 && date->day >= 1
                       && date->day <= 31,
                   "a civil date is a real date");
        char again[16];
        std::snprintf(again, sizeof again, "%04d-%02d-%02d", date->year, date->month, date->day);
        const std::optional<Host::CivilDate> reread = Host::parseCivilDate(again);
        FUZZ_CHECK(reread && reread->year == date->year && reread->month == date->month && reread->day == date->day,
                   "a civil date printed again reads back the same");
        FUZZ_CHECK(std::isfinite(Host::julianDateUTCOfLocalNoon(*date)), "local noon of a date is an instant");
    }

    if (const std::optional<double> seconds = Host::parseIsoInstant(text)) {
        FUZZ_CHECK(std::isfinite(*seconds), "an instant is finite");
        const std::string printed = Host::isoUTCString(Host::julianDateUTCFromPlatformSeconds(*seconds), 6);
        if (printed != "invalid") {
            const std::optional<double> reread = Host::parseIsoInstant(printed);
            // A Julian date in days carries some 40 µs near the present.
            FUZZ_CHECK(reread && std::fabs(*reread - *seconds) < 1e-3,
                       "an instant printed in ISO 8601 reads back as the same instant");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    for (const std::string& argument : arguments) {
        checkValueParsers(argument);
    }

    Host::CommandLine line;
    try {
        line = Host::parseCommandLine(arguments, commandOptions);
    } catch (const Host::UsageError& error) {
        FUZZ_CHECK(*error.what() != '\0', "a usage error says what is wrong");
        return 0;
    }
    FUZZ_CHECK(line.command.empty() || Host::findCommand(line.command) != nullptr, "a command is a known one");
    if (line.globals.scale) {
        FUZZ_CHECK(*line.globals.scale > 0.0 && *line.globals.scale <= 16.0, "--scale is checked when parsed");
    }
    // The zone named by --time-zone is looked up as the program does before
    // it installs it; nothing is installed here.
    if (line.globals.timeZone) {
        const Platform::TimeZone::Ptr zone = Platform::TimeZone::timeZoneWithName(*line.globals.timeZone);
        if (zone) {
            FUZZ_CHECK(std::abs(zone->secondsFromGMTForDate(0.0)) <= 26 * 3600, "a zone's offset is under a day");
        }
    }
    return 0;
}
