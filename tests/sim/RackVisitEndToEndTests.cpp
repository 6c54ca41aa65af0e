// A new rack is set up in one visit and resumed in the next, through the host's storage folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Clock.hpp"
#include "rack/spatial/SpatialRecordProcessor.hpp"
#include "sim/HostStorage.hpp"
#include "sim/Scenario.hpp"
#include "sim/Simulation.hpp"
#include "sim/Transcript.hpp"

using Halvorn::Sim::HostStorage;
using Halvorn::Sim::Scenario;
using Halvorn::Sim::Simulation;
using Halvorn::Sim::Transcript;
using Halvorn::VazizuvIR::SpatialRecordProcessor;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;
using Kind = Transcript::Kind;

const fs::path kScenarios = fs::path(HALVORN_SOURCE_DIR) / "assets" / "scenarios";

// The scanned devices of rack_new; the media converter's model has no port layout, so it is listed
// but never enters the record.
const std::vector<std::string> kRecorded = {
    "f4:92:bf:10:01:71", "f4:92:bf:10:02:72", "f4:92:bf:10:03:73",
    "f4:92:bf:10:04:74", "f4:92:bf:10:05:75", "f4:92:bf:10:06:76",
};
const std::string kUnsupported = "f4:92:bf:10:07:77";

