// Fuzz target for the AP information the host answers: any input gives a result with at most one
// log line (an error for text that cannot be read, a warning for a repeated key), never a crash.
// What is read writes back to JSON that reads again to the same text, and the closest access
// point is found in it.
//
//   build-fuzz/tests/fuzz_ap_info tests/fuzz/corpus/ap_info

#include "ap/APDeviceExtensions.hpp"
#include "ap/ApDevice.hpp"
#include "common/JsonDocument.hpp"
#include "tests/fuzz/LogLineCounter.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using Halvorn::AP_RF_AR::ApDevice;
using Halvorn::AP_RF_AR::APDeviceExtensions;
using Halvorn::AR::Common::JsonDocument;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const LogLineCounter& logged = LogLineCounter::ForNextInput();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<std::vector<ApDevice>> aps;
    const bool ok = ApDevice::parseApInfo(text, aps);
    if (!ok && aps.has_value()) std::abort();
    if (ok ? logged.otherLines != 0 || logged.warnings > 1
           : logged.warnings != 0 || logged.otherLines != (size == 0 ? 0u : 1u))
        std::abort();

    if (aps) {
        const ApDevice* closest = APDeviceExtensions::FindClosest(&*aps);
        if (aps->empty() != (closest == nullptr)) std::abort();
        std::optional<std::string> written;
        if (!JsonDocument::Serialize(*aps, written) || !written) std::abort();
        std::optional<std::vector<ApDevice>> again;
        if (!ApDevice::parseApInfo(*written, again) || !again) std::abort();
        std::optional<std::string> rewritten;
        JsonDocument::Serialize(*again, rewritten);
        if (rewritten != written) std::abort();
    }
    return 0;
}
