// The stored rack layout in the composed rack scene: fetching it as calibration starts, the new
// rack and resume roads where the answer and the end of calibration meet, corrupted answers,
// finishing and uploading a set-up, placing a stored rack from one scan, and deletion.
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/ARPointCloud.hpp"
#include "engine/platform/FeaturePoints.hpp"
#include "engine/platform/SceneFeaturePoints.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/data/LocalDB.hpp"
#include "rack/data/TrackerSeeds.hpp"
#include "rack/hud/TransitionUIManager.hpp"
#include "rack/overlay/DeviceUIManager.hpp"
#include "rack/spatial/ARRack.hpp"
#include "rack/spatial/CalibrationManager.hpp"
#include "rack/spatial/SpatialRecordManager.hpp"
#include "rack/tracking/TrackedImageSpawner.hpp"
#include "tests/rack/app/RackSceneFixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Halvorn::engine::Quaternion;
using Halvorn::engine::Vector3;
using Halvorn::VazizuvIR::ARRack;
using Halvorn::VazizuvIR::CalibrationManager;
using Halvorn::VazizuvIR::DeviceUIManager;
using Halvorn::VazizuvIR::JSONSerializer;
using Halvorn::VazizuvIR::SpatialRecord_WithSeed;
using Halvorn::VazizuvIR::SpatialRecordManager;
using Halvorn::VazizuvIR::TrackedImageSpawner;
using Halvorn::VazizuvIR::TrackerSeeds;
using Halvorn::VazizuvIR::TransitionUIManager;
using ::testing::ElementsAre;

// The template the placement tests hand to the manager: an object with only a DeviceUIManager on
// it, enough to be filled with a device and registered with the rack.
const Halvorn::engine::Template kPanelTemplate{
    "Device Panel",
    [](Halvorn::engine::GameObject& root) { root.AddComponent<DeviceUIManager>(); }};

// The device list the host sends. The models X1 to X4 are not supported, so filling a panel logs a
// line with its model, and the tests count those lines to see how often each panel was filled.
const std::string kDevices = R"([{"_id":"a","mac":"AA:01","name":"Switch A","model":"X1"},)"
                             R"({"_id":"b","mac":"AA:02","name":"Switch B","model":"X2"},)"
                             R"({"_id":"c","mac":"AA:03","name":"Switch C","model":"X3"},)"
                             R"({"_id":"d","mac":"AA:04","name":"Switch D","model":"X4"}])";

// A stored record of the four devices with the patched seeds of tr-00 to tr-03 (top first).
std::string storedRecord(const std::vector<std::string>& macs = {"AA:01", "AA:02", "AA:03",
                                                                 "AA:04"}) {
    // Device i gets pool entry i and a height of -0.18 * i, so the third sits at -0.36 below the
    // top one. The list of MACs must not be longer than the seed pool.
    std::string devices;
    for (size_t i = 0; i < macs.size(); ++i) {
        if (i) devices += ",";
        devices += R"({"mac":")" + macs[i] + R"(","tracker_seed":")" +
                   std::string(TrackerSeeds::SeedPool[i]) + R"(","position":{"x":0.0,"y":)" +
                   std::to_string(-0.18 * static_cast<double>(i)) + R"(,"z":0.0}})";
    }
    return R"({"name":"AR_SR_202403050708091234","devices":[)" + devices + "]}";
}

// Drives the real rack scene through messages from the host and frame steps. A test usually enters
// calibration, then sends the answer and completes calibration in the order it wants to examine.
struct SpatialRecordManagerTest : halvorn_test::RackSceneTest {
    using Manager = SpatialRecordManager;

    SpatialRecordManagerTest() : install(std::make_shared<Halvorn::engine::SceneFeaturePoints>()) {}
    // The event is static and outlives the test, so handlers left on it would still be called by
    // later tests. Clearing here also covers a test that stops early.
    ~SpatialRecordManagerTest() override { Manager::setAutoDeviceToggle.Clear(); }

    // Looks the instance up on each call, because a scene reload replaces the manager. Don't hold
    // the reference across startCalibration or a reset.
    static Manager& manager() { return *Manager::Instance(); }

