#include "host/Messages.h"

#include "platform/PrintableText.h"

namespace Host {

std::string printableText(std::string_view text, ShownText kind) {
  return Platform::printableText(
      text, {.keepNewlines = kind == ShownText::widgetLines, .escapeFormatting = kind == ShownText::message});
}

void reportError(std::ostream& err, std::string_view message) {
  err << kProgramName << ": " << printableText(message) << "\n";
  err.flush();
}

void reportWarning(std::ostream& err, std::string_view message) {
  err << kProgramName << ": warning: " << printableText(message) << "\n";
  err.flush();
}

}  // namespace Host
