/*
 * Finds files in the main bundle and serves localized texts from a table loaded on first use.
 * Loading picks a localization, locates the table and reads it; a failure is reported on the given
 * stream and a table is still returned. Lookups therefore need no error path of their own.
 */
#include "format/Resources.h"

#include <iostream>

#include "format/LocalizedTable.h"
#include "format/ToolboxLib.h"

namespace Application {

std::optional<std::string> pathForResourceFile(const std::string& fileName)
{
    if (fileName.empty()) {
        return std::nullopt;
    }
    Platform::Bundle& bundle = Platform::Bundle::mainBundle();
    // The name already includes its extension, so no separate one is passed, unlike the table
    // lookup below.
    return bundle.pathForResource(fileName, {}, {}, bundle.preferredLocalizations());
}

std::string getResourcePath(const std::string& fileName)
{
    return pathForResourceFile(fileName).value_or(std::string());
}

Platform::StringsTable loadLocalizedTable(const Platform::Bundle& bundle,
                                          const std::vector<std::string>& preferredLanguages, std::ostream& errors)
{
    const std::vector<std::string> localizations
        = Platform::Bundle::preferredLocalizationsFrom(bundle.localizations(), preferredLanguages);
    const std::optional<std::string> path = bundle.pathForResource("Localizable", "strings", {}, localizations);
    if (!path) {
        errors << "corvala: no Localizable.strings in " << bundle.resourcesDirectory() << "; texts show their keys\n";
        return {};
    }
    Platform::StringsTable table = Platform::StringsTable::load(*path);
    if (const auto& error = table.error()) {
        errors << "corvala: " << *path;
        // Without a positive line number the message names just the file.
        if (error->line > 0) {
            errors << ":" << error->line;
        }
        errors << ": " << error->message << "; the table is ignored and texts show their keys\n";
    }
    return table;
}

std::string localizedString(const Platform::StringsTable& table, const std::string& key)
{
    // Called purely as a UTF-8 check; the converted text is discarded.
    if (!ToolboxLib::stringWithSTLString(key)) {
        return {};
    }
    return table.stringForKey(key).value_or(key);
}

// The first call fixes the languages for the whole process. The table is never deleted, so static
// objects destroyed at exit can still ask for texts.
std::string getLocalizedString(const std::string& key)
{
    // Read once, also when first calls race (a function-local static is
    // initialised exactly once); kept until exit.
    static const Platform::StringsTable* const table = new Platform::StringsTable(
        loadLocalizedTable(Platform::Bundle::mainBundle(), Platform::Bundle::userPreferredLanguages(), std::cerr));
    return localizedString(*table, key);
}

} // namespace Application