    // A fresh rack scene that has the device list and has entered calibration.
    void startCalibration(const std::string& devices = kDevices) {
        // This loads the scene anew each time, so calling it twice in a test is a reload. The app
        // only enters calibration once the device list has arrived and a frame has passed. A
        // failed ASSERT in this helper returns from the helper, not from the test.
        loadAndStart();
        ASSERT_TRUE(send("onSDNDataUpdate", devices));
        player.Step();
        ASSERT_EQ(AppManager::CurrentAppState(), AppState::Calibration_CountFeaturePoints);
        ASSERT_NE(Manager::Instance(), nullptr);
    }
    // World tracking finds plenty of feature points; steps until calibration completes.
    void completeCalibration() {
        // Calibration counts feature points, and these come from a point cloud in the scene. The
        // 500 points all sit at the same place; the count is what matters here.
        auto* cloud = Halvorn::engine::GameObject::Create("Point Cloud")
                          ->AddComponent<Halvorn::engine::ARPointCloud>();
        cloud->SetPositions(std::vector<Vector3>(500));
        // The limit makes a calibration that never completes fail instead of hanging. 600 frames
        // are 10 seconds at 60 frames per second.
        for (int i = 0; i < 600 && !CalibrationManager::Instance()->calibrated; ++i) player.Step();
        ASSERT_TRUE(CalibrationManager::Instance()->calibrated);
    }
    // Calibration complete and handed over.
    void completeCalibrationAndHandOver() {
        completeCalibration();
        // The app leaves calibration some time after it completes. The extra 0.1 s carries the
        // test past that moment, so what follows sees the state after the hand-over.
        player.RunFor(CalibrationManager::HandOverDelay + 0.1);
    }
    // Delivers the stored layout the way the host does, through the bridge. The effects that need
    // no frame are visible as soon as this returns.
    void answer(const std::string& json) { ASSERT_TRUE(send("onSpatialRecordUpdate", json)); }
    // Picks the calls with one name, in the order they were made. The result is a copy and stays
    // valid after host.calls is cleared.
    std::vector<halvorn_test::UpstreamCall> callsOf(const std::string& name) const {
        std::vector<halvorn_test::UpstreamCall> out;
        for (const auto& c : host.calls)
            if (c.name == name) out.push_back(c);
        return out;
    }
    // The transition canvas of the HUD, for the messages the manager shows.
    // The rack scene brings its own transition canvas; a bare scene gets one here.
    TransitionUIManager& addTransitionCanvas() {
        // Hidden first in either branch, so a test that finds a panel showing knows the manager
        // opened it.
        if (TransitionUIManager* existing = TransitionUIManager::Instance()) {
            existing->hideCanvas();
            return *existing;
        }
        auto* canvas = Halvorn::engine::GameObject::Create("Transition");
        auto* transition = canvas->AddComponent<TransitionUIManager>();
        transition->transitionCanvas = canvas;
        transition->transitionPanel =
            Halvorn::engine::GameObject::Create("Panel", &canvas->transform());
        transition->actionPanel =
            Halvorn::engine::GameObject::Create("Action", &canvas->transform());
        transition->hideCanvas();
        return *transition;
    }
    // Searches the whole scene, so a second panel for the same device raises the count.
    static std::vector<DeviceUIManager*> panels() {
        return Halvorn::engine::GameObject::FindObjectsOfType<DeviceUIManager>();
    }

    // Lives as long as the fixture and so spans all scene loads of a test.
    Halvorn::engine::ScopedBackend<Halvorn::engine::FeaturePoints> install;
};

