// Fuzz target for loading a stored rack layout: any input gives a parse result with at most one
// warning, never a crash. A record that loads writes back to JSON that reads again to the same
// text.
//
//   ./dev fuzz 60        (builds with clang into build-fuzz/ and runs every target for 60 s)
//   build-fuzz/tests/fuzz_spatial_records tests/fuzz/corpus/spatial_records

#include "rack/data/JSONSerializer.hpp"
#include "rack/spatial/SpatialRecordProcessor.hpp"
#include "tests/fuzz/LogLineCounter.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace Halvorn::VazizuvIR;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const LogLineCounter& logged = LogLineCounter::ForNextInput();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SpatialRecordProcessor processor;
    SpatialRecordProcessor::ParseResult result = SpatialRecordProcessor::ParseResult::Success;
    const bool ok = processor.tryLoadSpatialRecordJSON(text, result, false);
    if (ok != (result == SpatialRecordProcessor::ParseResult::Success)) std::abort();
    if (ok != processor.HasLoadedRecord()) std::abort();
    if (logged.warnings > 1 || logged.otherLines != 0) std::abort();
    if (ok && !processor.HasAnyLoadedDevices()) std::abort();

    if (ok) {
        std::optional<std::string> first;
        if (!JSONSerializer::serializeSpatialRecord(
                std::shared_ptr<const SpatialRecord_WithSeed>(processor.LoadedRecord()), first))
            std::abort();
        std::shared_ptr<SpatialRecord_WithSeed> again;
        if (!JSONSerializer::parseSpatialRecords(*first, again) || !again) std::abort();
        std::optional<std::string> second;
        JSONSerializer::serializeSpatialRecord(std::shared_ptr<const SpatialRecord_WithSeed>(again),
                                               second);
        if (second != first) std::abort();
    }
    return 0;
}
