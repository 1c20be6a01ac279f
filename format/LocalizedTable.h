#pragma once
// Finding and reading the localized table "Localizable.strings" of a
// bundle. getLocalizedString() does this once for the main bundle and the
// user's languages; tests call it directly with their own.

#include <ostream>
#include <string>
#include <vector>

#include "platform/Bundle.h"
#include "platform/StringsTable.h"

namespace Application {

// The table of the first of `bundle`'s localizations that fits
// `preferredLanguages` (best first, falling back to "en"). A missing table
// or a malformed one gives an empty table and one line on `errors` naming
// the file (and the line of the fault).
Platform::StringsTable loadLocalizedTable(const Platform::Bundle& bundle,
                                          const std::vector<std::string>& preferredLanguages, std::ostream& errors);

// The text of `key` in `table` as getLocalizedString() gives it: the key
// itself when there is no text for it, empty when the key is not UTF-8.
std::string localizedString(const Platform::StringsTable& table, const std::string& key);

} // namespace Application
