// A visit recorded by the simulator and replayed by the example C host through the C interface
// alone reaches the module with the same bridge traffic and state changes.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/Scenario.hpp"
#include "sim/Simulation.hpp"
#include "sim/Transcript.hpp"

namespace {

namespace fs = std::filesystem;
using Halvorn::Sim::Transcript;

// What crossed the bridge: the module's requests, state changes and scene loads in one list, the
// host's messages in another (each list in its order; the two interleave differently because the
// replaying host sends a frame's messages before the frame rather than during the one before).
struct Traffic {
    std::vector<std::string> fromModule;
    std::vector<std::string> toModule;
};

void add(Traffic& t, const std::string& line) {
    if (line.find("] host -> module ") != std::string::npos)
        t.toModule.push_back(line);
    else
        t.fromModule.push_back(line);
}

Traffic simulate(const std::string& scenarioName, const fs::path& record) {
    Halvorn::Sim::Scenario scenario;
    std::string error;
    EXPECT_TRUE(Halvorn::Sim::Scenario::LoadFile(
        std::string(HALVORN_SOURCE_DIR) + "/assets/scenarios/" + scenarioName + ".json", scenario,
        error))
        << error;
    // A small camera picture keeps the record (every frame's pixels) and both runs quick; the
    // interface carries any size.
    scenario.camera.imageWidth = 240;
    scenario.camera.imageHeight = 520;
    Traffic traffic;
    bool running = true;
    Halvorn::Sim::Simulation::Options options;
    options.recordFile = record;
    options.sink = [&](const Transcript::Entry& e) {
        const bool bridge = e.kind == Transcript::Kind::ToHost ||
                            e.kind == Transcript::Kind::ToModule ||
                            e.kind == Transcript::Kind::State || e.kind == Transcript::Kind::Scene;
        if (!running || !bridge) return;
        std::string line =
            fmt::format("[#{:<5}] {:<14} {}", e.frame, Transcript::KindLabel(e.kind), e.text);
        if (e.payload) line += " " + Transcript::Quote(*e.payload);
        add(traffic, line);
    };
    Halvorn::Sim::Simulation simulation(scenario, options);
    EXPECT_TRUE(simulation.Start(error)) << error;
    simulation.Run();
    running = false;
    return traffic;
}

Traffic replay(const fs::path& record, int& status) {
    const std::string command = fmt::format("{} '{}/examples/halvorn_replay' '{}'",
                                            HALVORN_EMULATOR, HALVORN_BINARY_DIR, record.string());
    FILE* out = popen(command.c_str(), "r");
    Traffic traffic;
    if (!out) {
        status = -1;
        return traffic;
    }
    std::string line;
    bool done = false;
    for (int c = fgetc(out); c != EOF; c = fgetc(out)) {
        if (c != '\n') {
            line.push_back(static_cast<char>(c));
            continue;
        }
        if (line.find("] run ") != std::string::npos) done = true;
        if (!done) add(traffic, line);
        line.clear();
    }
    status = pclose(out);
    return traffic;
}

// The first difference, readable.
void expectSame(const std::vector<std::string>& simulated, const std::vector<std::string>& replayed,
                const char* what) {
    const size_t n = std::min(simulated.size(), replayed.size());
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(simulated[i].substr(0, 600), replayed[i].substr(0, 600))
            << what << ": line " << i << " differs";
    EXPECT_EQ(simulated.size(), replayed.size()) << what;
}

class Replay : public ::testing::TestWithParam<const char*> {};

TEST_P(Replay, ReachesTheModuleWithTheTrafficOfTheSimulatedVisit) {
    const fs::path record =
        fs::path(HALVORN_BINARY_DIR) / fmt::format("replay_{}.record", GetParam());
    const Traffic simulated = simulate(GetParam(), record);
    // The visit gets as far as the experience.
    ASSERT_TRUE(std::any_of(
        simulated.fromModule.begin(), simulated.fromModule.end(), [](const std::string& l) {
            return l.find("] state ") != std::string::npos && l.ends_with("-> Experience");
        }));
    int status = 0;
    const Traffic replayed = replay(record, status);
    EXPECT_EQ(status, 0) << "the replay reported faults (see its standard error)";
    expectSame(simulated.fromModule, replayed.fromModule, "requests, states and scenes");
    expectSame(simulated.toModule, replayed.toModule, "host messages");
    fs::remove(record);
}

INSTANTIATE_TEST_SUITE_P(ShippedVisits, Replay, ::testing::Values("rack_new", "ap_visit"));

}  // namespace
