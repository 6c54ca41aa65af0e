// Reading the device list and searching the rack.
//
// BM_ReadDeviceList parses and indexes a generated list of 1,000 devices with 48 ports each
// (clients, devices and providers mixed) the way every host message is handled, the previous
// list let go each time; the same document read into the same records by a plain nlohmann-json
// mapping, and simdjson's DOM parse of it alone, run beside it, and both ratios are printed at the
// end with their targets. BM_SearchQuery is one keystroke of the search field over a rack of 20
// devices with 48 ports each.
#include <benchmark/benchmark.h>

#include "bench/RecordingReporter.hpp"

#include "engine/core/Debug.hpp"
#include "rack/data/DeviceDataProcessor.hpp"
#include "rack/data/DeviceListStorage.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/data/SearchProcessor.hpp"

#include <fmt/format.h>
#include <simdjson.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <random>
#include <string>

using namespace Halvorn::VazizuvIR;

namespace {

// The generator's port loop and the search label both use this, so the label's total for 20
// devices, 20 x 48 = 960 ports, follows the list if the count changes.
constexpr int kPortsPerDevice = 48;

// A device list of `devices` devices, each with every port in use.
std::string generateDeviceList(int devices, uint32_t seed) {
    // The standard fixes the output sequence of mt19937, so the same seed and device count give
    // the same text on each run and timings of separate runs stay comparable.
    std::mt19937 gen(seed);
    const char* clientNames[] = {"Laptop", "Desktop", "Printer", "Phone", "Camera", "Display"};
    const char* models[] = {"FXS48P", "FXS48PR", "FXE48", "FXS48"};
    std::string out = "[";
    for (int d = 0; d < devices; ++d) {
        if (d) out += ',';
        // Doubled braces are fmt's escape for a literal brace. The index d is split into two bytes
        // for the MAC: d = 999 gives 999 / 256 = 3 and 999 % 256 = 231, written as 03 and e7. MACs
        // therefore stay distinct for up to 65,536 devices.
        out += fmt::format(
            R"({{"_id":"5f0c{0:020x}","mac":"f4:92:bf:{1:02x}:{2:02x}:01","model":"{3}",)"
            R"("name":"Rack switch {0}","img":"https://img.ferrox.example/devices/{3}.png",)"
            R"("ip":"10.{1}.{2}.1","active":true,"port_table":[)",
            d, d / 256, d % 256, models[d % 4]);
        for (int p = 1; p <= kPortsPerDevice; ++p) {
            if (p > 1) out += ',';
            // Of the 20 values, 0 to 11 make a client (60 %), 12 to 16 a device (25 %), 17 and 18
            // a provider (10 %) and 19 an empty port (5 %). The id is drawn even for an empty
            // port, so each port uses exactly two draws.
            const uint32_t kind = gen() % 20;
            const uint32_t id = gen();
            if (kind < 12) {
                // The id appears whole in the _id and its low three bytes end the MAC. As 6 is
                // even, id % 6 keeps the parity of id, so the active clients, those with odd ids,
                // are the ones named Desktop, Phone or Display.
                out += fmt::format(
                    R"({{"port_idx":{0},"client":{{"_id":"c{1:08x}","mac":"3c:22:fb:{2:02x}:{3:02x}:{4:02x}",)"
                    R"("model":"{5}","name":"{5} {1:x}","img":"https://img.ferrox.example/clients/{5}.png",)"
                    R"("active":{6}}}}})",
                    p, id, id & 255, (id >> 8) & 255, (id >> 16) & 255, clientNames[id % 6],
                    (id & 1) ? "true" : "false");
            } else if (kind < 17) {
                out += fmt::format(
                    R"({{"port_idx":{0},"device":{{"_id":"ap{1:08x}","mac":"f4:92:bf:20:{2:02x}:{3:02x}",)"
                    R"("model":"FXAP6","name":"AP {1:x}","img":"https://img.ferrox.example/devices/FXAP6.png",)"
                    R"("ip":"10.200.{2}.{3}","active":true}}}})",
                    p, id, id & 255, (id >> 8) & 255);
            } else if (kind < 19) {
                out += fmt::format(
                    R"({{"port_idx":{0},"isp":{{"name":"Provider {1}","icon":"https://img.ferrox.example/isp/{1}.png"}}}})",
                    p, id % 7);
            } else {
                // The keys are present but null, so a reader has to treat null like an absent key.
                out +=
                    fmt::format(R"({{"port_idx":{0},"client":null,"device":null,"isp":null}})", p);
            }
        }
        out += "]}";
    }
    out += "]";
    return out;
}

// Built on the first call and then shared. The benchmarks fetch it before their timed loops, which
// keeps the cost of generating the text out of the results.
const std::string& largeList() {
    static const std::string list = generateDeviceList(1000, 42);
    return list;
}

// The plain baseline: nlohmann-json's DOM, exact keys, into the same records (texts copied into
// one storage, as the module's reader keeps them), then the same index rule (devices without a MAC
// dropped).
class NlohmannReader {
  public:
    // Each call starts a new storage, and each kept entry shares ownership of it, so a returned
    // list stays valid after the reader moves on to another text.
    DeviceList Read(const std::string& text) {
        storage_ = std::make_shared<DeviceListStorage>(text.size());
        DeviceList kept;
        // With exceptions turned off, malformed text gives a discarded value. That is not an
        // array, so the next line returns an empty list.
        const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (!doc.is_array()) return kept;
        kept.reserve(doc.size());
        for (const auto& o : doc) {
            if (!o.is_object()) continue;
            const DeviceData* d = toDevice(o);
            if (d->IsInitiated()) kept.emplace_back(storage_, d);
        }
        return kept;
    }

