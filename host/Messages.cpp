/*
 * Turns messages into escaped single lines under the program's name and flushes them at once. Both
 * report functions share the name set at start.
 */
#include "host/Messages.h"

#include "platform/PrintableText.h"

namespace Host {

std::string printableText(std::string_view text, ShownText kind)
{
    return Platform::printableText(
        text, {.keepNewlines = kind == ShownText::widgetLines, .escapeFormatting = kind == ShownText::message});
}

namespace {

// Only the pointer is kept, so a name passed to the setter must live as long as messages are
// written; a string literal does.
const char* gMessageProgramName = kProgramName;

} // namespace

void setMessageProgramName(const char* name)
{
    gMessageProgramName = name;
}

const char* messageProgramName()
{
    return gMessageProgramName;
}

void reportError(std::ostream& err, std::string_view message)
{
    err << messageProgramName() << ": " << printableText(message) << "\n";
    err.flush();
}

void reportWarning(std::ostream& err, std::string_view message)
{
    err << messageProgramName() << ": warning: " << printableText(message) << "\n";
    err.flush();
}

} // namespace Host
