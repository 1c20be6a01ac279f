/*
 * Prints the widget's text to a stream, plain or with 24-bit colour escapes, and decides from the
 * options, the environment and standard output whether colour and cursor control are wanted.
 * printWidgetText does not ask colourWanted itself: the caller passes the answer in as a flag.
 */
#include "host/WidgetLines.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/Messages.h"
#include "host/WidgetStyleColours.h"

namespace Host {

void printWidgetText(const std::optional<Platform::AttributedString>& text, bool dark, bool colour, std::ostream& out)
{
    if (!text || text->empty()) return;
    if (!colour) {
        out << printableText(text->string(), ShownText::widgetLines) << "\n";
        return;
    }
    const StyleColours style = styleColours(dark);
    // One grey level serves as red, green and blue of the background, and the platter's own alpha
    // is left out.
    const int background = channel(style.platterWhite);
    const std::string backgroundEscape = "\x1b[48;2;" + std::to_string(background) + ";" + std::to_string(background)
        + ";" + std::to_string(background) + "m";
    out << backgroundEscape;
    for (const Platform::AttributedString::Run& run : text->runs()) {
        double red = dark ? 1.0 : 0.0, green = red, blue = red, alpha = 1.0;
        if (run.attributes.foregroundColor) run.attributes.foregroundColor->getRed(&red, &green, &blue, &alpha);
        // The colour as it looks over the platter.
        auto over = [&](double c) { return channel(c * alpha + style.platterWhite * (1.0 - alpha)); };
        // Black at alpha 0.5 on the light platter mixes to 0.97 * 0.5 = 0.485, which channel turns
        // into 124.
        const std::string foreground = "\x1b[38;2;" + std::to_string(over(red)) + ";" + std::to_string(over(green))
            + ";" + std::to_string(over(blue)) + "m";
        std::size_t start = 0;
        while (start <= run.text.size()) {
            const std::size_t newline = run.text.find('\n', start);
            const std::string piece
                = run.text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
            if (!piece.empty()) out << foreground << printableText(piece, ShownText::widgetLines);
            if (newline == std::string::npos) break;
            // After the reset the next line needs its background again, even when the following
            // piece is empty.
            out << "\x1b[0m\n" << backgroundEscape;
            start = newline + 1;
        }
    }
    out << "\x1b[0m\n";
}

namespace {

bool environmentSays(const char* name, const char* value)
{
    const char* set = std::getenv(name);
    return set && (value ? std::string(set) == value : *set != '\0');
}

} // namespace

bool colourWanted(const GlobalOptions& globals)
{
    if (globals.color == "always") return true;
    if (globals.color == "never") return false;
    // Any non-empty NO_COLOR turns colour off, so NO_COLOR=0 does too.
    return isatty(STDOUT_FILENO) == 1 && !environmentSays("NO_COLOR", nullptr) && !environmentSays("TERM", "dumb");
}

bool screenControlWanted()
{
    // NO_COLOR and --color play no part here: output without colour may still move the cursor.
    return isatty(STDOUT_FILENO) == 1 && !environmentSays("TERM", "dumb");
}

} // namespace Host
