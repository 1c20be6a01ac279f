// `cmake --install` puts the program, its resources, its manual page, the
// user service and the bash completion where they belong, with nothing
// built but the program; the installed program runs from any directory on
// the installed resources alone. The completion, made from the program's
// own tables, offers what the program takes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::runHost;
using HostTest::RunOptions;
using HostTest::RunResult;

bool isExecutableFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0;
}

TEST(HostInstallTest, AnInstalledProgramRunsFromAnyDirectory)
{
    SettingsTest::ScratchDirectory prefix;
    SettingsTest::ScratchDirectory elsewhere;
    SettingsTest::ScratchDirectory settings;

    // From the existing build tree: nothing is built again.
    RunOptions cmake;
    cmake.executable = CORVALA_CMAKE_COMMAND;
    const RunResult installed = runHost({"--install", CORVALA_BINARY_DIR, "--prefix", prefix.path()}, cmake);
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;

    const std::string program = prefix.file("bin/corvala-widget");
    const std::string resources = prefix.file("share/corvala/resources");
    EXPECT_TRUE(isExecutableFile(program));
    for (const char* file :
         {"VSOP87D.bin", "en.lproj/Localizable.strings", "de.lproj/Localizable.strings", "images/large_full_moon.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(resources + "/" + file)) << file;

    const std::string manual = SettingsTest::readFile(prefix.file("share/man/man1/corvala-widget.1"));
    EXPECT_EQ(manual.rfind(".TH CORVALA-WIDGET 1 ", 0), 0u) << manual.substr(0, 80);
    // What the program is on Linux, and the sections a manual page has.
    EXPECT_NE(manual.find(".SH NAME\ncorvala\\-widget \\- sunrise, sunset, moonrise, moonset and the Moon's phase on a "
                          "Linux desktop\n"),
              std::string::npos)
        << manual.substr(0, 200);
    for (const char* part : {".SH SYNOPSIS", ".SH DESCRIPTION", ".SH \"COMMANDS\"", ".SH \"GLOBAL OPTIONS\"",
                             ".SH \"EXIT STATUS\"", ".SH \"ENVIRONMENT\"", ".SH \"FILES\"", ".SH \"EXAMPLES\"",
                             ".SH \"SEE ALSO\"", ".SS update", ".SS set\\-location", ".B \\-\\-color WHEN",
                             ".B ~/.config/corvala/widget.env", "\\-\\-place \\(dqParis, France\\(dq", "systemctl(1)"})
        EXPECT_NE(manual.find(part), std::string::npos) << part;
    for (const char* phone : {"phone", "home screen", "widget host"})
        EXPECT_EQ(manual.find(phone), std::string::npos) << phone;

    // The user service names the installed program and passes systemd's own
    // check, its manual page included, where systemd is there to ask.
    const std::string service = prefix.file("share/systemd/user/corvala-widget.service");
    EXPECT_NE(SettingsTest::readFile(service).find("\nExecStart=" + program + " watch --png %C/corvala/widget.png"),
              std::string::npos)
        << SettingsTest::readFile(service);
    // A usage error (a typo in widget.env) is not restarted for ever.
    EXPECT_NE(SettingsTest::readFile(service).find("\nRestartPreventExitStatus=64\n"), std::string::npos)
        << SettingsTest::readFile(service);
    if (isExecutableFile("/usr/bin/systemd-analyze")) {
        SettingsTest::ScratchDirectory runtime;
        RunOptions systemd;
        systemd.executable = "/usr/bin/systemd-analyze";
        systemd.environment = {"XDG_RUNTIME_DIR=" + runtime.path(), "MANPATH=" + prefix.file("share/man") + ":"};
        const RunResult verified = runHost({"--user", "verify", service}, systemd);
        EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
        EXPECT_EQ(verified.err, "");
    } else {
        std::printf("systemd-analyze not found: the unit's own check is skipped\n");
    }
    EXPECT_EQ(SettingsTest::readFile(prefix.file("share/bash-completion/completions/corvala-widget")),
              runHost({"completion"}).out);

    RunOptions run;
    run.executable = program;
    run.workingDirectory = elsewhere.path();
    run.unset = {"CORVALA_RESOURCES"};
    const RunResult version = runHost({"--version"}, run);
    ASSERT_EQ(version.status, 0) << version.err;
    // The installed resources, not the source tree's.
    EXPECT_NE(version.out.find("(" + resources + "/VSOP87D.bin)"), std::string::npos) << version.out;

    const std::vector<std::string> globals
        = {"--settings-dir", settings.path(), "--time-zone", "Europe/London", "--now", "2024-03-05T09:00:00Z"};
    std::vector<std::string> store = globals;
    store.insert(store.end(), {"set-location", "--latitude", "51.4769", "--longitude", "-0.0005"});
    ASSERT_EQ(runHost(store, run).status, 0);
    std::vector<std::string> update = globals;
    update.insert(update.end(), {"update", "--png", "widget.png"});
    const RunResult updated = runHost(update, run);
    ASSERT_EQ(updated.status, 0) << updated.err;
    EXPECT_EQ(updated.out.rfind("Sunrise ", 0), 0u) << updated.out;
    EXPECT_NE(updated.out.find("Moonrise "), std::string::npos) << updated.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(elsewhere.file("widget.png")));

    // The desktop window: its program, its entries naming it, its icon at
    // the theme's sizes and as SVG, and its manual page.
    const std::string desktop = prefix.file("bin/corvala-desktop");
    EXPECT_TRUE(isExecutableFile(desktop));
    for (const char* entry :
         {"share/applications/corvala-desktop.desktop", "etc/xdg/autostart/corvala-desktop.desktop"}) {
        const std::string text = SettingsTest::readFile(prefix.file(entry));
        EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << entry << "\n" << text;
        EXPECT_NE(text.find("\nExec=" + desktop + "\n"), std::string::npos) << entry << "\n" << text;
        EXPECT_NE(text.find("\nIcon=corvala-desktop\n"), std::string::npos) << entry << "\n" << text;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const Platform::ImagePtr icon = Platform::Image::imageWithContentsOfFile(
            prefix.file("share/icons/hicolor/" + name + "/apps/corvala-desktop.png"));
        ASSERT_TRUE(icon) << name;
        EXPECT_EQ(icon->pixelWidth(), size);
        EXPECT_EQ(icon->pixelHeight(), size);
    }
    EXPECT_NE(SettingsTest::readFile(prefix.file("share/icons/hicolor/scalable/apps/corvala-desktop.svg")).find("<svg"),
              std::string::npos);
    const std::string desktopManual = SettingsTest::readFile(prefix.file("share/man/man1/corvala-desktop.1"));
    EXPECT_EQ(desktopManual.rfind(".TH CORVALA-DESKTOP 1 ", 0), 0u) << desktopManual.substr(0, 80);
    for (const char* part : {".SH NAME\ncorvala\\-desktop \\- the Moon's phase", ".SH SYNOPSIS", ".SH DESCRIPTION",
                             ".SH \"OPTIONS\"", ".B \\-\\-corner", ".B \\-\\-settings\\-dir DIR"})
        EXPECT_NE(desktopManual.find(part), std::string::npos) << part << "\n" << desktopManual;
    EXPECT_EQ(desktopManual.find("COMMAND DETAILS"), std::string::npos);
    for (const char* phone : {"phone", "home screen", "widget host"})
        EXPECT_EQ(desktopManual.find(phone), std::string::npos) << phone;
}

// The manual page made from the usage texts: every paragraph a whole one
// (a line of text that ends in a colon is no heading), no quoting
// backticks, and nothing wider than the page at 80 and 120 columns.
TEST(HostInstallTest, TheManualPageKeepsItsParagraphsWholeAtEveryWidth)
{
    SettingsTest::ScratchDirectory scratch;
    const std::string page = scratch.file("corvala-widget.1");
    RunOptions shell;
    shell.executable = "sh";
    const RunResult made
        = runHost({std::string(CORVALA_SOURCE_DIR) + "/cmake/help-to-man.sh", CORVALA_HOST_EXE, "0", page}, shell);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string roff = SettingsTest::readFile(page);

    // The paragraphs of running text: from .PP to the next request.
    std::vector<std::string> paragraphs;
    std::istringstream lines(roff);
    bool inParagraph = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".", 0) == 0) {
            inParagraph = line == ".PP";
            if (inParagraph) paragraphs.emplace_back();
            continue;
        }
        if (inParagraph) paragraphs.back() += (paragraphs.back().empty() ? "" : " ") + line;
    }
    ASSERT_GT(paragraphs.size(), 30u);
    for (const std::string& paragraph : paragraphs) {
        if (paragraph.empty()) continue;
        EXPECT_NE(std::string(".:)!?").find(paragraph.back()), std::string::npos) << "ends mid-sentence: " << paragraph;
    }
    EXPECT_EQ(roff.find('`'), std::string::npos);

    if (system("command -v man > /dev/null") != 0) GTEST_SKIP() << "man is not installed";
    for (const int width : {80, 120}) {
        SCOPED_TRACE(width);
        const RunResult shown = HostTest::runCommand(
            {"man", "-l", page},
            {"MANWIDTH=" + std::to_string(width), "MANPAGER=cat", "PAGER=cat", "MAN_KEEP_FORMATTING="});
        ASSERT_EQ(shown.status, 0) << shown.err;
        EXPECT_NE(shown.out.find("COMMAND DETAILS"), std::string::npos);
        EXPECT_EQ(shown.out.find('`'), std::string::npos);
        std::istringstream text(shown.out);
        for (std::string line; std::getline(text, line);) {
            std::size_t columns = 0;
            for (const unsigned char c : line) columns += (c & 0xC0) != 0x80;
            EXPECT_LE(columns, static_cast<std::size_t>(width)) << line;
        }
    }
}

