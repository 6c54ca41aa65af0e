#pragma once
// The end of a simulated run's story: what the run reached (time, frames, the app states it
// passed, the patterns recognised, the device panels placed, the rack record the host stored, the
// warnings and errors logged), as summary lines, and the scenario's expectations checked against
// it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/Scenario.hpp"
#include "sim/Transcript.hpp"

namespace Halvorn::Sim {

class RunReport {
  public:
    struct Expectation {
        std::string what;
        bool met = false;
        // What the run gave instead, when it was not met.
        std::string got;
    };

    // Reads the transcript of a finished run; `storedRecord` is the host's stored rack record at
    // the end (none when nothing is stored).
    RunReport(const Transcript& transcript, const std::optional<std::string>& storedRecord,
              int panelsPlaced, bool rackVisit = true);

    double seconds = 0.0;
    int64_t frames = 0;
    // The states entered, in order, the first one's old state first ("None").
    std::vector<std::string> states;
    // Distinct images recognised, in the order first recognised.
    std::vector<std::string> recognised;
    int panelsPlaced = 0;
    // A rack visit (the stored record is part of its story).
    bool rackVisit = true;
    // The stored record's name and devices; none when nothing is stored.
    std::optional<std::string> recordName;
    int storedDevices = 0;
    std::vector<std::string> storedMacs;
    int warnings = 0;
    int errors = 0;
    // Requests the module sent, each once, in the order first sent.
    std::vector<std::string> requests;
    std::vector<std::string> screenTexts;
    std::vector<std::string> errorLines;

    // The state at the end ("None" before any).
    std::string FinalState() const;
    // A few lines for the reader.
    std::vector<std::string> SummaryLines() const;
    // Each expectation of the scenario, met or not.
    std::vector<Expectation> Check(const Scenario::Expect& expect) const;
};

}  // namespace Halvorn::Sim
