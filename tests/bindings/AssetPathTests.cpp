// The module's asset folder, set by the host through the C interface.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bindings/halvorn_ar.h"
#include "engine/platform/AssetPath.hpp"

namespace {

struct Recorder {
    std::vector<std::pair<std::string, std::string>> requests;
    std::vector<std::string> errors;
    static void Receive(void* self, const char* name, const char* payload) {
        static_cast<Recorder*>(self)->requests.emplace_back(name, payload);
    }
    static void Log(void* self, halvorn_log_level level, const char* text) {
        if (level == HALVORN_LOG_ERROR) static_cast<Recorder*>(self)->errors.emplace_back(text);
    }
};

// Loads the rack scene and runs it until it asks for the device list; the request's payload.
std::string deviceListPayload(halvorn_module* module, Recorder& host) {
    EXPECT_EQ(halvorn_load_scene(module, "VazizuvIRScene"), HALVORN_OK);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(halvorn_step(module, 1.0f / 60.0f), HALVORN_OK);
    for (const auto& [name, payload] : host.requests)
        if (name == "device_list") return payload;
    return "<no request>";
}

TEST(AssetPath, FolderSetByTheHostIsWhereTheModelCatalogueIsRead) {
    // The test runner sets HALVORN_ASSETS; without it the source tree's assets/ is the default.
    const char* env = std::getenv("HALVORN_ASSETS");
    const std::string defaultFolder =
        env && *env ? std::string(env) : std::string(HALVORN_SOURCE_DIR "/assets");
    EXPECT_EQ(Halvorn::engine::AssetPath::Get(), defaultFolder);
    EXPECT_EQ(Halvorn::engine::AssetPath::Resolve("supported_devices.json"),
              defaultFolder + "/supported_devices.json");

    halvorn_module* module = halvorn_create();
    ASSERT_NE(module, nullptr);
    Recorder host;
    halvorn_set_upstream_callback(module, &Recorder::Receive, &host);
    halvorn_set_log_callback(module, &Recorder::Log, &host);
    EXPECT_EQ(halvorn_set_asset_path(nullptr, "/x"), HALVORN_INVALID_ARGUMENT);

    // A folder without the catalogue is refused, with a clear error; the folder stays.
    for (const char* folder : {"/nonexistent/halvorn-assets/", HALVORN_BINARY_DIR}) {
        host.errors.clear();
        EXPECT_EQ(halvorn_set_asset_path(module, folder), HALVORN_INVALID_ARGUMENT) << folder;
        EXPECT_EQ(Halvorn::engine::AssetPath::Get(), defaultFolder);
        ASSERT_EQ(host.errors.size(), 1u);
        EXPECT_EQ(host.errors[0], std::string("halvorn_set_asset_path: ") + folder +
                                      " holds no supported_devices.json; the asset folder is "
                                      "unchanged");
    }

    // A folder whose catalogue cannot be read: taken, and no model is supported.
    const std::filesystem::path broken =
        std::filesystem::path(HALVORN_BINARY_DIR) / "asset-path-test-broken";
    std::filesystem::create_directories(broken);
    std::ofstream(broken / "supported_devices.json") << "{not json";
    host.errors.clear();
    ASSERT_EQ(halvorn_set_asset_path(module, broken.c_str()), HALVORN_OK);
    EXPECT_EQ(Halvorn::engine::AssetPath::Get(), broken.string());
    EXPECT_EQ(deviceListPayload(module, host), "[]");
    ASSERT_FALSE(host.errors.empty());
    EXPECT_EQ(
        host.errors[0].rfind(
            "SupportedDevices asset " + broken.string() + "/supported_devices.json is broken", 0),
        0u)
        << host.errors[0];

    // Back to the default: the catalogue of the repository.
    host.requests.clear();
    ASSERT_EQ(halvorn_set_asset_path(module, nullptr), HALVORN_OK);
    EXPECT_EQ(Halvorn::engine::AssetPath::Get(), defaultFolder);
    const std::string payload = deviceListPayload(module, host);
    EXPECT_EQ(payload.front(), '[');
    EXPECT_NE(payload, "[]");

    // The setting ends with the module.
    halvorn_set_asset_path(module, broken.c_str());
    halvorn_destroy(module);
    EXPECT_EQ(Halvorn::engine::AssetPath::Override(), "");
}

}  // namespace