// The answer comes while calibration is still running, so the pairing is sent at once but the
// switch to scanning is only queued until the hand-over.
TEST_F(SpatialRecordManagerTest, NewRackAnswerDuringCalibrationPairsAndSwitchesAfterTheDelay) {
    // Empty text, a record without devices: both start a new rack.
    for (const char* text : {"", "{}", R"({"name":"x","devices":[]})"}) {
        SCOPED_TRACE(text);
        startCalibration();
        // The stored layout is asked for once, as calibration starts.
        ASSERT_EQ(callsOf("spatial_record").size(), 1u);
        EXPECT_EQ(callsOf("spatial_record")[0].payload, "");
        // Forgets the fetch, so the check further down sees just what the answer caused.
        host.calls.clear();

        std::vector<bool> toggles;
        // The handler captures nothing and reaches the list of this pass through a static pointer.
        // The pointer must be set before the answer is sent, and the handler is removed at the end
        // of the pass, before the list goes away.
        static std::vector<bool>* seen;
        seen = &toggles;
        Manager::setAutoDeviceToggle.Subscribe([](bool value) { seen->push_back(value); });
        Halvorn::engine::LogCapture log;
        answer(text);
        EXPECT_TRUE(log.contains(Halvorn::engine::LogLevel::Warning,
                                 "Respond spatial record is empty! need to go with setup flow!"));
        EXPECT_TRUE(manager().setupFlow);
        // Fires once, with false: a new rack turns the automatic device toggle off.
        EXPECT_THAT(toggles, ElementsAre(false));
        // Every device gets a tracker number, and the host is told.
        ASSERT_EQ(host.names(), std::vector<std::string>{"tracker_mac_pair"});
        // One call carries the pairs of all four devices, so every MAC is looked for in the same
        // payload.
        for (const char* mac : {"AA:01", "AA:02", "AA:03", "AA:04"})
            EXPECT_NE(host.calls[0].payload.find(mac), std::string::npos) << mac;
        // The queued step is kept as a pointer to a member function, which is null when nothing
        // waits.
        EXPECT_EQ(manager().scanPatternAction, &Manager::SwitchScanPattern_NewRecord);

        completeCalibration();
        // Two runs bracket the delay: nothing has switched 1.5 s after calibration completes, and
        // by 1.7 s it has.
        player.RunFor(1.5);
        EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_CountFeaturePoints);
        player.RunFor(0.2);
        EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_ScanPattern_NewRack);
        ASSERT_NE(manager().WorkingRecord(), nullptr);
        // The name is the fixed prefix and 18 digits, made when the working session is created.
        EXPECT_THAT(manager().WorkingRecord()->name.value_or(""),
                    ::testing::MatchesRegex("AR_SR_[0-9]{18}"));
        EXPECT_FALSE(manager().HasAnyWorkingRecordDevices());
        // Both the queued step and the wait flag are cleared by the switch, so a later answer
        // finds nothing left to run.
        EXPECT_EQ(manager().scanPatternAction, nullptr);
        EXPECT_FALSE(manager().waitForSpatialRecordUpdate);
        Manager::setAutoDeviceToggle.Clear();
    }
}

// Scanning needs two things, the host's answer and the end of calibration, and they can arrive in
// either order. Both kinds of answer are run in both orders and have to end in the same state.
TEST_F(SpatialRecordManagerTest, AnswerAndEndOfCalibrationMeetWhicheverComesSecond) {
    struct Case {
        std::string name;
        std::string answer;
        bool answerFirst;
        AppState scanning;
    };
    const Case cases[] = {
        {"new rack, answer first", "", true, AppState::Calibration_ScanPattern_NewRack},
        {"new rack, answer last", "", false, AppState::Calibration_ScanPattern_NewRack},
        {"stored rack, answer first", storedRecord(), true,
         AppState::Calibration_ScanPatternReturn_ExistingRack},
        {"stored rack, answer last", storedRecord(), false,
         AppState::Calibration_ScanPatternReturn_ExistingRack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loaded and working records outlive the scene, so without this a stored rack of one
        // case would still be there in the next.
        AppManager::ResetSharedState();
        startCalibration();
        host.calls.clear();
        if (c.answerFirst) {
            // Answer first: the step is queued and runs with the hand-over delay.
            answer(c.answer);
            completeCalibration();
            player.RunFor(1.5);
            EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_CountFeaturePoints);
            player.RunFor(0.2);
        } else {
            // Answer last: the hand-over finds no queued step and sets the wait flag instead, so
            // the answer itself makes the switch, with no frame in between.
            completeCalibrationAndHandOver();
            EXPECT_TRUE(manager().waitForSpatialRecordUpdate);
            EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_CountFeaturePoints);
            answer(c.answer);  // switches at once
        }
        EXPECT_EQ(AppManager::CurrentAppState(), c.scanning);

        // A stored rack already has its trackers, so no new pairs are sent and no working record
        // is opened. A new rack does both.
        const bool stored = c.scanning == AppState::Calibration_ScanPatternReturn_ExistingRack;
        EXPECT_EQ(manager().setupFlow, !stored);
        EXPECT_EQ(callsOf("tracker_mac_pair").size(), stored ? 0u : 1u);
        if (stored) {
            // Loaded with the seeds turned back into tracker seeds.
            std::vector<std::string> seeds;
            for (const auto& item : manager().LoadedDevices())
                seeds.push_back(item->tracker_seed.value_or(""));
            EXPECT_THAT(seeds, ElementsAre("tr-00", "tr-01", "tr-02", "tr-03"));
            EXPECT_EQ(manager().WorkingRecord(), nullptr);
        }
    }
}

