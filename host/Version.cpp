#include "host/Version.h"

#include "astro/vsop/VSOPBinaryFile.h"
#include "format/Resources.h"
#include "host/Messages.h"
#include "platform/Bundle.h"
#include "platform/TimeZone.h"
#include "platform/TimeZoneCatalog.h"
#include "widget/DayRecords.h"

#ifndef CORVALA_VERSION
#define CORVALA_VERSION "unknown"
#endif

namespace Host {

namespace {

// The rules every local time follows: the tz database's release and where
// it is, so that a user can tell which rules those are.
std::string timeZoneDatabaseLine()
{
    const std::string directory = Platform::TimeZone::databaseDirectory();
    const std::string release = Platform::TimeZoneCatalog::version();
    if (release.empty())
        return "tz database: release unknown (" + printableText(directory) + " has no tzdata.zi that names it)\n";
    return "tz database: " + printableText(release) + " (" + printableText(directory) + ")\n";
}

std::string coefficientFileLine()
{
    // The paths come from the environment: shown escaped like any message.
    const std::string path = Application::getResourcePath(Widget::kCoefficientFileName);
    if (path.empty()) {
        const Platform::Bundle& bundle = Platform::Bundle::mainBundle();
        const auto why = bundle.whyNotAFile(Widget::kCoefficientFileName);
        const std::string reason = why
            ? bundle.resourcesDirectory() + "/" + Widget::kCoefficientFileName + " " + *why
            : std::string(Widget::kCoefficientFileName) + " is not in " + bundle.resourcesDirectory();
        return "coefficient file format: unknown (" + printableText(reason) + ")\n";
    }
    Astro::VSOP::VSOPBinaryFile file;
    if (!file.open(path))
        return "coefficient file format: unknown (" + printableText(path + ": " + file.error()) + ")\n";
    const std::string line
        = "coefficient file format: " + std::to_string(file.header()->reserved) + " (" + printableText(path) + ")\n";
    file.close();
    return line;
}

} // namespace

std::string versionText()
{
    return std::string("corvala-widget ") + CORVALA_VERSION + "\n" + coefficientFileLine() + timeZoneDatabaseLine();
}

} // namespace Host
