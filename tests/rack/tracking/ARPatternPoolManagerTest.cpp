#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Random.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/app/NativeComManager.hpp"
#include "rack/data/DeviceDataProcessor.hpp"
#include "rack/data/LocalDB.hpp"
#include "rack/data/TrackerSeeds.hpp"
#include "rack/tracking/ARPatternPoolManager.hpp"
#include "tests/common/HostRecorder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Halvorn::VazizuvIR {
namespace {

using Halvorn::engine::LogCapture;
using Halvorn::engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kLegacyWarning =
    "No enough legacy pattern to support current rack configuration. Please consider to upgrade "
    "Firmware of your Ferrox devices.";

// A device list of n devices with MACs in upper and lower case, as the controller sends them.
std::string deviceList(int n) {
    std::string json = "[";
    for (int i = 0; i < n; ++i)
        json += fmt::format(R"({}{{"_id":"id-{}","mac":"F0:9f:C2:00:00:{:02X}","name":"sw {}"}})",
                            i ? "," : "", i, i, i);
    return json + "]";
}

// A prebuilt library of `count` entries (names only; the pool manager counts them).
std::shared_ptr<const Halvorn::engine::ReferenceImageLibrary> libraryOf(int count) {
    std::vector<Halvorn::engine::ReferenceImage> images(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        images[static_cast<size_t>(i)].name = fmt::format("tr-{:02d}", i);
    return std::make_shared<Halvorn::engine::ReferenceImageLibrary>("Legacy", std::move(images));
}

// The bridge, LocalDB and the pool manager in a player, with a recording host.
class ARPatternPoolManagerTest : public ::testing::Test {
  protected:
    ARPatternPoolManagerTest() {
        AppManager::ResetSharedState();
        Halvorn::engine::GameObject* object = Halvorn::engine::GameObject::Create("Rack");
        object->AddComponent<NativeComManager>();
        object->AddComponent<LocalDB>();
        pool = object->AddComponent<ARPatternPoolManager>();
        pool->referenceLibrary = libraryOf(20);
        player.Step();
    }
    ~ARPatternPoolManagerTest() override { AppManager::ResetSharedState(); }

    DeviceDataProcessor& processor() {
        return AppManager::DataProcessorManager().deviceDataProcessor;
    }
    DeviceList load(int devices) {
        processor().parseDevices(deviceList(devices));
        return processor().DetectedDevices();
    }
    std::vector<halvorn_test::UpstreamCall> pairingCalls() const {
        std::vector<halvorn_test::UpstreamCall> out;
        for (const auto& call : host.calls)
            if (call.name == "tracker_mac_pair") out.push_back(call);
        return out;
    }

    Halvorn::engine::Player player;
    halvorn_test::HostRecorder host;
    ARPatternPoolManager* pool = nullptr;
};

TEST_F(ARPatternPoolManagerTest, SendsTheRacksPairingAsOneCompactObject) {
    EXPECT_EQ(pool->legacyPatternCount, 20);  // counted at start
    Halvorn::engine::Random::InitState(7);
    const DeviceList devices = load(3);
    LogCapture log;
    pool->prepareMacTrackerPair(devices);

    const auto calls = pairingCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, "com.qz.ar.ArPlexaBridge");
    EXPECT_EQ(calls[0].methodName, "receive");

    // The pairing kept by the index: three distinct seeds among tr-00..tr-02, the MACs as given.
    ASSERT_TRUE(processor().trackerMacPair.has_value());
    const auto& pairs = *processor().trackerMacPair;
    std::set<std::string> seeds, macs;
    for (const auto& [seed, mac] : pairs) {
        seeds.insert(seed);
        macs.insert(mac);
    }
    EXPECT_EQ(seeds, (std::set<std::string>{"tr-00", "tr-01", "tr-02"}));
    EXPECT_EQ(macs, (std::set<std::string>{"F0:9f:C2:00:00:00", "F0:9f:C2:00:00:01",
                                           "F0:9f:C2:00:00:02"}));

    // Byte for byte: {"<patched seed>":"<mac>",...} with no white space. Member order is not part
    // of the format, so the expected text follows the sent order of the patched seeds.
    std::map<std::string, std::string> patched;
    for (const auto& [seed, mac] : pairs)
        patched[TrackerSeeds::ObtainPatchedTrackerSeed(seed)] = mac;
    std::string expected = "{";
    for (const auto& [key, mac] : patched)
        expected += fmt::format(R"({}"{}":"{}")", expected.size() > 1 ? "," : "", key, mac);
    expected += "}";
    EXPECT_EQ(calls[0].payload, expected);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(calls[0].payload.find(TrackerSeeds::SeedPool[static_cast<size_t>(i)]),
                  std::string::npos);

    EXPECT_THAT(log.texts(LogLevel::Log),
                ElementsAre("prepareMacTrackerPair 3",
                            "---- Sending upstream: tracker_mac_pair ----", expected));
    EXPECT_THAT(log.texts(LogLevel::Warning), IsEmpty());
}

TEST_F(ARPatternPoolManagerTest, AnEmptyRackSendsNothing) {
    load(0);
    LogCapture log;
    pool->prepareMacTrackerPair({});
    EXPECT_THAT(pairingCalls(), IsEmpty());
    EXPECT_THAT(log.texts(LogLevel::Error), ElementsAre("Getting 0 devices from device list."));
    EXPECT_FALSE(processor().trackerMacPair.has_value());
}

TEST_F(ARPatternPoolManagerTest, LegacyWarningAndPairsByRackSize) {
    struct Case {
        int libraryImages;
        int devices;
        size_t legacyWarnings;
        size_t members;
        size_t poolErrors;  // "trackerNum larger than SeedPool bounds"
    };
    const Case cases[] = {
        {10, 12, 1, 12, 0},
        {20, 20, 0, 20, 0},
        // Numbers from 20 on have no patched seed: the first keys the empty string, the rest go.
        {20, 22, 1, 21, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} images, {} devices", c.libraryImages, c.devices));
        host.calls.clear();
        pool->referenceLibrary = libraryOf(c.libraryImages);
        const DeviceList devices = load(c.devices);
        LogCapture log;
        pool->prepareMacTrackerPair(devices);
        EXPECT_EQ(pool->legacyPatternCount, c.libraryImages);
        EXPECT_EQ(log.count(kLegacyWarning), c.legacyWarnings);
        EXPECT_EQ(log.count("trackerNum larger than SeedPool bounds"), c.poolErrors);

        const auto calls = pairingCalls();
        ASSERT_EQ(calls.size(), 1u);
        const std::string& payload = calls[0].payload;
        // Every member is "key":"value": one '":"' each (the MACs' colons stand between digits).
        size_t members = 0;
        for (size_t at = payload.find(R"(":")"); at != std::string::npos;
             at = payload.find(R"(":")", at + 1))
            ++members;
        EXPECT_EQ(members, c.members);
        for (int i = 0; i < std::min(c.devices, 20); ++i)
            EXPECT_NE(payload.find(TrackerSeeds::SeedPool[static_cast<size_t>(i)]),
                      std::string::npos);
        EXPECT_EQ(payload.find(R"("":")") != std::string::npos, c.devices > 20);
    }
}

TEST_F(ARPatternPoolManagerTest, WithoutADeviceIndexTheRequestGoesOutWithoutPayload) {
    // Devices handed in, but the index never received a device list.
    processor().parseDevices(deviceList(2));
    const DeviceList devices = processor().DetectedDevices();
    processor().detectedDevices.reset();
    pool->prepareMacTrackerPair(devices);
    const auto calls = pairingCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].payload, "");
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