// Sends answers before, during and after calibration. Only the one that belongs to the fetch made
// as calibration starts may move the app on.
TEST_F(SpatialRecordManagerTest, AnswersOutsideCalibrationSwitchNothing) {
    loadAndStart();
    ASSERT_EQ(AppManager::CurrentAppState(), AppState::FetchingDeviceList);
    // Before calibration: loaded, but nothing is queued.
    answer(storedRecord());
    EXPECT_TRUE(manager().HasLoadedRecord());
    EXPECT_EQ(manager().scanPatternAction, nullptr);
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::FetchingDeviceList);

    ASSERT_TRUE(send("onSDNDataUpdate", kDevices));
    player.Step();
    // A record that is already loaded does not save the fetch; the host is still asked once.
    ASSERT_EQ(callsOf("spatial_record").size(), 1u);
    // Calibration ends: the switch waits for the answer to this fetch.
    completeCalibrationAndHandOver();
    // The record from before calibration is still loaded here, yet it does not count as the
    // answer, so the app keeps waiting.
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_CountFeaturePoints);
    answer(storedRecord());
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_ScanPatternReturn_ExistingRack);

    // Once scanning, a further answer neither switches again nor starts a set-up over it.
    answer(storedRecord());
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_ScanPatternReturn_ExistingRack);
    host.calls.clear();
    // An empty answer would normally open a new set-up. While an existing rack is being scanned it
    // must leave the state alone and create no working record.
    answer("");
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_ScanPatternReturn_ExistingRack);
    EXPECT_EQ(manager().WorkingRecord(), nullptr);
}

TEST_F(SpatialRecordManagerTest, CorruptedAnswerAsksToConfirmAndSwitchesNothing) {
    // Valid JSON that fails later than the others: the device has a MAC and a position but no
    // seed.
    const std::string noSeed =
        R"({"name":"r","devices":[{"mac":"AA:01","position":{"x":0,"y":0,"z":0}}]})";
    // Four ways to be corrupted: text that cannot be parsed, two that parse to no record, and a
    // record that is refused. All have to be handled alike, and none may be taken for an empty
    // answer, which would start a new rack over a stored one.
    for (const std::string& text : std::vector<std::string>{"not json", "null", "[]", noSeed}) {
        SCOPED_TRACE(text);
        AppManager::ResetSharedState();
        startCalibration();
        TransitionUIManager& transition = addTransitionCanvas();
        host.calls.clear();
        Halvorn::engine::LogCapture log;
        answer(text);
        // The log repeats the answer as received, so the bad text can be found there.
        EXPECT_TRUE(log.contains("Spatial record corrupted " + text));
        // The panel that asks the user for an action is up, and the plain progress panel is not.
        EXPECT_TRUE(transition.actionPanel->activeInHierarchy());
        EXPECT_FALSE(transition.transitionPanel->activeSelf());
        // Calibration now ends as well, but with no usable answer the app stays where it is, sends
        // no pairs and opens no set-up.
        completeCalibrationAndHandOver();
        EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_CountFeaturePoints);
        EXPECT_TRUE(host.calls.empty());
        EXPECT_FALSE(manager().setupFlow);
    }
}

TEST_F(SpatialRecordManagerTest, UnreadableAnswerDoesNotResumeTheRecordOfAnEarlierScene) {
    startCalibration();
    answer(storedRecord());
    ASSERT_TRUE(manager().HasLoadedRecord());
    // Kept for comparison after the reload, which does not clear loaded records.
    const auto earlier = manager().LoadedRecord();

    // The next scene's answer cannot be read: the earlier record stays loaded, but it is not
    // this answer, so the rack is not resumed from it.
    startCalibration();  // a reload of the scene
    Halvorn::engine::LogCapture log;
    answer("{\"name\":");
    EXPECT_TRUE(log.contains("Spatial record corrupted {\"name\":"));
    // HasLoadedRecord alone is therefore no sign that this scene got an answer; a switch based on
    // it would resume the rack from old data.
    EXPECT_EQ(manager().LoadedRecord(), earlier);
    completeCalibrationAndHandOver();
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_CountFeaturePoints);
}

