// The clock's hours whatever the locale: --hour-cycle and the stored
// hour_cycle (set-hour-cycle), through ICU's hour-cycle keyword, so that
// the widget's lines, the bar, events and next agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/HostRunner.h"
#include "tests/host/WidgetCommandFixture.h"

namespace {

using HostTest::Json;
using HostTest::RunResult;

// Collects the sunset clock text that update, bar, events and next print under the same global
// options, then compares each one with a single expected beginning. What set-hour-cycle writes
// stays in the test's store for the commands run after it, so the order of runs matters. The
// second test sends refused arguments first and a valid value last, checking the stored key after
// each refusal.
class HostHourCycleTest : public HostTest::WidgetCommandFixture {
protected:
    // The Sunset as the widget's lines, the bar, events and next show it.
    std::vector<std::string> sunsetTexts(const std::vector<std::string>& globals)
    {
        // Global options go before the command's name. LANGUAGE=en keeps the "Sunset " label
        // searched for below in English, even when the locale is ja_JP.
        auto with = [&](std::vector<std::string> arguments) {
            std::vector<std::string> line = globals;
            line.insert(line.end(), arguments.begin(), arguments.end());
            return run(line, {"LANGUAGE=en"});
        };
        std::vector<std::string> texts;
        const RunResult update = with({"update", "--color", "never"});
        EXPECT_EQ(update.status, 0) << update.err;
        const std::size_t at = update.out.find("Sunset ");
        // The label is 7 characters long: in "Sunset 17:48" followed by a newline at 12, the text
        // starts at 7 and is 12 - 0 - 7 = 5 long. A missing label gives an empty text, which fails
        // the caller's comparison.
        texts.push_back(at == std::string::npos ? "" : update.out.substr(at + 7, update.out.find('\n', at) - at - 7));
        const RunResult bar = with({"bar", "--format", "text"});
        EXPECT_EQ(bar.status, 0) << bar.err;
        const std::size_t inBar = bar.out.find("Sunset ");
        // If no separator follows, find gives npos; less the small offsets it is still a huge
        // count, so substr takes the rest of the output.
        texts.push_back(inBar == std::string::npos ? ""
                                                   : bar.out.substr(inBar + 7, bar.out.find(" · ", inBar) - inBar - 7));
        const RunResult events = with({"events", "--json"});
        EXPECT_EQ(events.status, 0) << events.err;
        const Json day = Json::parse(events.out);
        for (const Json& event : day.at("sun").at("events"))
            if (event.at("type") == "set") texts.push_back(event.at("instant").at("local").get<std::string>());
        const RunResult next = with({"next", "sunset", "--json"});
        EXPECT_EQ(next.status, 0) << next.err;
        texts.push_back(Json::parse(next.out).at("at").at("local").get<std::string>());
        return texts;
    }
};

TEST_F(HostHourCycleTest, TheOptionAndTheStoredKeySetTheClockForEveryCommand)
{
    storeGreenwich("46");
    struct Row {
        const char* locale;
        const char* cycle;  // --hour-cycle, or null
        const char* stored; // set-hour-cycle, or null
        const char* sunset;
    };
    // The precise sunset 17:48:05, the widget's own 17:48 (the search).
    const Row rows[] = {
        {"en_US", nullptr, nullptr, "5:48\u202FPM"}, {"en_US", "24", nullptr, "17:48"},
        {"en_US", nullptr, "24", "17:48"},           {"en_US", "12", "24", "5:48\u202FPM"},
        {"de_DE", nullptr, nullptr, "17:48"},        {"de_DE", "12", nullptr, "5:48\u202FPM"},
        {"de_DE", nullptr, "12", "5:48\u202FPM"},    {"ja_JP", nullptr, nullptr, "17:48"},
        {"ja_JP", "12", nullptr, "午後5:48"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " --hour-cycle " + (row.cycle ? row.cycle : "-") + " stored "
                     + (row.stored ? row.stored : "-"));
        // Written for every row, because the store outlives a row: with the 12 of the last de_DE
        // row left in place, the plain ja_JP row would not show 17:48.
        const RunResult stored = run({"set-hour-cycle", row.stored ? row.stored : "locale"});
        ASSERT_EQ(stored.status, 0) << stored.err;
        std::vector<std::string> globals = {"--locale", row.locale};
        if (row.cycle) globals.insert(globals.end(), {"--hour-cycle", row.cycle});
        // Only the beginning must match, as a text may go on after the minutes.
        for (const std::string& text : sunsetTexts(globals)) EXPECT_EQ(text.rfind(row.sunset, 0), 0u) << text;
    }
}

TEST_F(HostHourCycleTest, BadValuesAreRefusedAndNothingIsStored)
{
    storeGreenwich();
    for (const auto& arguments : std::vector<std::vector<std::string>>{{"--hour-cycle", "13", "update"},
                                                                       {"--hour-cycle", "h23", "update"},
                                                                       {"set-hour-cycle"},
                                                                       {"set-hour-cycle", "11"},
                                                                       {"set-hour-cycle", "12", "24"}}) {
        const RunResult bad = run(arguments);
        EXPECT_EQ(bad.status, 64) << bad.err;
        // The last case begins with a valid 12, so this also demands that an extra operand stops
        // the write.
        EXPECT_TRUE(store().objectForKey("hour_cycle").isAbsent());
    }
    const RunResult stored = run({"set-hour-cycle", "24"});
    ASSERT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(stored.out.rfind("Clock times on 24 hours (hour_cycle in ", 0), 0u) << stored.out;
}

} // namespace
