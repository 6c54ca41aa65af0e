// The rack scene's start-up against the scripted host, frame by frame: the device-list request
// with the supported models, the host's answer from the sample file, and calibration.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Debug.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/platform/AssetPath.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/data/LocalDB.hpp"
#include "rack/data/SupportedDeviceManager.hpp"
#include "rack/scene/RackScene.hpp"
#include "sim/ScriptedHost.hpp"

namespace {

using Halvorn::Sim::ScriptedHost;
using Halvorn::Sim::Transcript;
using Halvorn::VazizuvIR::AppManager;
using Halvorn::VazizuvIR::JSONSerializer;
using Halvorn::VazizuvIR::LocalDB;
using Halvorn::VazizuvIR::RackScene;
using Halvorn::VazizuvIR::SupportedDeviceManager;
using ::testing::ElementsAre;
using Kind = Transcript::Kind;

// An unreadable path gives an empty string instead of an error, so the caller has to check for
// that before comparing anything with the result.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RackDeviceListFlowTest : public ::testing::Test {
  protected:
    RackDeviceListFlowTest() {
        // Clears what an earlier test left in the shared state. The scene has to be registered
        // before the test loads it by name.
        AppManager::ResetSharedState();
        RackScene::Register();
    }
    ~RackDeviceListFlowTest() override { AppManager::ResetSharedState(); }

    Halvorn::engine::Player player;
    Transcript transcript;
    // Built from the two members above, so it must stay declared after them; it is also destroyed
    // before them.
    ScriptedHost host{player, transcript};
};

TEST_F(RackDeviceListFlowTest, DeviceListGoesUpWithTheModelsAndTheAnswerStartsCalibration) {
    const std::string samplePath = Halvorn::engine::AssetPath::Resolve("device_list_sample.json");
    const std::string sample = readFile(samplePath);
    ASSERT_FALSE(sample.empty()) << samplePath;
    std::string error;
    // From here on a device_list request is answered with the file's text at onSDNDataUpdate, so
    // this has to be in place before the scene runs.
    ASSERT_TRUE(host.AnswerFromFile("device_list", "onSDNDataUpdate", samplePath, error)) << error;

    // Starts before the scene loads, so warnings and errors during start-up count in the checks at
    // the end.
    Halvorn::engine::LogCapture cap;
    ASSERT_TRUE(Halvorn::engine::SceneManager::LoadScene(std::string(RackScene::Name)));
    host.Refresh();
    player.Step();  // start-up
    // The first step must not send the request yet; it belongs to the second.
    EXPECT_EQ(host.requestCount("device_list"), 0);
    player.Step();  // FetchingDeviceList: the request; the answer is queued for the next frame
    EXPECT_EQ(host.requestCount("device_list"), 1);
    EXPECT_EQ(AppManager::CurrentAppState(), AppManager::AppState::FetchingDeviceList);
    player.Step();  // the answer arrives, is indexed, and the app manager goes on
    EXPECT_EQ(AppManager::CurrentAppState(), AppManager::AppState::Calibration_CountFeaturePoints);

    // Log entries are left out, so the exact list below does not depend on what is logged. Each
    // remaining entry becomes its label and text, such as "module -> host: device_list".
    std::vector<std::string> flow;
    for (const auto& e : transcript.entries())
        if (e.kind != Kind::Log)
            flow.push_back(std::string(Transcript::KindLabel(e.kind)) + ": " + e.text);
    EXPECT_THAT(flow,
                ElementsAre("scene: VazizuvIRScene loaded", "state: None -> FetchingDeviceList",
                            "module -> host: device_list",
                            "host -> module: NativeComManager.onSDNDataUpdate",
                            "module -> host: show_trackers",
                            "state: FetchingDeviceList -> Calibration_CountFeaturePoints",
                            "module -> host: spatial_record"));

    // The request carries the mounted supported-model list, the answer the file as it is.
    const auto& entries = transcript.entries();
    // Takes the first request to the host, which the flow above shows to be device_list;
    // show_trackers and spatial_record come later. Payloads are not part of the flow text, so they
    // are checked here.
    const auto request = std::find_if(entries.begin(), entries.end(),
                                      [](const auto& e) { return e.kind == Kind::ToHost; });
    ASSERT_NE(request, entries.end());
    ASSERT_NE(SupportedDeviceManager::Instance(), nullptr);
    EXPECT_EQ(request->payload, SupportedDeviceManager::Instance()->deviceFilterJson);
    std::optional<std::vector<std::string>> models;
    // A request without a payload becomes an empty string here, so the optional is never read
    // while empty.
    ASSERT_TRUE(JSONSerializer::Deserialize(request->payload.value_or(""), models));
    EXPECT_EQ(models->size(), 26u);
    // The first message to the module is the device-list answer, and its payload must equal the
    // file byte for byte.
    const auto answer = std::find_if(entries.begin(), entries.end(),
                                     [](const auto& e) { return e.kind == Kind::ToModule; });
    ASSERT_NE(answer, entries.end());
    EXPECT_EQ(answer->payload, sample);

    // Indexed: every device of the sample with a MAC, in list order.
    std::optional<Halvorn::VazizuvIR::DeviceList> parsed;
    // The expected list comes from the same sample text, so changing the sample file needs no
    // change here.
    ASSERT_TRUE(JSONSerializer::parseDevices(sample, parsed));
    std::vector<std::string> expectedMacs;
    // List entries can be null and devices can lack a MAC. Both are skipped, and the MAC is read
    // only after IsInitiated has passed.
    for (const auto& d : *parsed)
        if (d && d->IsInitiated()) expectedMacs.emplace_back(*d->mac);
    // Without this, two empty lists would compare as equal and prove nothing.
    ASSERT_FALSE(expectedMacs.empty());
    ASSERT_NE(LocalDB::Instance(), nullptr);
    std::vector<std::string> macs;
    for (const auto& d : LocalDB::Instance()->DetectedDevices()) macs.emplace_back(*d->mac);
    // Compares order as well as content, so a reordered index fails too.
    EXPECT_EQ(macs, expectedMacs);
    EXPECT_TRUE(
        cap.contains(fmt::format("---- Detected device length: {0} ----", expectedMacs.size())));
    EXPECT_EQ(cap.count(Halvorn::engine::LogLevel::Warning), 0u);
    EXPECT_EQ(cap.count(Halvorn::engine::LogLevel::Error), 0u);

    // Nothing more is asked for while calibration runs.
    player.StepFrames(600);
    // Still the single request of the second step, after 603 frames in all: three single steps and
    // these 600.
    EXPECT_EQ(host.requestCount("device_list"), 1);
}

}  // namespace