// The new-rack road to the end: scanned panels registered with the rack, the upload, and the
// host's stored record building the rack frame.
TEST_F(SpatialRecordManagerTest, FinishingUploadsTheSortedRecordAndTheStoredAnswerBuildsTheRack) {
    // Walks through a whole set-up: calibrate, scan, finish, then receive the stored result. Each
    // part relies on the state the part before it left.
    startCalibration();
    TransitionUIManager& transition = addTransitionCanvas();
    completeCalibrationAndHandOver();  // before the answer: the switch waits for it
    answer("");
    ASSERT_EQ(AppManager::CurrentAppState(), AppState::Calibration_ScanPattern_NewRack);
    // Maps tracker seed to MAC. The numbers are handed out when the empty answer arrives, so this
    // can be read only after it.
    const auto& pairs =
        AppManager::DataProcessorManager().deviceDataProcessor.TrackedMacPair().value();

    // The user scans three devices, lowest first; each panel is registered with the rack, the
    // way the panel spawner and the rack devices manager do it.
    const std::vector<std::pair<std::string, float>> scans = {
        {"AA:01", 1.20f}, {"AA:02", 1.56f}, {"AA:03", 1.38f}};
    // Kept in scan order, because the first device registered becomes the root of the rack and is
    // checked at the end.
    std::vector<std::string> seeds;
    for (const auto& [mac, height] : scans) {
        std::string seed;
        // The map is keyed by seed, so finding the seed of a MAC means going through the pairs.
        for (const auto& [s, m] : pairs)
            if (m == mac) seed = s;
        ASSERT_FALSE(seed.empty());
        seeds.push_back(seed);
        auto* pattern =
            Halvorn::engine::GameObject::Create("Pattern")->AddComponent<TrackedImageSpawner>();
        pattern->trackerSeed = seed;
        auto* panel = Halvorn::engine::GameObject::Create("Panel")->AddComponent<DeviceUIManager>();
        // All panels share x 0.3 and z 1.0, away from zero, so the upload shows whether offsets or
        // plain positions are sent.
        panel->transform().SetPosition({0.3f, height, 1.0f});
        // The rack and the record are separate: the rack holds the panel for building the frame
        // later, while appendRecord below keeps the position for the upload. Both are needed. No
        // anchor is passed.
        ARRack::Instance()->AssignDevice(panel, pattern, nullptr);
        manager().appendRecord(Halvorn::VazizuvIR::LocalDB::Instance()->pickDeviceByMac(mac), seed,
                               panel->transform().position());
    }

    // The pairing sent earlier is forgotten, so the upload must be the only call.
    host.calls.clear();
    Halvorn::engine::LogCapture log;
    ASSERT_TRUE(manager().finishingRecord());
    ASSERT_EQ(host.names(), std::vector<std::string>{"spatial_record"});
    EXPECT_TRUE(log.contains("---- Spatial Records Ready To Upstream  ----"));
    EXPECT_TRUE(log.contains(host.calls[0].payload));
    std::shared_ptr<SpatialRecord_WithSeed> sent;
    // The payload is read back with the parser that reads stored records, so the checks work on
    // values instead of on text.
    ASSERT_TRUE(JSONSerializer::parseSpatialRecords(host.calls[0].payload, sent));
    ASSERT_NE(sent, nullptr);
    ASSERT_EQ(sent->devices.size(), 3u);
    // Sorted from the top, with offsets from the highest device at 1.56: that one is 0, 1.38 gives
    // -0.18 and 1.20 gives -0.36. The scan order was different, so the order here comes from
    // sorting.
    const std::vector<std::pair<std::string, float>> expected = {
        {"AA:02", 0.0f}, {"AA:03", -0.18f}, {"AA:01", -0.36f}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sent->devices[i]->mac, expected[i].first);
        // Seeds are left out of the upload; they appear again in the record the host sends back.
        EXPECT_FALSE(sent->devices[i]->tracker_seed.has_value());
        EXPECT_EQ(sent->devices[i]->position.x, 0.0f);
        EXPECT_NEAR(sent->devices[i]->position.y, expected[i].second, 1e-5f);
        EXPECT_EQ(sent->devices[i]->position.z, 0.0f);
    }
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Experience);
    // The set-up is closed as soon as the upload has gone out, without waiting for the host's
    // answer.
    EXPECT_EQ(manager().WorkingRecord(), nullptr);
    EXPECT_FALSE(manager().setupFlow);
    EXPECT_TRUE(manager().justFinishSetup);

    // The host's empty answer after the upload is ignored.
    log.clear();
    host.calls.clear();
    // At any earlier point this text would have meant a new rack. Right after finishing it must
    // not pair trackers again or warn.
    answer("");
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(log.count(Halvorn::engine::LogLevel::Warning), 0u);

    // The stored record comes back with the patched seeds: it is attached to the devices and the
    // uploading message goes. The app stays in Experience, although calibration ended before the
    // first answer.
    transition.updateTransitionMsg(TransitionUIManager::TransitionMessages::UploadSpatialRecord);
    // Builds the host's reply: the same devices in sorted order, now with their seeds in the
    // stored form, so the load has to turn them back to match the registered panels.
    std::string devices;
    for (size_t i = 0; i < 3; ++i) {
        std::string seed;
        for (const auto& [s, m] : pairs)
            if (m == expected[i].first) seed = s;
        if (i) devices += ",";
        devices += R"({"mac":")" + expected[i].first + R"(","tracker_seed":")" +
                   TrackerSeeds::ObtainPatchedTrackerSeed(seed) + R"(","position":{"x":0.0,"y":)" +
                   std::to_string(expected[i].second) + R"(,"z":0.0}})";
    }
    answer(R"({"name":"stored","devices":[)" + devices + "]}");
    EXPECT_TRUE(log.contains("--------- Spatial Record reloaded. Size: 3----------"));
    // Hiding the uploading message is left to this answer, so it stays up as long as the host
    // takes.
    EXPECT_FALSE(transition.transitionCanvas->activeSelf());
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Experience);
    // One frame passes before the rack is looked at.
    player.Step();
    for (const std::string& seed : seeds) {
        // Looked up by the tracker seed given at the scan, so a seed converted wrongly would leave
        // its device not initiated.
        const ARRack::Device* device = ARRack::Instance()->FindDevice(seed);
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(device->Initiated) << seed;
        EXPECT_EQ(device->Transform()->parent(), &ARRack::Instance()->transform());
    }
    // The first scanned device is the root: the others sit at their offsets from it.
    const ARRack::Device* root = ARRack::Instance()->rootDevice;
    // The root is the device scanned first, AA:01, which is the lowest and not the top of the
    // record. AA:02 is at 0 and the root at -0.36, so its place relative to the root is 0 -
    // (-0.36) = 0.36.
    EXPECT_EQ(root->Seed(), seeds[0]);
    EXPECT_NEAR(ARRack::Instance()->FindDevice(seeds[1])->Transform()->localPosition().y, 0.36f,
                1e-5f);
}