// The install rules take nothing from the build tree but the two programs,
// so that installing right after building them alone (as scripts/run does)
// works: the manual pages, the completion and the icons are made from them
// then.
TEST(HostInstallTest, InstallingNeedsNothingBuiltButThePrograms)
{
    const std::string rules = SettingsTest::readFile(std::string(CORVALA_BINARY_DIR) + "/host/cmake_install.cmake");
    ASSERT_FALSE(rules.empty());
    const std::string binary = std::string(CORVALA_BINARY_DIR) + "/";
    std::vector<std::string> taken;
    for (std::size_t at = rules.find("file(INSTALL"); at != std::string::npos;
         at = rules.find("file(INSTALL", at + 1)) {
        const std::string rule = rules.substr(at, rules.find(')', at) - at);
        for (std::size_t quote = rule.find("\"" + binary); quote != std::string::npos;
             quote = rule.find("\"" + binary, quote + 1))
            taken.push_back(rule.substr(quote + 1, rule.find('"', quote + 1) - quote - 1));
    }
    EXPECT_EQ(taken, (std::vector<std::string>{CORVALA_HOST_EXE, CORVALA_DESKTOP_EXE}));
}

// The options of a help text's "Options:" or global options section: each
// line that begins with two spaces and "--".
std::set<std::string> optionsIn(const std::string& help, const std::string& section)
{
    std::set<std::string> options;
    std::istringstream in(help);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(section, 0) == 0) {
            inside = true;
            continue;
        }
        if (inside && !line.empty() && line[0] != ' ') break;
        if (inside && line.rfind("  --", 0) == 0) {
            const std::string option = line.substr(2, line.find_first_of(" ,", 2) - 2);
            if (option != "--") options.insert(option);
        }
    }
    return options;
}