  private:
    // A missing key, a null and a value of another type all give nullopt. The text has to be kept
    // in the storage because the JSON document is destroyed when Read returns.
    RecordText str(const nlohmann::json& o, const char* key) {
        const auto it = o.find(key);
        if (it == o.end() || !it->is_string()) return std::nullopt;
        return storage_->Keep(it->get_ref<const std::string&>());
    }
    static bool flag(const nlohmann::json& o, const char* key) {
        const auto it = o.find(key);
        return it != o.end() && it->is_boolean() && it->get<bool>();
    }
    // The three kinds of neighbour are tested independently, and one that is absent or null leaves
    // its pointer as the new record had it. The record belongs to the storage, so callers must not
    // delete it.
    const PortData* toPort(const nlohmann::json& o) {
        PortData& port = storage_->New<PortData>();
        if (auto it = o.find("port_idx"); it != o.end() && it->is_number_integer())
            port.port_idx = it->get<int32_t>();
        if (auto it = o.find("client"); it != o.end() && it->is_object()) {
            ClientData& c = storage_->New<ClientData>();
            c._id = str(*it, "_id");
            c.mac = str(*it, "mac");
            c.model = str(*it, "model");
            c.name = str(*it, "name");
            c.img = str(*it, "img");
            c.active = flag(*it, "active");
            port.client = &c;
        }
        // toDevice and toPort call each other. The recursion ends here for the generated list,
        // since a device attached to a port carries no port_table.
        if (auto it = o.find("device"); it != o.end() && it->is_object())
            port.device = toDevice(*it);
        if (auto it = o.find("isp"); it != o.end() && it->is_object()) {
            ISPData& i = storage_->New<ISPData>();
            i.name = str(*it, "name");
            i.icon = str(*it, "icon");
            port.isp = &i;
        }
        return &port;
    }
    const DeviceData* toDevice(const nlohmann::json& o) {
        DeviceData& d = storage_->New<DeviceData>();
        d._id = str(o, "_id");
        d.mac = str(o, "mac");
        d.model = str(o, "model");
        d.name = str(o, "name");
        d.img = str(o, "img");
        d.ip = str(o, "ip");
        d.active = flag(o, "active");
        if (auto it = o.find("port_table"); it != o.end() && it->is_array()) {
            // An entry that is not an object still takes a slot, as null, so positions in the
            // table match positions in the JSON array.
            const PortData** table = storage_->NewArray<const PortData*>(it->size());
            size_t n = 0;
            for (const auto& p : *it) table[n++] = p.is_object() ? toPort(p) : nullptr;
            // An empty array sets a table of length 0, while a missing port_table leaves the field
            // as constructed.
            d.port_table.emplace(table, n);
        }
        return &d;
    }