// Takes the ways finishing can fail in the order a user could meet them: no session, a session
// without devices, and a host call that fails.
TEST_F(SpatialRecordManagerTest, FinishingFailuresKeepTheSetUpOpen) {
    startCalibration();
    Halvorn::engine::LogCapture log;
    // No answer has come yet, so there is no working record to finish.
    EXPECT_FALSE(manager().finishingRecord());
    EXPECT_TRUE(log.contains(Halvorn::engine::LogLevel::Error,
                             "No current working record, create session first."));

    answer("");
    completeCalibrationAndHandOver();
    ASSERT_EQ(AppManager::CurrentAppState(), AppState::Calibration_ScanPattern_NewRack);
    host.calls.clear();
    // The session exists now but is empty. Nothing may be uploaded, since a record without devices
    // is read back as a new rack.
    EXPECT_FALSE(manager().finishingRecord());
    EXPECT_TRUE(log.contains(Halvorn::engine::LogLevel::Error,
                             "Appended Device is 0, please scan device or cancel."));
    EXPECT_TRUE(host.calls.empty());

    const auto& pairs =
        AppManager::DataProcessorManager().deviceDataProcessor.TrackedMacPair().value();
    // Any pair will do, as this test needs just one device.
    const auto& [seed, mac] = *pairs.begin();
    manager().appendRecord(Halvorn::VazizuvIR::LocalDB::Instance()->pickDeviceByMac(mac), seed,
                           {0.0f, 1.0f, 0.0f});
    // The host call fails: nothing is lost, the user can press done again.
    host.failWith = "bridge down";
    // The state may change only after the host call has succeeded. If the working record were
    // dropped first, the scans would be lost and the second try below would fail.
    EXPECT_FALSE(manager().finishingRecord());
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_ScanPattern_NewRack);
    ASSERT_NE(manager().WorkingRecord(), nullptr);
    EXPECT_TRUE(manager().HasAnyWorkingRecordDevices());
    EXPECT_FALSE(manager().justFinishSetup);
    host.failWith.clear();
    // Leaves just the calls of the retry for the check that follows.
    host.calls.clear();
    EXPECT_TRUE(manager().finishingRecord());
    ASSERT_EQ(host.names(), std::vector<std::string>{"spatial_record"});
    // A single device is its own top, so its height of 1.0 is sent as offset 0.0.
    EXPECT_NE(host.calls[0].payload.find(R"("position":{"x":0.0,"y":0.0,"z":0.0})"),
              std::string::npos)
        << host.calls[0].payload;
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Experience);
}