std::set<std::string> commandsIn(const std::string& help)
{
    std::set<std::string> commands;
    std::istringstream in(help);
    bool inCommands = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "Commands:") {
            inCommands = true;
            continue;
        }
        if (inCommands && line.empty()) break;
        if (inCommands && line.rfind("  ", 0) == 0 && line[2] != ' ')
            commands.insert(line.substr(2, line.find(' ', 2) - 2));
    }
    return commands;
}

// What bash offers for the words of a command line, the last one being
// completed, with the program's completion loaded (without
// bash-completion's helpers, which may be missing).
std::set<std::string> offered(const std::string& script, const std::vector<std::string>& words,
                              const std::vector<std::string>& environment = {})
{
    std::string line = "source \"$0\"; COMP_WORDS=(corvala-widget";
    for (const std::string& word : words) line += " '" + word + "'";
    line += "); COMP_CWORD=" + std::to_string(words.size()) + "; _corvala_widget; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const RunResult result = HostTest::runCommand({"bash", "--norc", "--noprofile", "-c", line, script}, environment);
    EXPECT_EQ(result.status, 0) << result.err;
    std::set<std::string> words_;
    std::istringstream in(result.out);
    for (std::string word; std::getline(in, word);)
        if (!word.empty()) words_.insert(word);
    return words_;
}

