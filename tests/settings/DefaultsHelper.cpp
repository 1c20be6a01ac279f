// A second process for the settings-store tests. Usage:
//   defaults_helper DIR SUITE set KEY INTEGER      store one integer
//   defaults_helper DIR SUITE settext KEY TEXT     store one text
//   defaults_helper DIR SUITE get KEY              print the stored value
//   defaults_helper DIR SUITE write PREFIX COUNT   PREFIX<i> = i, i < COUNT,
//                                                  one transaction each
//   defaults_helper DIR SUITE together COUNT       x, y and z = i for i < COUNT,
//                                                  one transaction for the three
//   defaults_helper DIR SUITE forever PREFIX BYTES PREFIX<i> = BYTES bytes of
//                                                  data, printing i after each
//                                                  commit, until killed
// Exit status 0 on success, 1 when a write failed (the store's error is
// printed on stderr), 2 on bad usage.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/UserDefaults.h"

using Platform::UserDefaults;
using Platform::Value;

namespace {

int failed(const UserDefaults& store)
{
    const auto error = store.error();
    std::fprintf(stderr, "%s\n", error ? error->text().c_str() : "write failed");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) return 2;
    UserDefaults::setSettingsDirectory(argv[1]);
    auto store = UserDefaults::initWithSuiteName(argv[2]);
    const std::string command = argv[3];
    if (command == "set" && argc == 6) {
        return store->setObject(Value::ofInteger(std::atoll(argv[5])), argv[4]) ? 0 : failed(*store);
    }
    if (command == "settext" && argc == 6) {
        return store->setObject(Value::ofText(argv[5]), argv[4]) ? 0 : failed(*store);
    }
    if (command == "get" && argc == 5) {
        std::printf("%s\n", store->objectForKey(argv[4]).debugDescription().c_str());
        return store->error() ? failed(*store) : 0;
    }
    if (command == "write" && argc == 6) {
        const long count = std::atol(argv[5]);
        for (long i = 0; i < count; ++i) {
            if (!store->setObject(Value::ofInteger(i), std::string(argv[4]) + std::to_string(i))) {
                return failed(*store);
            }
        }
        return 0;
    }
    if (command == "together" && argc == 5) {
        const long count = std::atol(argv[4]);
        for (long i = 0; i < count; ++i) {
            const Value v = Value::ofInteger(i);
            if (!store->setValuesForKeysWithDictionary({{"x", v}, {"y", v}, {"z", v}})) return failed(*store);
        }
        return 0;
    }
    if (command == "forever" && argc == 6) {
        const long bytes = std::atol(argv[5]);
        for (long i = 0;; ++i) {
            Platform::Data data(static_cast<std::size_t>(bytes), static_cast<std::uint8_t>(i));
            if (!store->setObject(Value::ofData(std::move(data)), std::string(argv[4]) + std::to_string(i))) {
                return failed(*store);
            }
            std::printf("%ld\n", i);
            std::fflush(stdout);
        }
    }
    return 2;
}