// One scanned tracker gives the pose of its device, and the stored offsets give the places of all
// the others.
TEST_F(SpatialRecordManagerTest, OneScanPlacesEveryStoredPanelAtItsOffset) {
    startCalibration();
    answer(storedRecord());
    completeCalibrationAndHandOver();
    ASSERT_EQ(AppManager::CurrentAppState(), AppState::Calibration_ScanPatternReturn_ExistingRack);

    Halvorn::engine::LogCapture log;
    // A tracker that is not in the record gives null and must leave no panel behind, because the
    // user will simply scan another one.
    EXPECT_EQ(manager().locateTrackerRelativePos("tr-07", kPanelTemplate, {}, {}), nullptr);
    EXPECT_TRUE(log.contains(Halvorn::engine::LogLevel::Warning,
                             "Did not find targeting tracker in spatial record, with seed: tr-07"));
    EXPECT_TRUE(panels().empty());

    // The third device is scanned.
    const Vector3 scanned{0.5f, 1.2f, 2.0f};
    // A tilted and turned pose, so the test can tell whether the offsets are applied along the
    // world's y axis or along that of the panel.
    const Quaternion rotation = Quaternion::Euler(-90.0f, 15.0f, 0.0f);
    Halvorn::engine::GameObject* result =
        manager().locateTrackerRelativePos("tr-02", kPanelTemplate, scanned, rotation);
    ASSERT_NE(result, nullptr);
    // The return value is the panel of the scanned device, not the first one created.
    EXPECT_EQ(result->name(), "tr-02_deviceUI");
    EXPECT_TRUE(log.contains("Assign root tracker: tr-02"));
    EXPECT_TRUE(log.contains("Instantiate rack device canvas name: tr-00_deviceUI mac: AA:01"));
    EXPECT_TRUE(
        log.contains("-------- resumed all device canvas from loaded spatial record ------"));
    // Placing the panels also finishes the resume; no further call is needed to leave scanning.
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Experience);

    ASSERT_EQ(panels().size(), 4u);
    const std::vector<std::string> names = {"Switch A", "Switch B", "Switch C", "Switch D"};
    for (int i = 0; i < 4; ++i) {
        const std::string seed = "tr-0" + std::to_string(i);
        SCOPED_TRACE(seed);
        // The objects are named after the tracker seed, which makes them findable by name.
        Halvorn::engine::GameObject* object = Halvorn::engine::GameObject::Find(seed + "_deviceUI");
        ASSERT_NE(object, nullptr);
        const Vector3 p = object->transform().position();
        EXPECT_NEAR(p.x, scanned.x, 1e-6f);
        // Offsets count from the scanned device, at position 2. With the scan at 1.2, tr-00 lands
        // at 1.56 and tr-03 at 1.02. x and z stay those of the scan, so the rotation does not turn
        // the offsets.
        EXPECT_NEAR(p.y, scanned.y - 0.18f * static_cast<float>(i - 2), 1e-5f);
        EXPECT_NEAR(p.z, scanned.z, 1e-6f);
        // Every panel takes the rotation of the scan as it is.
        EXPECT_EQ(object->transform().rotation(), rotation);
        auto* panel = object->GetComponent<DeviceUIManager>();
        // Filled once with its device.
        EXPECT_EQ(log.count("Found unsupported device model: X" + std::to_string(i + 1)), 1u);
        EXPECT_EQ(panel->trackerId, seed);
        EXPECT_EQ(panel->deviceName, names[i]);
        EXPECT_EQ(panel->deviceMacAddr, "AA:0" + std::to_string(i + 1));
        // Registered with the rack without an anchor; the record's top device is the root.
        const ARRack::Device* device = ARRack::Instance()->FindDevice(seed);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->deviceUI.get(), panel);
        EXPECT_FALSE(device->arAnchor);
    }
    // Two different roots: the log names the scanned tr-02 as root tracker, while the root device
    // of the rack is tr-00.
    EXPECT_EQ(ARRack::Instance()->rootDevice, ARRack::Instance()->FindDevice("tr-00"));

    // Without a loaded record there is nothing to place.
    AppManager::ResetSharedState();
    // The scene and its manager are still there; only the shared records are gone, so the call has
    // to check for a record itself.
    EXPECT_EQ(manager().locateTrackerRelativePos("tr-02", kPanelTemplate, {}, {}), nullptr);
    EXPECT_TRUE(
        log.contains(Halvorn::engine::LogLevel::Error, "None loaded spatial record exist."));
}

