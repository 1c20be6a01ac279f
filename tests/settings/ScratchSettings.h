// One scratch settings directory for every test of a program. The stores
// and registries live for the process, so the directory is set before the
// first store exists and kept until the program ends.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/UserDefaults.h"
#include "tests/platform/SettingsTestSupport.h"

namespace SettingsTest {

class ScratchSettings : public ::testing::Environment {
public:
    void SetUp() override
    {
        _directory = std::make_unique<ScratchDirectory>();
        Platform::UserDefaults::setSettingsDirectory(_directory->path());
    }
    void TearDown() override
    {
        Platform::UserDefaults::setSettingsDirectory("");
        _directory.reset();
    }
    const ScratchDirectory& directory() const { return *_directory; }

    // Registers the environment with GoogleTest, which owns it.
    static ScratchSettings* add()
    {
        return static_cast<ScratchSettings*>(::testing::AddGlobalTestEnvironment(new ScratchSettings));
    }

private:
    std::unique_ptr<ScratchDirectory> _directory;
};

} // namespace SettingsTest
