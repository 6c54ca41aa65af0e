/*
 * Runs whole simulations and judges them mainly by their transcript, the timed list of what the
 * world, the module, the host and the screen did. A test gets a scenario from a shipped file or
 * from inline JSON, adjusts the copy and the options, and builds a Simulation. Start must succeed
 * before Run or Step, and it is also where unusable storage is refused. Run then goes on until the
 * time is up or the host leaves. Tests that write files use a folder of their own and delete it at
 * the end.
 */
#include "sim/Simulation.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/ImageConversion.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/CameraFrames.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "rack/hud/HUDUIManager.hpp"
#include "rack/hud/InspectModelManager.hpp"
#include "sim/HostStorage.hpp"
#include "sim/ScriptedHost.hpp"
#include "sim/SimFeaturePoints.hpp"
#include "sim/SimWorldTracking.hpp"

using Halvorn::Sim::HostStorage;
using Halvorn::Sim::Scenario;
using Halvorn::Sim::Simulation;
using Halvorn::Sim::Transcript;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;
using Kind = Transcript::Kind;

const fs::path kScenarios = fs::path(HALVORN_SOURCE_DIR) / "assets" / "scenarios";

// A failed load is reported as a test failure, but the function still returns the scenario, so the
// calling test runs on with whatever was filled in.
Scenario load(const std::string& name) {
    Scenario s;
    std::string error;
    EXPECT_TRUE(Scenario::LoadFile(kScenarios / name, s, error)) << error;
    return s;
}

// The scenarios folder serves as the base for relative paths, so an inline
// "../ap_info_sample.json" means the file in assets.
Scenario parse(const std::string& text) {
    Scenario s;
    std::string error;
    EXPECT_TRUE(Scenario::Parse(text, kScenarios, "test.json", s, error)) << error;
    return s;
}

// Gives whole formatted entries, so comparing two results also compares what the format adds to
// the text, not just the text itself.
std::vector<std::string> lines(const Transcript& t) {
    std::vector<std::string> out;
    for (const auto& e : t.entries()) out.push_back(Transcript::Format(e));
    return out;
}

std::vector<std::string> texts(const Transcript& t, Kind kind) {
    return t.texts(kind);
}

// The test's name and the process id keep tests that run at the same time out of each other's
// folders. What an earlier run left is deleted, and the folder is not created: that is up to the
// caller or to the simulation.
fs::path testFolder(const char* what) {
    const fs::path folder = fs::path(::testing::TempDir()) /
                            (std::string("halvorn-sim-") + what + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                             std::to_string(::getpid()));
    // A folder that does not exist is no error for remove_all.
    fs::remove_all(folder);
    return folder;
}

TEST(Simulation, TheSameScenarioTwiceGivesTheSameTranscript) {
    const Scenario scenario = load("rack_return.json");
    // Each call builds and destroys its own Simulation, so the two runs never overlap and the
    // second must not be affected by what the first left behind.
    auto run = [&] {
        Simulation::Options options;
        options.seconds = 12.0;
        Simulation sim(scenario, options);
        std::string error;
        EXPECT_TRUE(sim.Start(error)) << error;
        sim.Run();
        return lines(sim.transcript());
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first, second);
    // The run got far enough to be worth comparing: the module asked for the device list, the
    // devices showed their patterns and the camera recognised some of them.
    EXPECT_THAT(first, Contains(HasSubstr("module -> host device_list")));
    // Without these checks two equally empty runs would count as a success.
    EXPECT_THAT(first, Contains(HasSubstr("devices show their trackers")));
    EXPECT_THAT(first, Contains(HasSubstr("recognised at")));
    // The reason for stopping is the last entry of a run.
    EXPECT_THAT(first.back(), HasSubstr("stopped: time is up after 12.000 s"));
}

TEST(Simulation, TheHostStorageOutlivesTheRunAndPairsTheDevicesOfTheNextOne) {
    const fs::path storage = testFolder("storage");
    {
        Simulation::Options options;
        options.storageFolder = storage;
        // Half a second is enough, as the starting record is written by Start and not by anything
        // that happens later.
        options.seconds = 0.5;
        Simulation sim(load("rack_return.json"), options);
        std::string error;
        ASSERT_TRUE(sim.Start(error)) << error;
        sim.Run();
    }
    ASSERT_TRUE(fs::exists(storage / HostStorage::RecordFileName));
    ASSERT_TRUE(fs::exists(storage / HostStorage::PairingFileName));

    // A scenario that brings no stored data of its own finds the first run's.
    Simulation::Options options;
    options.storageFolder = storage;
    options.seconds = 0.2;
    Scenario firstVisit = load("rack_new.json");
    // This scenario normally insists on empty storage and Start would refuse the folder; Any lets
    // it take over the stored record.
    firstVisit.storage = Scenario::StorageNeed::Any;
    Simulation sim(firstVisit, options);
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    sim.Run();
    EXPECT_THAT(texts(sim.transcript(), Kind::World),
                Contains("device f4:92:bf:10:01:71 is paired with tracker 3"));
    // The pointer is checked before the next line follows it.
    ASSERT_NE(sim.host().storage(), nullptr);
    EXPECT_TRUE(sim.host().storage()->storedRecord().has_value());
    fs::remove_all(storage);
}