    // Read must set this before the private helpers run, since they all allocate from it directly
    // or through each other.
    std::shared_ptr<DeviceListStorage> storage_;
};

void BM_ReadDeviceList(benchmark::State& state) {
    const std::string& text = largeList();
    DeviceDataProcessor processor;
    for (auto _ : state) {
        processor.parseDevices(text);
        benchmark::DoNotOptimize(processor.detectedDevices);
    }
    // Checked after the loop so that a parse that gave up early cannot pass for a fast one. The
    // first test guards the dereference in the second.
    if (!processor.detectedDevices || processor.detectedDevices->size() != 1000)
        state.SkipWithError("the generated list did not read");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadDeviceList)->Unit(benchmark::kMillisecond);

void BM_ReadDeviceListNlohmannBaseline(benchmark::State& state) {
    const std::string& text = largeList();
    size_t count = 0;
    NlohmannReader reader;
    // Kept outside the loop so that assigning the new result releases the previous list inside the
    // timed iteration.
    DeviceList list;
    for (auto _ : state) {
        list = reader.Read(text);
        count = list.size();
        benchmark::DoNotOptimize(list);
    }
    if (count != 1000) state.SkipWithError("the baseline did not read the list");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadDeviceListNlohmannBaseline)->Unit(benchmark::kMillisecond);

// The parser alone (validation and the DOM), the floor under both readers.
void BM_SimdjsonDomOnly(benchmark::State& state) {
    // simdjson may read past the end of its input, so it needs a padded copy. Making the copy here
    // keeps it out of the timing.
    const simdjson::padded_string text(largeList());
    // Reusing one parser lets its buffers serve again. The root element refers to memory in the
    // parser and is valid only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text).get(root) != simdjson::SUCCESS) state.SkipWithError("parse");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SimdjsonDomOnly)->Unit(benchmark::kMillisecond);

void BM_SearchQuery(benchmark::State& state) {
    // The benchmark's argument indexes this array, so the DenseRange at the registration must
    // change with the number of entries.
    static const char* filters[] = {"lap", "", "AP 1", "provider 3", "zzz"};
    const char* filter = filters[state.range(0)];
    DeviceDataProcessor processor;
    processor.parseDevices(generateDeviceList(20, 7));
    const DeviceList devices = processor.DetectedDevices();
    std::vector<std::optional<std::string>> layout;
    // The layout holds the MACs in the order of the device list.
    for (const auto& d : devices) layout.push_back(OwnedText(d->mac));
    size_t matches = 0;
    for (auto _ : state) {
        // A fresh processor per query, as the search field does.
        const SearchProcessor search(devices, layout);
        const auto results = search.getSearchResult(filter);
        // Reset for each query so that the label shows the matches of one query, not a sum over
        // the iterations.
        matches = 0;
        for (const auto& r : results) matches += r.ports.size();
        benchmark::DoNotOptimize(results);
    }
    state.SetLabel(
        fmt::format("filter \"{}\": {} of {} ports", filter, matches, 20 * kPortsPerDevice));
}
BENCHMARK(BM_SearchQuery)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Halvorn::engine::Debug::SetSink({});
    RecordingReporter reporter;
    if (!reporter.RunBenchmarks(argc, argv)) return 1;

    const double mb = static_cast<double>(largeList().size()) / 1e6;
    // A benchmark with no recorded time yields 0.0, and the checks below then skip its line
    // instead of dividing by zero.
    const auto find = [&](const char* name) {
        const auto it = reporter.seconds.find(name);
        return it == reporter.seconds.end() ? 0.0 : it->second;
    };
    const double ours = find("BM_ReadDeviceList");
    const double baseline = find("BM_ReadDeviceListNlohmannBaseline");
    const double dom = find("BM_SimdjsonDomOnly");
    const auto verdict = [](double ratio, double target) {
        return ratio >= target ? "met" : "NOT met";
    };
    if (ours > 0)
        std::printf(
            "device list (%.1f MB, 1,000 devices x 48 ports) read and indexed: %.2f ms, %.0f "
            "MB/s\n",
            mb, ours * 1e3, mb / ours);
    // Time over time, so larger is better: a baseline of 50 ms against 4 ms gives 12.5 x, which
    // meets the target.
    if (ours > 0 && baseline > 0)
        std::printf(
            "  against a plain nlohmann-json reader (%.1f ms): %.1f x as fast, target >= 10 x: "
            "%s\n",
            baseline * 1e3, baseline / ours, verdict(baseline / ours, 10.0));
    // This compares speeds, so the parser's time is on top: 2 ms against 5 ms gives 0.40 x, which
    // misses the target.
    if (ours > 0 && dom > 0)
        std::printf(
            "  against simdjson's own DOM parse (%.2f ms): %.2f x its speed, target >= 0.5 x: %s\n",
            dom * 1e3, dom / ours, verdict(dom / ours, 0.5));
    // A missed target is only printed; the exit code depends on the reporter's failure flag alone.
    return reporter.failed ? 1 : 0;
}
