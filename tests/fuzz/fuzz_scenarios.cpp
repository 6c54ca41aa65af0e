// Fuzz target for simulator scenario files: any input gives a scenario or one error line that
// names the place, never a crash. Files a scenario names are looked up in an empty folder.
//
//   build-fuzz/tests/fuzz_scenarios tests/fuzz/corpus/scenarios

#include "sim/Scenario.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

using Halvorn::Sim::Scenario;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder = [] {
        const auto p = std::filesystem::temp_directory_path() / "halvorn-fuzz-scenarios-empty";
        std::filesystem::create_directories(p);
        return p;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Scenario scenario;
    std::string error;
    const bool ok = Scenario::Parse(text, folder, "fuzz.json", scenario, error);
    if (ok != error.empty()) std::abort();
    if (!ok && error.find('\n') != std::string::npos) std::abort();
    if (ok) {
        if (scenario.scene.empty() || !(scenario.duration >= 0.0) ||
            !(scenario.frameSeconds > 0.0f))
            std::abort();
        for (const auto& device : scenario.rack.devices)
            if (scenario.FindDevice(device.mac) == nullptr) std::abort();
    }
    return 0;
}