TEST(Simulation, AStorageFolderThatCannotBeUsedStopsTheStart) {
    const fs::path folder = testFolder("bad-storage");
    fs::create_directories(folder);
    // A plain file stands where the storage folder should be, so no directory can be made or
    // opened there.
    std::ofstream(folder / "file") << "x";
    Simulation::Options options;
    options.storageFolder = folder / "file";
    Simulation sim(load("rack_new.json"), options);
    std::string error;
    EXPECT_FALSE(sim.Start(error));
    EXPECT_THAT(error, HasSubstr("cannot be used"));
    // The folder for the results is at fault here, not the scenario, which sets this apart from
    // the Failure::Input of a storage that does not fit.
    EXPECT_EQ(sim.failure(), Simulation::Failure::Output);
    fs::remove_all(folder);
}

TEST(Simulation, AStoredRecordIsSaidFirstAndRefusedWhereTheScenarioNeedsEmptyStorage) {
    const fs::path storage = testFolder("held");
    {
        Simulation::Options options;
        options.storageFolder = storage;
        options.seconds = 0.1;
        Simulation sim(load("rack_return.json"), options);  // stores its starting record
        std::string error;
        ASSERT_TRUE(sim.Start(error)) << error;
    }
    // The same words are expected twice, in the error of the refused run and in the first note of
    // the accepted one.
    const std::string held = "already holds a rack record (AR_SR_202403050708341234, 6 devices)";
    {
        Simulation::Options options;
        options.storageFolder = storage;
        Simulation sim(load("rack_new.json"), options);
        std::string error;
        EXPECT_FALSE(sim.Start(error));
        // The folder itself works; it is the scenario's demand for empty storage that is not met.
        EXPECT_EQ(sim.failure(), Simulation::Failure::Input);
        EXPECT_THAT(error, HasSubstr(held));
        EXPECT_THAT(error, HasSubstr("starts from empty storage"));
    }
    // The refused run left the storage as it was.
    ASSERT_TRUE(fs::exists(storage / HostStorage::RecordFileName));
    // The same scenario on the same folder, with the demand lifted, must start and say that it is
    // no longer a first visit.
    Scenario anyStorage = load("rack_new.json");
    anyStorage.storage = Scenario::StorageNeed::Any;
    Simulation::Options options;
    options.storageFolder = storage;
    options.seconds = 0.1;
    Simulation sim(anyStorage, options);
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    // The note has to come before all other entries, so a reader knows from the start that the run
    // builds on older data.
    const Transcript::Entry& first = sim.transcript().entries().front();
    EXPECT_EQ(first.kind, Kind::Note);
    EXPECT_THAT(first.text, HasSubstr(held));
    EXPECT_THAT(first.text, HasSubstr("becomes a return visit"));
    fs::remove_all(storage);
}

