/*
 * Both constructors build the text through appendRun, which drops empty pieces and joins a piece
 * to the last run when their attributes are equal, so the runs stay normalised whatever the caller
 * passes in.
 */
#include "platform/AttributedString.h"

namespace Platform {

AttributedString::AttributedString(std::string text, TextAttributes attributes)
{
    appendRun(std::move(text), attributes);
}

AttributedString::AttributedString(std::vector<Run> runs)
{
    for (Run& run : runs) appendRun(std::move(run.text), run.attributes);
}

std::string AttributedString::string() const
{
    std::string text;
    text.reserve(length());
    for (const Run& run : _runs) text += run.text;
    return text;
}

std::size_t AttributedString::length() const
{
    std::size_t n = 0;
    for (const Run& run : _runs) n += run.text.size();
    return n;
}

void AttributedString::appendRun(std::string text, const TextAttributes& attributes)
{
    if (text.empty()) return;
    // Comparing with the last run is enough, as earlier neighbours were merged when they were
    // added.
    if (!_runs.empty() && _runs.back().attributes == attributes) {
        _runs.back().text += text;
        return;
    }
    _runs.push_back(Run{std::move(text), attributes});
}

} // namespace Platform
