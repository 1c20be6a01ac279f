#include "platform/MutableAttributedString.h"

namespace Platform {

void MutableAttributedString::appendAttributedString(const AttributedString& text)
{
    // Copy first: the text may be this very object.
    const std::vector<Run> runs = text.runs();
    for (const Run& run : runs) appendRun(run.text, run.attributes);
}

void MutableAttributedString::append(std::string text, const TextAttributes& attributes)
{
    appendRun(std::move(text), attributes);
}

} // namespace Platform