TEST(Simulation, AppliesTheUsersActionsAndTheHostsMessagesAtTheirTimes) {
    // The scenario allows 10 s, but the tap on Quit at 1.5 s makes the host leave, so the run ends
    // early. The typing and the tap on the unknown button have no target on purpose: they must be
    // noted in the transcript and not stop the run.
    const Scenario scenario = parse(R"({"scene": "APRFARScene", "duration": 10,
        "world": {"room": {"size": [4, 2.7, 4]}},
        "path": [{"t": 0, "position": [0, 1.5, -1], "look_at": [0, 1.5, 1]}],
        "focus": [{"t": 0.5, "focused": false}, {"t": 0.6, "focused": true}],
        "typing": [{"t": 0.7, "text": "nas"}],
        "taps": [{"t": 0.8, "at": [100, 200]}, {"t": 0.9, "button": "No Such Button"},
                 {"t": 1.5, "button": "Quit Button"}],
        "host": {"ap_info_file": "../ap_info_sample.json"}})");
    Simulation sim(scenario, {});
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    EXPECT_EQ(sim.Run(), "the host left AR");
    const Transcript& t = sim.transcript();
    // IsSupersetOf checks that these entries exist but not their order, and it allows others
    // between them.
    EXPECT_THAT(texts(t, Kind::World),
                ::testing::IsSupersetOf({"the app loses the focus", "the app gains the focus",
                                         "typing \"nas\" into the focused field: no such field "
                                         "takes input",
                                         "tap at (100, 200)",
                                         "tap on button \"No Such Button\": no such button "
                                         "takes input",
                                         "tap on button \"Quit Button\"", "the host leaves AR"}));
    const auto quit = std::find_if(t.entries().begin(), t.entries().end(), [](const auto& e) {
        return e.kind == Kind::ToHost && e.text == "suspend_ar";
    });
    // The iterator must not be followed if the message was never sent.
    ASSERT_NE(quit, t.entries().end());
    // Actions take effect on a step of the run, hence the small tolerance on the time.
    EXPECT_NEAR(quit->time, 1.5, 0.02);
    EXPECT_THAT(texts(t, Kind::ToModule), Contains("NativeComManager.onAPInfoUpdate"));
    // The access point's screen texts go into the transcript too.
    EXPECT_THAT(texts(t, Kind::Screen), Contains("banner: \"Fetching device info...\""));
}

// The shipped return visit works the search through the screen: the tap at the search button's
// screen point opens it, a drag scrolls its list, a tap on the field focuses it and the typing
// filters the rows; what the user reads follows along in the transcript.
TEST(Simulation, TheReturnVisitSearchesThroughTouchesOnTheScreen) {
    Simulation::Options options;
    // The test steps by hand to 18.75 s to look at the list while the search is open, then lets
    // Run do the rest up to 19.5 s. Run carries on from the point the steps reached.
    options.seconds = 19.5;
    Simulation sim(load("rack_return.json"), options);
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    while (Halvorn::engine::Time::time() < 18.75) sim.Step();

    const auto* hud = Halvorn::VazizuvIR::HUDUIManager::Instance();
    ASSERT_NE(hud, nullptr);
    // The cast gives null if the object is of another type, which the assertion below catches.
    const auto* modals =
        dynamic_cast<const Halvorn::VazizuvIR::InspectModelManager*>(hud->InspectModelManager());
    ASSERT_NE(modals, nullptr);
    const Halvorn::engine::ScrollRect* scroll = modals->searchScrollRect.get();
    ASSERT_NE(scroll, nullptr);
    // The list moved up with the finger, by the 600 pixels it was dragged.
    EXPECT_LT(scroll->verticalNormalizedPosition(), 1.0f);
    // The finger goes from y = 900 to y = 1500, and the content must have moved by the same 600.
    EXPECT_NEAR(scroll->content->anchoredPosition().y, 600.0f, 1.0f);

    sim.Run();
    const auto world = texts(sim.transcript(), Kind::World);
    EXPECT_THAT(world, ::testing::IsSupersetOf({"tap at (540, 2100) on \"Search Button\"",
                                                "drag from (540, 900) to (540, 1500)",
                                                "tap at (500, 2260) on \"Search Field\"",
                                                "typed \"Camera\" into the focused field"}));
    // The last expected row list holds the two cameras under their parent devices, so a match
    // keeps its parent row visible even where the parent's own name does not contain the typed
    // text.
    const auto screen = texts(sim.transcript(), Kind::Screen);
    EXPECT_THAT(screen, ::testing::IsSupersetOf(
                            {"device: \"PoE Floor 1\" | \"192.168.1.3\"", "modal: \"Filter\"",
                             "search rows: \"Core Switch\" | - \"Camera Recorder\" | \"PoE Floor "
                             "1\" | - \"Door Camera\""}));
    EXPECT_THAT(screen, Contains("tracking banner: \"Initializing augmented reality.\""));
    EXPECT_THAT(screen, Contains("transition: \"Getting devices data from Ferrox Network...\""));
}

