// The library's version and the host application's version through the C interface.

#include <gtest/gtest.h>

#include <string>

#include "bindings/halvorn_ar.h"
#include "engine/core/DeveloperConsole.hpp"

namespace {

// The console's answer to "version" in the loaded rack scene.
std::string consoleVersion(halvorn_module* module) {
    EXPECT_EQ(halvorn_step(module, 1.0f / 60.0f), HALVORN_OK);
    Halvorn::engine::DeveloperConsole::ClearLines();
    EXPECT_TRUE(Halvorn::engine::DeveloperConsole::Execute("version"));
    const auto lines = Halvorn::engine::DeveloperConsole::lines();
    return lines.empty() ? "<nothing>" : lines.back().text;
}

TEST(Version, TheMacrosTheFunctionAndTheConsoleAgree) {
    const std::string library = std::to_string(HALVORN_VERSION_MAJOR) + "." +
                                std::to_string(HALVORN_VERSION_MINOR) + "." +
                                std::to_string(HALVORN_VERSION_PATCH);
    EXPECT_EQ(halvorn_version(), library);

    halvorn_module* module = halvorn_create();
    ASSERT_NE(module, nullptr);
    halvorn_set_log_callback(
        module, [](void*, halvorn_log_level, const char*) {}, nullptr);
    ASSERT_EQ(halvorn_load_scene(module, "VazizuvIRScene"), HALVORN_OK);
    // Without an app version the console prints the library's.
    EXPECT_EQ(consoleVersion(module), "version: " + library);

    ASSERT_EQ(halvorn_set_app_version(module, "4.2.1 (build 77)"), HALVORN_OK);
    EXPECT_EQ(consoleVersion(module), "version: 4.2.1 (build 77)");
    // A scene reload keeps it.
    ASSERT_EQ(halvorn_load_scene(module, "VazizuvIRScene"), HALVORN_OK);
    EXPECT_EQ(consoleVersion(module), "version: 4.2.1 (build 77)");

    for (const char* reset : {static_cast<const char*>(nullptr), ""}) {
        halvorn_set_app_version(module, "9.9");
        ASSERT_EQ(halvorn_set_app_version(module, reset), HALVORN_OK);
        EXPECT_EQ(consoleVersion(module), "version: " + library);
    }
    EXPECT_EQ(halvorn_set_app_version(nullptr, "1.0"), HALVORN_INVALID_ARGUMENT);
    halvorn_destroy(module);
}

}  // namespace
