/*
 * Words the messages and the JSON entry for searches that ended without a result; the text
 * functions only build strings, and the caller prints them.
 */
#include "host/SearchGaveUp.h"

#include "host/TimeText.h"

namespace Host {

std::string searchGaveUpText(const std::string& type)
{
    std::string words;
    // A capital starts a new word: in "civilDusk" the D becomes " d". Other bytes pass unchanged.
    // A type should begin in lower case, or a second space follows "for".
    for (const char c : type) {
        if (c >= 'A' && c <= 'Z') {
            words += ' ';
            words += static_cast<char>(c - 'A' + 'a');
        } else {
            words += c;
        }
    }
    return "the search for " + words + " gave up";
}

namespace {

// The two ways a search gives up.
const char* whyItGaveUp(bool notFinite)
{
    // Every status but notFinite reads as spent evaluations, so callers should pass only the
    // status of a search that failed.
    return notFinite ? "a value was not finite" : "its evaluations ran out";
}

} // namespace

std::string eventSearchGaveUpText(const std::string& wayName, Astro::UpwardCrossing::Status status,
                                  double fromJulianDateUTC)
{
    return "the search for " + wayName + " gave up after " + isoUTCString(fromJulianDateUTC) + " ("
        + whyItGaveUp(status == Astro::UpwardCrossing::Status::notFinite) + ")";
}

std::string windowSearchGaveUpText(const std::string& what, Astro::SearchStatus status)
{
    return "the search for " + what + " gave up (" + whyItGaveUp(status == Astro::SearchStatus::notFinite) + ")";
}

void writeSearchGaveUpJson(JsonWriter& json, const std::string& type, Astro::UpwardCrossing::Status status)
{
    json.beginObject();
    json.key("type").string(type);
    json.key("status").string(Astro::upwardCrossingStatusName(status));
    json.endObject();
}

} // namespace Host