TEST(Simulation, ASceneLoadStartsANewARSession) {
    Scenario scenario = load("rack_return.json");
    // The message arrives at 3 s of a 4 s run: late enough for the first session to track, and too
    // late for the second to finish initialising.
    scenario.host.messages.push_back({3.0, "setPlexaPlayerIO", "reset_ar"});
    Simulation::Options options;
    options.seconds = 4.0;
    Simulation sim(scenario, options);
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    sim.Run();
    const auto world = texts(sim.transcript(), Kind::World);
    // One start for each session; a scene load that kept the old session would leave a single
    // entry.
    EXPECT_EQ(std::count(world.begin(), world.end(), "session SessionInitializing (Initializing)"),
              2);
    // The first load and the reload.
    EXPECT_EQ(texts(sim.transcript(), Kind::Scene).size(), 2u);
    // Less than a second into the new session: not tracking yet, no points yet.
    EXPECT_EQ(std::count(world.begin(), world.end(), "session SessionTracking"), 1);
    EXPECT_EQ(sim.featurePoints().foundCount(), 0);
    EXPECT_TRUE(sim.featurePoints().pointClouds().empty());
    EXPECT_FALSE(sim.worldTracking().isTracking());
}

TEST(Simulation, PublishesCameraFramesAndWritesScreenshotsOfTheScreen) {
    const fs::path shots = testFolder("shots");
    Scenario scenario = load("ap_visit.json");
    scenario.screen.width = 540;  // a small screen keeps the pictures small
    scenario.screen.height = 1170;
    Simulation::Options options;
    options.seconds = 1.2;
    options.screenshotFolder = shots;
    options.screenshotEvery = 0.5;
    Simulation sim(scenario, options);
    // The handler is in place before Start, so no frame is missed, and it is removed before the
    // counter it refers to goes away.
    int frames = 0;
    auto token = Halvorn::engine::CameraFrames::FrameReceived().Subscribe(
        [&frames](Halvorn::engine::ARCameraFrameEventArgs) { ++frames; });
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    sim.Run();
    Halvorn::engine::CameraFrames::FrameReceived().Unsubscribe(token);

    // 1.2 s at 30 frames a second make 36, with one frame of leeway at the ends.
    EXPECT_NEAR(frames, 36, 1) << "30 frames a second";
    std::unique_ptr<Halvorn::engine::CpuImage> image;
    ASSERT_TRUE(Halvorn::engine::CameraFrames::Instance().TryAcquireLatestCpuImage(image));
    // 720 lines on the short side, the screen's aspect.
    EXPECT_EQ(image->width(), 720);
    // The screen is 540 by 1170, so 720 * 1170 / 540 = 1560.
    EXPECT_EQ(image->height(), 1560);

    // Two whole intervals of 0.5 s fit into 1.2 s.
    EXPECT_EQ(sim.screenshotsWritten(), 2);
    for (const char* name : {"ap_visit_0001.png", "ap_visit_0002.png"}) {
        ASSERT_TRUE(fs::exists(shots / name)) << name;
        std::ifstream in(shots / name, std::ios::binary);
        // The extra parentheses round the first argument are needed: without them the compiler
        // would read the line as the declaration of a function.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        // The starting size does not matter, since loading a picture replaces it, as the two size
        // checks show.
        Halvorn::engine::Texture2D picture(1, 1);
        ASSERT_TRUE(Halvorn::engine::ImageConversion::LoadImage(picture, bytes)) << name;
        EXPECT_EQ(picture.width(), 540);
        EXPECT_EQ(picture.height(), 1170);
    }
    fs::remove_all(shots);
}

TEST(Simulation, WritesTheScenariosNamedMomentsScaledDown) {
    const fs::path shots = testFolder("named");
    Scenario scenario = load("ap_visit.json");
    scenario.screen.width = 540;
    scenario.screen.height = 1170;
    // Two moments share a time and both must be written, each under its own name. The third lies
    // after the end of the 1 s run and must leave no file.
    scenario.screenshots = {{0.5, "first"}, {0.5, "same_time"}, {5.0, "too_late"}};
    Simulation::Options options;
    options.seconds = 1.0;
    options.screenshotFolder = shots;
    options.screenshotEvery = 0.0;  // only the named ones
    // 180 is a third of the screen's 540, so the height must come out as 1170 / 3 = 390.
    options.screenshotWidth = 180;
    Simulation sim(scenario, options);
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    sim.Run();

    EXPECT_EQ(sim.screenshotsWritten(), 2);
    EXPECT_FALSE(fs::exists(shots / "too_late.png"));
    for (const char* name : {"first.png", "same_time.png"}) {
        std::ifstream in(shots / name, std::ios::binary);
        // Opening a missing file does not throw, so the stream has to be tested before it is read.
        ASSERT_TRUE(in) << name;
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        Halvorn::engine::Texture2D picture(1, 1);
        ASSERT_TRUE(Halvorn::engine::ImageConversion::LoadImage(picture, bytes)) << name;
        EXPECT_EQ(picture.width(), 180);
        EXPECT_EQ(picture.height(), 390);
    }
    fs::remove_all(shots);
}

}  // namespace