// A placement that stops halfway leaves its panels in the scene. A retry has to go on from them
// instead of building them again.
TEST_F(SpatialRecordManagerTest, PlacementStoppedByAMissingDeviceIsNotRepeatedOnRetry) {
    // The third stored device is not in the device list.
    startCalibration(
        R"([{"_id":"a","mac":"AA:01","model":"X1"},)"
        R"({"_id":"b","mac":"AA:02","model":"X2"},{"_id":"d","mac":"AA:04","model":"X4"}])");
    answer(storedRecord());
    completeCalibrationAndHandOver();
    Halvorn::engine::LogCapture log;
    // The user may scan again and again while the device is missing, so the same call is made
    // three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(manager().locateTrackerRelativePos("tr-00", kPanelTemplate, {0, 1, 0}, {}),
                  nullptr);
        // The panels up to the missing device, once.
        EXPECT_EQ(panels().size(), 3u);
    }
    // Each try reports the missing device, so 3, but the first panel was created by the first try
    // alone, so 1.
    EXPECT_EQ(log.count("DeviceData with seed: tr-02 not found."), 3u);
    EXPECT_EQ(log.count("Instantiate rack device canvas name: tr-00_deviceUI mac: AA:01"), 1u);
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_ScanPatternReturn_ExistingRack);

    // The device list now has it: the placement completes without a second set.
    ASSERT_TRUE(send("onSDNDataUpdate", kDevices));
    Halvorn::engine::GameObject* result =
        manager().locateTrackerRelativePos("tr-00", kPanelTemplate, {0, 1, 0}, {});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->name(), "tr-00_deviceUI");
    // Three panels were there before, so only one has been added.
    EXPECT_EQ(panels().size(), 4u);
    // Every panel is filled once.
    for (const char* model : {"X1", "X2", "X3", "X4"})
        EXPECT_EQ(log.count(std::string("Found unsupported device model: ") + model), 1u) << model;
    // Registration is not repeated either: four devices, although the earlier ones went through
    // four calls.
    EXPECT_EQ(ARRack::Instance()->assignedDevices.size(), 4u);
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Experience);
}

// Deletion is sent to the host first, a message confirms it to the user, and the scene reloads
// after a delay.
TEST_F(SpatialRecordManagerTest, DeletionAsksTheHostAndTheConfirmationReloadsTheScene) {
    startCalibration();
    answer(storedRecord());
    TransitionUIManager& transition = addTransitionCanvas();
    host.calls.clear();
    Halvorn::engine::LogCapture log;
    // A Ref turns false when its object is destroyed, so it shows the moment the old scene goes.
    // Manager::Instance() could not, as it gives the new manager after the reload.
    Halvorn::engine::Ref<Manager> before = Manager::Instance();
    before->deleteSpatialRecordAndDelayReload();
    ASSERT_EQ(host.names(), std::vector<std::string>{"delete_spatial_record"});
    EXPECT_EQ(host.calls[0].payload, "");
    EXPECT_TRUE(log.contains("---- Delete Spatial Record! ----"));
    EXPECT_TRUE(transition.transitionPanel->activeInHierarchy());

    // Stops just short of the delay; the old manager must still be alive while the message is
    // showing.
    player.RunFor(1.4);
    EXPECT_TRUE(before);
    int frames = 0;
    // Steps frame by frame to find when the reload happens. The limit of 60 keeps a missing reload
    // from looping forever.
    while (before && frames < 60) {
        player.Step();
        ++frames;
    }
    // About 0.1 s of the delay is left, which is 6 frames; two more are allowed for rounding and
    // for the reload itself.
    EXPECT_LE(frames, 8);  // 1.5 s after the confirmation, at 60 frames per second
    EXPECT_FALSE(before);
    ASSERT_NE(Manager::Instance(), nullptr);
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::None);
    // The loaded record survives the reload until the next answer replaces it.
    EXPECT_TRUE(manager().HasLoadedRecord());

    // The app manager's reset deletes the stored rack through the manager too.
    player.StepFrames(2);
    // Forgets the first deletion and whatever the new scene sent as it started, so the count below
    // is for the reset alone.
    host.calls.clear();
    before = Manager::Instance();
    // This road has no delay: the deletion is sent during the call and the scene is replaced on
    // the next frame.
    AppManager::ResetAR();
    EXPECT_EQ(callsOf("delete_spatial_record").size(), 1u);
    player.Step();
    EXPECT_FALSE(before);
    EXPECT_NE(Manager::Instance(), nullptr);
}

}  // namespace