TEST(HostInstallTest, TheBashCompletionOffersWhatTheProgramTakes)
{
    SettingsTest::ScratchDirectory scratch;
    const std::string script = scratch.file("completion.bash");
    const RunResult made = runHost({"completion"});
    ASSERT_EQ(made.status, 0) << made.err;
    SettingsTest::writeFile(script, made.out);

    const RunResult help = runHost({"--help"});
    ASSERT_EQ(help.status, 0);
    const std::set<std::string> commands = commandsIn(help.out);
    ASSERT_TRUE(commands.count("update") && commands.count("completion")) << help.out;
    EXPECT_EQ(offered(script, {""}), commands);
    // After "help", the commands again, not options.
    EXPECT_EQ(offered(script, {"help", ""}), commands);
    EXPECT_EQ(offered(script, {"help", "se"}), (std::set<std::string>{"seasons", "set-hour-cycle", "set-location"}));

    // Each command's options and the global ones, as its help lists them.
    std::set<std::string> globals = optionsIn(help.out, "Global options");
    globals.insert("-h");
    for (const std::string& command : commands) {
        if (command == "help") continue;
        SCOPED_TRACE(command);
        const RunResult commandHelp = runHost({command, "--help"});
        ASSERT_EQ(commandHelp.status, 0);
        std::set<std::string> options = optionsIn(commandHelp.out, "Options:");
        options.insert(globals.begin(), globals.end());
        std::set<std::string> dashed;
        for (const std::string& option : offered(script, {command, "-"})) dashed.insert(option);
        EXPECT_EQ(dashed, options);
    }

    // Values: the words the program takes, its short text sizes among them.
    struct Row {
        std::vector<std::string> words;
        std::set<std::string> offered;
    };
    const Row rows[] = {
        {{"--text-size", "ax"}, {"ax1", "ax2", "ax3", "ax4", "ax5"}},
        {{"--text-size", "accessibility-extra-extra-"},
         {"accessibility-extra-extra-large", "accessibility-extra-extra-extra-large"}},
        {{"--style", ""}, {"auto", "light", "dark"}},
        {{"--style", "=", "d"}, {"dark"}},
        {{"--color", ""}, {"auto", "always", "never"}},
        {{"bar", "--format", ""}, {"waybar", "i3blocks", "text", "short"}},
        // The same option with other values in other commands.
        {{"next", "sunset", "--format", ""}, {"iso", "unix", "local"}},
        {{"events", "--format", ""}, {"text", "json", "ics"}},
        {{"--hour-cycle", ""}, {"12", "24"}},
        {{"bar", "--moon-phase", ""}, {"emoji", "name"}},
        {{"set-location", "--place", ""}, {}},
        // The operands: conditions, events (and the start of an altitude),
        // the hour cycles; after an option, its value still.
        {{"is", ""},
         {"day", "night", "twilight", "civil-twilight", "nautical-twilight", "astronomical-twilight", "golden-hour",
          "blue-hour", "moon-up"}},
        {{"is", "civil-twilight", "--json", "n"}, {"nautical-twilight", "night"}},
        {{"next", "sun"}, {"sunrise", "sunset"}},
        {{"next", "sunset", "civil-d"}, {"civil-dawn", "civil-dusk"}},
        {{"wait", "alt"}, {"altitude:"}},
        {{"wait", "evening-blue"}, {"evening-blue-hour-start", "evening-blue-hour-end"}},
        {{"set-hour-cycle", ""}, {"12", "24", "locale"}},
        {{"watch", "--notify-events", "golden-hour-s"}, {"golden-hour-start"}},
        {{"watch", "--notify-events", "sunset,civil-d"}, {"sunset,civil-dawn", "sunset,civil-dusk"}},
        {{"next", "--format", ""}, {"iso", "unix", "local"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.words.front() + " " + row.words.back());
        EXPECT_EQ(offered(script, row.words), row.offered);
    }
    // The locales ICU has, each one the program takes.
    const std::set<std::string> locales = offered(script, {"--locale", ""});
    for (const char* locale : {"de_DE", "en_US", "fr_FR", "ja_JP", "es_ES"})
        EXPECT_EQ(locales.count(locale), 1u) << locale;
    EXPECT_EQ(offered(script, {"bar", "--locale", "ja"}), (std::set<std::string>{"ja", "ja_JP"}));
    for (const std::string& locale : {*locales.begin(), *locales.rbegin()})
        EXPECT_EQ(runHost({"--locale", locale, "--version"}).status, 0) << locale;
    // Every event next names is offered.
    const RunResult nextHelp = runHost({"next", "--help"});
    const std::set<std::string> events = offered(script, {"next", ""});
    for (const std::string& event : events)
        if (!event.ends_with(":")) EXPECT_NE(nextHelp.out.find(event), std::string::npos) << event;
    EXPECT_GE(events.size(), 24u);

    // Every text size offered is one the program takes.
    for (const std::string& size : offered(script, {"--text-size", ""}))
        EXPECT_EQ(runHost({"--text-size", size, "--version"}).status, 0) << size;

    // Zones from the database the program reads: TZDIR's.
    SettingsTest::writeFile(scratch.file("tzdata.zi"),
                            "# version 2099z\nZ Europe/Kyiv 2 - EET\nL Europe/Kyiv Europe/Kiev\n"
                            "Z Mars/Olympus 0 - MST\n");
    EXPECT_EQ(offered(script, {"--time-zone", "Europe/K"}, {"TZDIR=" + scratch.path()}),
              (std::set<std::string>{"Europe/Kyiv", "Europe/Kiev"}));
    EXPECT_EQ(offered(script, {"--time-zone", "Mars/"}, {"TZDIR=" + scratch.path()}),
              (std::set<std::string>{"Mars/Olympus"}));
    const std::set<std::string> system = offered(script, {"--time-zone", "Europe/Be"}, {"TZDIR"});
    EXPECT_TRUE(system.count("Europe/Berlin") && system.count("Europe/Belgrade")) << system.size();
}

} // namespace
