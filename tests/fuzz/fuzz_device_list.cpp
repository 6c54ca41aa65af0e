// Fuzz target for the device-list reader: any input gives a result or one warning, never a crash.
// What is read must write back to JSON that reads again to the same text, and the reader must
// agree with the plain typed mapping (same result, records and log lines).
//
//   ./dev fuzz 60        (builds with clang into build-fuzz/ and runs every target for 60 s)
//   build-fuzz/tests/fuzz_device_list tests/fuzz/corpus/device_list    (one target by hand)

#include "rack/data/DeviceDataProcessor.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/data/SearchProcessor.hpp"
#include "tests/fuzz/LogLineCounter.hpp"
#include "tests/rack/data/ReferenceDeviceListReader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace Halvorn::VazizuvIR;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const LogLineCounter& logged = LogLineCounter::ForNextInput();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<DeviceList> list;
    const bool ok = JSONSerializer::parseDevices(text, list);

    // One warning for a failure (none for empty text); for a success none, or one for a key
    // repeated in an object; nothing else logged.
    if (ok ? logged.warnings > 1 : logged.warnings != (size == 0 ? 0u : 1u)) std::abort();
    if (logged.otherLines != 0) std::abort();
    if (!ok && list.has_value()) std::abort();
    if (reference::ReadWithModule(text) != reference::ReadWithMapping(text)) std::abort();

    if (list) {
        std::optional<std::string> written;
        if (!JSONSerializer::Serialize(*list, written) || !written) std::abort();
        std::optional<DeviceList> again;
        if (!JSONSerializer::parseDevices(*written, again) || !again) std::abort();
        std::optional<std::string> rewritten;
        JSONSerializer::Serialize(*again, rewritten);
        if (rewritten != written) std::abort();

        // The index and search over what was read.
        DeviceDataProcessor processor;
        processor.parseDevices(text);
        const DeviceList devices = processor.DetectedDevices();
        std::vector<std::optional<std::string>> layout;
        for (const auto& device : devices) layout.push_back(OwnedText(device->mac));
        const SearchProcessor search(devices, layout);
        for (const char* filter : {"", " ", "a", "\xc3\x84"}) (void)search.getSearchResult(filter);
        (void)processor.ToString();
    }
    return 0;
}
