/*
 * Feeds JSON device lists to the device data processor and checks what it keeps, announces and
 * sends on. Parsing fills an index of devices by MAC, and an event goes out depending on how the
 * device count changed. Pairing then needs that index: it draws a tracker number for each device,
 * stores the table and returns the JSON message with patched seeds. Looking up by seed needs the
 * pairing first, while looking up by MAC or id needs only the index. Log output is captured where
 * warnings or errors are part of the expected result.
 */
#include "engine/core/Debug.hpp"
#include "engine/core/Random.hpp"
#include "rack/data/DeviceDataProcessor.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/data/SearchProcessor.hpp"
#include "rack/data/TrackerSeeds.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>

namespace Halvorn::VazizuvIR {
namespace {

using Halvorn::engine::LogCapture;
using Halvorn::engine::LogLevel;

// A device list of n devices with MACs m-00, m-01, ...
std::string listOf(int n, std::string_view prefix = "m") {
    // With n = 0 the loop does not run and the result is the valid empty list "[]".
    std::string json = "[";
    for (int i = 0; i < n; ++i) {
        if (i) json += ',';
        // Doubled braces are literal braces to fmt, and the numbers pick the argument: 0 is the
        // prefix, 1 the index. For i = 3 this gives _id "id-03", mac "m-03" and name "dev 3".
        json += fmt::format(R"({{"_id":"id-{1:02d}","mac":"{0}-{1:02d}","name":"dev {1}"}})",
                            prefix, i);
    }
    return json + "]";
}

TEST(DeviceDataProcessor, DropsDevicesWithoutMacAndKeepsListOrder) {
    DeviceDataProcessor p;
    // Before the first list there is no index, yet the caller gets an empty list.
    EXPECT_TRUE(p.DetectedDevices().empty());
    // Three of the five entries go: one without a MAC, one with an empty MAC and the null. The two
    // left stay in list order, b before a, so the result is not sorted by MAC.
    p.parseDevices(R"([{"mac":"b","name":"B"},{"name":"no mac"},{"mac":""},null,{"mac":"a"}])");
    const DeviceList devices = p.DetectedDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->mac, "b");
    EXPECT_EQ(devices[1]->mac, "a");
}

// A list's records live in one storage that every record handed out keeps: a device or a search
// result held past the next list (a panel's, a result row's) still reads what it read, and the
// next list does not see it.
TEST(DeviceDataProcessor, RecordsHeldPastTheNextListKeepTheirTexts) {
    DeviceDataProcessor p;
    p.parseDevices(R"([{"mac":"aa","name":"Core","port_table":[{"port_idx":3,"client":)"
                   R"({"name":"Office printer"},"isp":{"name":"Fibrenet"}}]}])");
    const std::shared_ptr<const DeviceData> kept = p.pickDeviceByMac("aa");
    ASSERT_TRUE(kept);
    // The search works on the index and a list of MACs. "fibre" finds "Fibrenet", so case is
    // ignored and a part of the name is enough; the hit is the port whose isp carries that name.
    const SearchProcessor search(p.detectedDevices, std::vector<std::optional<std::string>>{"aa"});
    const auto results = search.getSearchResult("fibre");
    ASSERT_EQ(results.size(), 1u);
    const std::shared_ptr<const PortData> port = results[0].ports.at(0);

    // Two lists follow: one with other devices, then one that uses the MAC "aa" again. The second
    // shows that a new record for the same MAC replaces the entry in the index without writing
    // into the record still held.
    p.parseDevices(listOf(3, "x"));
    p.parseDevices(R"([{"mac":"aa","name":"Replaced"}])");
    ASSERT_EQ(p.DetectedDevices().size(), 1u);
    EXPECT_EQ(p.DetectedDevices()[0]->name, "Replaced");
    EXPECT_EQ(kept->name, "Core");
    ASSERT_TRUE(kept->port_table && kept->port_table->size() == 1u);
    EXPECT_EQ((*kept->port_table)[0]->client->name, "Office printer");
    EXPECT_EQ(port->port_idx, 3);
    EXPECT_EQ(port->isp->name, "Fibrenet");
    EXPECT_EQ(port->client->name, "Office printer");
}

// The event follows the number of devices, not their content. It is raised when there was no index
// before, or when the previous index had devices and the count is now different.
TEST(DeviceDataProcessor, RaisesTheChangeEventOnlyByTheCountRule) {
    DeviceDataProcessor p;
    int raised = 0;
    p.OnDeviceDataChanged.Subscribe([&] { ++raised; });
    LogCapture log;  // the unreadable list warns
    struct Step {
        std::string json;
        int expectedRaises;
        int expectedCount;  // -1: no index
    };
    // Order matters: each row is judged against the index the row before it left behind, and
    // expectedRaises is the running total, not the raises of that row. For example, going from 2
    // to 3 devices moves the total from 1 to 2, while going from 0 to 2 leaves it at 3.
    const Step steps[] = {
        {listOf(2), 1, 2},           // no index before
        {listOf(2, "other"), 1, 2},  // same count, other devices
        {listOf(3), 2, 3},           // count changed
        {"[]", 3, 0},                // had devices, count changed
        {listOf(2), 3, 2},           // previous index was empty
        {"[{}]", 4, 0},              // every device dropped: count changed
        {"not json", 4, -1},         // unreadable: no index, no event
        {listOf(1), 5, 1},           // no index before
        {"null", 5, -1},             // the literal null: no index, no event
        {"", 5, -1},
        {"[]", 6, 0},  // no index before, even for an empty list
    };
    for (const Step& s : steps) {
        p.parseDevices(s.json);
        EXPECT_EQ(raised, s.expectedRaises) << s.json;
        // An unreadable list leaves no index at all, which differs from an index with no devices:
        // the next readable list raises the event after the first but not after the second.
        if (s.expectedCount < 0) {
            EXPECT_FALSE(p.detectedDevices.has_value()) << s.json;
        } else {
            ASSERT_TRUE(p.detectedDevices.has_value()) << s.json;
            EXPECT_EQ(static_cast<int>(p.detectedDevices->size()), s.expectedCount) << s.json;
        }
    }
}

// The parameter is the number of devices in the list.
class Pairing : public ::testing::TestWithParam<int> {};

TEST_P(Pairing, GivesEveryDeviceADistinctNumberAndSendsPatchedSeeds) {
    const int n = GetParam();
    // A fixed seed for each size makes the random draw repeatable, so a failure can be run again
    // with the same pairing.
    Halvorn::engine::Random::InitState(static_cast<uint32_t>(100 + n));
    DeviceDataProcessor p;
    p.parseDevices(listOf(n));
    LogCapture log;
    // Has two results: the returned JSON message, keyed by patched seeds, and the table left in
    // trackerMacPair, keyed by the plain ones. The rest of the test compares them.
    const std::optional<std::string> json = p.prepareMacTrackerPair(p.DetectedDevices());
    ASSERT_TRUE(json.has_value());

    ASSERT_TRUE(p.trackerMacPair.has_value());
    const auto& table = *p.trackerMacPair;
    ASSERT_EQ(static_cast<int>(table.size()), n);
    std::set<std::string> macs;
    // Together with the table size, n distinct MACs under seeds 0 to n - 1 prove a one-to-one
    // pairing: no device is left out and none is used twice.
    for (int i = 0; i < n; ++i) {
        const std::string seed = DeviceDataProcessor::TrackerSeedOf(i);
        ASSERT_EQ(table.count(seed), 1u) << seed;
        macs.insert(table.at(seed));
        EXPECT_EQ(p.findMacBySeed(seed), table.at(seed));
    }
    EXPECT_EQ(static_cast<int>(macs.size()), n);

    std::optional<std::map<std::string, std::string>> message;
    ASSERT_TRUE(JSONSerializer::Deserialize(*json, message));
    ASSERT_TRUE(message.has_value());
    const int pooled = std::min(n, 20);
    // The message can be smaller than the table. Sizes 5 and 12 give 5 and 12 entries, but 22
    // gives 21: twenty from the pool and one under the empty key shared by the last two.
    EXPECT_EQ(static_cast<int>(message->size()), n > 20 ? 21 : n);
    // Position i in the seed pool stands for tracker number i, so the MAC under the patched seed
    // must be the one the table holds for that number.
    for (int i = 0; i < pooled; ++i) {
        const std::string patched(TrackerSeeds::SeedPool[static_cast<size_t>(i)]);
        ASSERT_EQ(message->count(patched), 1u);
        EXPECT_EQ(message->at(patched), table.at(DeviceDataProcessor::TrackerSeedOf(i)));
    }
    if (n > 20) {
        // tr-20 takes the empty key; tr-21 patches to it too and is left out.
        ASSERT_EQ(message->count(""), 1u);
        EXPECT_EQ(message->at(""), table.at("tr-20"));
        // One error for each number past the pool, the one that is left out included: 22 - 20 = 2.
        EXPECT_EQ(log.count(LogLevel::Error), static_cast<size_t>(n - 20));
    } else {
        EXPECT_EQ(log.count(LogLevel::Error), 0u);
    }
    // The message must be compact JSON. The MACs made by listOf contain no space, so they cannot
    // cause a failure here.
    EXPECT_EQ(json->find(' '), std::string::npos);
}

// 5 and 12 stay within the pool of 20; 22 goes two past it, the least that makes two seeds meet on
// the empty key.
INSTANTIATE_TEST_SUITE_P(Sizes, Pairing, ::testing::Values(5, 12, 22));

TEST(DeviceDataProcessor, PairingIsDrawnAtRandom) {
    DeviceDataProcessor p;
    p.parseDevices(listOf(5));
    std::set<DeviceDataProcessor::TrackerMacTable> seen;
    // Five devices can be paired in 120 ways, so two seeds may well draw the same table. The check
    // therefore asks only that the eight draws are not all alike.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        Halvorn::engine::Random::InitState(seed);
        p.prepareMacTrackerPair(p.DetectedDevices());
        seen.insert(*p.trackerMacPair);
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST(DeviceDataProcessor, PairingNeedsDevicesAndAnIndex) {
    DeviceDataProcessor p;
    // Without an index even an empty list is refused; the same call after a list has been parsed,
    // at the end of this test, returns an empty object.
    EXPECT_FALSE(p.prepareMacTrackerPair(DeviceList{}).has_value());  // no index yet
    p.parseDevices(listOf(2));
    ASSERT_TRUE(p.prepareMacTrackerPair(p.DetectedDevices()).has_value());
    const auto before = p.trackerMacPair;
    // A refused call must leave the earlier pairing alone, so trackers already paired can still be
    // looked up.
    EXPECT_FALSE(p.prepareMacTrackerPair(std::nullopt).has_value());
    EXPECT_EQ(p.trackerMacPair, before);
    // An empty list pairs nothing and sends an empty object.
    EXPECT_EQ(p.prepareMacTrackerPair(DeviceList{}), "{}");
    // The table for two devices is replaced by an empty one, not kept or merged.
    EXPECT_TRUE(p.trackerMacPair->empty());
}

TEST(DeviceDataProcessor, LookUpsAreExact) {
    DeviceDataProcessor p;
    LogCapture log;
    // A lookup before the pairing returns null and warns; it does not throw.
    EXPECT_EQ(p.pickDeviceBySeed("tr-00"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning,
                             "trackerMacPair null. please launch prepareMacTrackerPair first"));
    EXPECT_EQ(p.pickDeviceByMac("AA:bb"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Log, "detectedDevices: "));

    p.parseDevices(R"([{"_id":"u1","mac":"aa:bb"},{"_id":"u2","mac":"cc:dd"}])");
    log.clear();
    EXPECT_EQ(p.pickDeviceByMac("aa:bb")->_id, "u1");
    EXPECT_EQ(log.texts(),
              std::vector<std::string>{"detectedDevices: Halvorn.VazizuvIR.DeviceData[]"});
    // MACs are compared as they stand: neither case nor the separator is normalised.
    EXPECT_EQ(p.pickDeviceByMac("AA:BB"), nullptr);
    EXPECT_EQ(p.pickDeviceByMac("aa-bb"), nullptr);
    EXPECT_EQ(p.pickDeviceById("u2")->mac, "cc:dd");
    EXPECT_EQ(p.pickDeviceById("U2"), nullptr);

    p.prepareMacTrackerPair(p.DetectedDevices());
    // The MAC lookups above write log lines, so the capture is emptied to show that a seed lookup
    // that finds nothing stays silent once a pairing exists.
    log.clear();
    EXPECT_FALSE(p.findMacBySeed("").has_value());
    EXPECT_FALSE(p.findMacBySeed(std::nullopt).has_value());
    EXPECT_FALSE(p.findMacBySeed("TR-00").has_value());
    EXPECT_TRUE(log.lines().empty());
    const auto device = p.pickDeviceBySeed("tr-01");
    ASSERT_NE(device, nullptr);
    // The pairing is random, so the expected MAC comes from the table and is not written out here.
    EXPECT_EQ(device->mac, p.findMacBySeed("tr-01"));
    // Two devices use tr-00 and tr-01, so tr-02 is the first seed with no device.
    EXPECT_EQ(p.pickDeviceBySeed("tr-02"), nullptr);
}

TEST(DeviceDataProcessor, ToStringListsDevicesAndTheirTables) {
    DeviceDataProcessor p;
    EXPECT_EQ(p.ToString(), "");
    p.parseDevices(R"([
        {"mac":"a","name":"Core","ip":"10.0.0.1","port_table":[
            {"port_idx":1,"client":{"_id":"c","mac":"cm","model":"PC","name":"Pat"}},
            {"port_idx":2,"device":{"_id":"d","mac":"dm","model":"FXAP","name":"AP","ip":"1"}},
            {"port_idx":3,"isp":{"name":"Net"}}]},
        {"mac":"b","name":"Edge","ip":"10.0.0.2"}])");
    // The pieces are joined without line breaks. Core's header ends in 3, the number of its ports,
    // and each port then adds a table mark followed by its client or device; the third port has
    // only an isp, so nothing follows its mark. Edge has no port_table and ends in the null text.
    EXPECT_EQ(p.ToString(),
              "------- Core | 10.0.0.1 ---------3"
              "---- Table ----ClientData UUID: c, mac: cm model: PC name: Pat"
              "---- Table ----DeviceData model: FXAP name: AP mac: dm ip: 1 UUID: d"
              "---- Table ----"
              "------- Edge | 10.0.0.2 -------------- table is null");
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