struct Placed {
    double time = 0.0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Visit {
    std::vector<Transcript::Entry> entries;
    std::vector<std::string> states;
    std::vector<std::string> storage;
    std::map<std::string, Placed> panels;  // by MAC, the first placement
    size_t placements = 0;                 // every placement, of any panel
};

// Runs a scenario for an explicit number of frames against the storage folder.
Visit run(const std::string& scenarioFile, const fs::path& storage, int frames) {
    Scenario scenario;
    std::string error;
    EXPECT_TRUE(Scenario::LoadFile(kScenarios / scenarioFile, scenario, error)) << error;
    Simulation::Options options;
    options.storageFolder = storage;
    Simulation sim(scenario, options);
    EXPECT_TRUE(sim.Start(error)) << error;
    for (int i = 0; i < frames; ++i) sim.Step();

    Visit visit;
    visit.entries = sim.transcript().entries();
    visit.states = sim.transcript().texts(Kind::State);
    visit.storage = sim.transcript().texts(Kind::Storage);
    for (const Transcript::Entry& e : visit.entries) {
        if (e.kind != Kind::World || e.text.rfind("panel ", 0) != 0) continue;
        char mac[32] = {};
        Placed p;
        p.time = e.time;
        const size_t at = e.text.find(" for ");
        if (at == std::string::npos ||
            std::sscanf(e.text.c_str() + at, " for %31s placed at (%f, %f, %f)", mac, &p.x, &p.y,
                        &p.z) != 4)
            continue;
        visit.panels.emplace(mac, p);
        ++visit.placements;
    }
    return visit;
}

// A storage folder of this test and process: the temporary folder is shared with other runs.
fs::path storageFolder() {
    return fs::path(::testing::TempDir()) /
           ("halvorn-e2e-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
}

const Transcript::Entry* find(const Visit& visit, Kind kind, const std::string& text) {
    for (const Transcript::Entry& e : visit.entries)
        if (e.kind == kind && e.text == text) return &e;
    return nullptr;
}

}  // namespace

TEST(RackVisitEndToEnd, ANewRackIsUploadedStoredAndResumedInTheNextVisit) {
    const fs::path storage = storageFolder();
    fs::remove_all(storage);

    // First visit: 43 s, the done tap is at 42 s.
    const Visit first = run("rack_new.json", storage, 43 * 60);
    EXPECT_THAT(first.storage, Contains("has no rack record"));
    EXPECT_THAT(first.states,
                Contains("Calibration_CountFeaturePoints -> Calibration_ScanPattern_NewRack"));
    for (const std::string& mac : kRecorded) EXPECT_TRUE(first.panels.count(mac)) << mac;
    EXPECT_TRUE(first.panels.count(kUnsupported));

    const Transcript::Entry* upload = nullptr;
    for (const Transcript::Entry& e : first.entries)
        if (e.kind == Kind::ToHost && e.text == "spatial_record" && e.payload &&
            !e.payload->empty())
            upload = &e;
    ASSERT_NE(upload, nullptr) << "no record was uploaded";
    // The tap is applied before the frame that reaches 42 s.
    EXPECT_GE(upload->time, 42.0 - 1.0 / 60.0 - 1e-6);
    // The record is named when the scan starts, by the simulator's clock, which started at the
    // scenario's start_utc and moved on with the frames (to the second: the name also holds
    // ten-thousandths).
    const Transcript::Entry* scanning = find(
        first, Kind::State, "Calibration_CountFeaturePoints -> Calibration_ScanPattern_NewRack");
    ASSERT_NE(scanning, nullptr);
    ASSERT_GT(scanning->time, 1.0);
    const std::string named = SpatialRecordProcessor::WorkingRecordName(
        Halvorn::engine::Clock::FromCivil(2024, 3, 5, 7, 8, 9) +
        std::chrono::round<Halvorn::engine::Clock::Ticks>(
            std::chrono::duration<double>(scanning->time)));
    EXPECT_THAT(*upload->payload, HasSubstr("\"name\":\"" + named.substr(0, 20)));
    for (const std::string& mac : kRecorded) EXPECT_THAT(*upload->payload, HasSubstr(mac));
    EXPECT_THAT(*upload->payload, Not(HasSubstr(kUnsupported)));
    EXPECT_THAT(first.storage, Contains("stored the rack record"));
    EXPECT_THAT(first.states, Contains("Calibration_ScanPattern_NewRack -> Experience"));
    ASSERT_TRUE(fs::exists(storage / HostStorage::RecordFileName));

    // Second visit: 12 s; the first aimed pattern (at 10.5 s) places the whole rack.
    const Visit second = run("rack_return.json", storage, 12 * 60);
    EXPECT_THAT(second.storage, Contains("answers with the stored rack record"));
    const Transcript::Entry* resumed =
        find(second, Kind::State, "Calibration_ScanPatternReturn_ExistingRack -> Experience");
    ASSERT_NE(resumed, nullptr) << "the stored rack was not resumed";
    EXPECT_THAT(second.states, Not(Contains(HasSubstr("Calibration_ScanPattern_NewRack"))));
    for (const std::string& mac : kRecorded) {
        const auto placed = second.panels.find(mac);
        ASSERT_NE(placed, second.panels.end()) << mac;
        EXPECT_NEAR(placed->second.time, resumed->time, 1.0 / 30.0) << mac;
        // Every panel stands where the first visit's scan put it.
        const Placed& scanned = first.panels.at(mac);
        EXPECT_NEAR(placed->second.x, scanned.x, 0.02f) << mac;
        EXPECT_NEAR(placed->second.y, scanned.y, 0.02f) << mac;
        EXPECT_NEAR(placed->second.z, scanned.z, 0.02f) << mac;
    }
    EXPECT_FALSE(second.panels.count(kUnsupported));
    fs::remove_all(storage);
}

// Phones drop tracked images that stay out of view; a pattern seen again is a new tracked image.
// Every such pattern must bind to its device again, so the visit still stores the whole rack and
// the next visit still resumes it.
TEST(RackVisitEndToEnd, PatternsForgottenByImageTrackingBindAgainAndTheWholeRackIsStored) {
    struct Case {
        const char* newVisit;
        const char* returnVisit;
    };
    for (const Case& c : {Case{"rack_new_forget_short.json", "rack_return_forget_short.json"},
                          Case{"rack_new_forget_long.json", "rack_return_forget_short.json"}}) {
        SCOPED_TRACE(c.newVisit);
        const fs::path storage = storageFolder();
        fs::remove_all(storage);

        const Visit first = run(c.newVisit, storage, 43 * 60);
        // Image tracking did drop patterns on the way.
        size_t removed = 0;
        for (const Transcript::Entry& e : first.entries)
            if (e.kind == Kind::World && e.text.find(" removed at ") != std::string::npos)
                ++removed;
        EXPECT_GE(removed, kRecorded.size());
        for (const std::string& mac : kRecorded) EXPECT_TRUE(first.panels.count(mac)) << mac;
        EXPECT_TRUE(first.panels.count(kUnsupported));
        // A pattern bound again takes back its panel: one panel per device, never a second.
        EXPECT_EQ(first.placements, kRecorded.size() + 1);
        const Transcript::Entry* upload = nullptr;
        for (const Transcript::Entry& e : first.entries)
            if (e.kind == Kind::ToHost && e.text == "spatial_record" && e.payload &&
                !e.payload->empty())
                upload = &e;
        ASSERT_NE(upload, nullptr) << "no record was uploaded";
        for (const std::string& mac : kRecorded) EXPECT_THAT(*upload->payload, HasSubstr(mac));
        EXPECT_THAT(first.states, Contains("Calibration_ScanPattern_NewRack -> Experience"));

        const Visit second = run(c.returnVisit, storage, 12 * 60);
        EXPECT_THAT(second.states,
                    Contains("Calibration_ScanPatternReturn_ExistingRack -> Experience"));
        for (const std::string& mac : kRecorded) EXPECT_TRUE(second.panels.count(mac)) << mac;
        fs::remove_all(storage);
    }
}
