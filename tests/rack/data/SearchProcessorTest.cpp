/*
 * Exercises the search over rack devices, from choosing the devices in a layout to filtering their
 * ports by name, paging and text output. A SearchProcessor first narrows the device list to the
 * layout's MACs in layout order; queries and paging then work on that narrowed list. The fixture
 * parses one device list whose ports cover each kind of attachment, including ports with nothing
 * or nothing named on them. Log counts are checked along with results, because unusable ports are
 * reported and not returned. The last test covers the UTF-8 trimming and lower-casing that name
 * matching needs.
 */
#include "common/TextFold.hpp"
#include "engine/core/Debug.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/data/SearchProcessor.hpp"

#include <gtest/gtest.h>

namespace Halvorn::VazizuvIR {

using AR::Common::TextFold;
namespace {

using Halvorn::engine::LogCapture;
using Halvorn::engine::LogLevel;
using Macs = std::vector<std::optional<std::string>>;

// The stored layout's shape as the spatial records have it.
struct Item {
    std::optional<std::string> mac;
};
struct Record {
    std::vector<std::shared_ptr<Item>> devices;
};

// The devices are listed as c, a, b, d so that list order and layout order cannot be confused.
// Device a carries the special ports: 3 has both a provider and a client, 4 has nothing attached,
// and 5 has a client without a name.
class Search : public ::testing::Test {
  protected:
    void SetUp() override {
        std::optional<DeviceList> list;
        ASSERT_TRUE(JSONSerializer::parseDevices(R"([
            {"mac":"c","name":"Lab","port_table":[{"port_idx":1,"client":{"name":"Sam's phone"}}]},
            {"mac":"a","name":"Core","port_table":[
                {"port_idx":1,"client":{"name":"Sam's Laptop"}},
                {"port_idx":2,"device":{"name":"Floor AP","mac":"ap"}},
                {"port_idx":3,"isp":{"name":"Fibrenet"},"client":{"name":"Ghost"}},
                {"port_idx":4},
                {"port_idx":5,"client":{"mac":"nameless"}},
                {"port_idx":6,"client":{"name":"B\u00dcRO Drucker"}}]},
            {"mac":"b","name":"Edge","port_table":[{"port_idx":9,"client":{"name":"printer"}}]},
            {"mac":"d","name":"Bare"}])",
                                                 list));
        devices = *list;
    }

    static std::vector<int> portsOf(const SearchResult& r) {
        std::vector<int> out;
        for (const auto& p : r.ports) out.push_back(p->port_idx);
        return out;
    }
    // "mac:port,port|mac:port" for a whole result list.
    static std::string summary(const std::vector<SearchResult>& results) {
        // Joins everything into one string so that a single comparison covers the devices, their
        // order and their ports; a:1,2|b:9 means two devices.
        std::string out;
        for (const auto& r : results) {
            if (!out.empty()) out += '|';
            out += r.mac.value_or("?") + ":";
            bool first = true;
            for (int p : portsOf(r)) {
                out += (first ? "" : ",") + std::to_string(p);
                first = false;
            }
        }
        return out;
    }

    DeviceList devices;
};

TEST_F(Search, MatchesTrimmedCaseInsensitiveNamesInIspDeviceClientOrder) {
    // Device c is left out of the layout, so its client "Sam's phone" must not turn up for "SAM".
    const SearchProcessor search(devices, Macs{"b", "a", "d"});
    struct Case {
        std::optional<std::string> filter;
        const char* expected;
        size_t warnings;
    };
    // With no filter or an empty one, names are not looked at, so bare ports are kept and nothing
    // warns. Any other filter examines the names: port 4 warns once per query, and port 5 drops
    // out silently. For "r", port 1 ("Sam's Laptop") fails, while "Floor AP", "Fibrenet" and "BÜRO
    // Drucker" match, giving 2,3,6.
    const Case cases[] = {
        {std::nullopt, "b:9|a:1,2,3,4,5,6", 0},  // every port, devices without ports left out
        {"", "b:9|a:1,2,3,4,5,6", 0},
        {"   ", "b:9|a:1,2,3,6", 1},  // blanks: every named attachment, the bare port warns
        {"SAM", "a:1", 1},            // "Lab" is not in the layout
        {"  floor ap\t", "a:2", 1},   // trimmed
        {"\xc2\xa0"
         "laptop",
         "a:1", 1},                 // a no-break space is trimmed too
        {"FIBRE", "a:3", 1},        // the provider's name is tested...
        {"ghost", "", 1},           // ...not the client on the same port
        {"b\xc3\xbcro", "a:6", 1},  // letter case beyond ASCII
        {"r", "b:9|a:2,3,6", 1},
        {"zzz", "", 1},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the warning counts from adding up.
        LogCapture log;
        EXPECT_EQ(summary(search.getSearchResult(c.filter)), c.expected)
            << c.filter.value_or("<none>");
        EXPECT_EQ(log.count(LogLevel::Warning), c.warnings) << c.filter.value_or("<none>");
        if (c.warnings) {
            EXPECT_TRUE(log.contains(LogLevel::Warning,
                                     "Invalid connected type neither DEVICE. CLIENT or ISP!"));
        }
    }
}

TEST_F(Search, RunsOverTheLayoutOnlyInLayoutOrder) {
    // Missing from the device list: contributes nothing. Listed twice: listed twice.
    const SearchProcessor search(devices, Macs{"a", "missing", "b", "a", std::nullopt});
    // Five layout entries give three devices: a, b and a again. The unknown MAC and the entry
    // without a MAC are skipped.
    ASSERT_EQ(search.filteredDevices.size(), 3u);
    EXPECT_EQ(summary(search.getSearchResult("printer")), "b:9");
    EXPECT_EQ(summary(search.getSearchResult("sam")), "a:1|a:1");

    // A MAC in other letter case is another device.
    EXPECT_TRUE(SearchProcessor(devices, Macs{"A", "B"}).filteredDevices.empty());
}

// A list or layout that is absent behaves the same as one that is empty.
TEST_F(Search, WithoutRecordOrDevicesEveryQueryIsEmpty) {
    const SearchProcessor noRecord(devices, std::nullopt);
    const SearchProcessor emptyRecord(devices, Macs{});
    const SearchProcessor noDevices(std::nullopt, Macs{"a"});
    const SearchProcessor emptyDevices(DeviceList{}, Macs{"a"});
    for (const SearchProcessor* s : {&noRecord, &emptyRecord, &noDevices, &emptyDevices}) {
        EXPECT_TRUE(s->filteredDevices.empty());
        EXPECT_TRUE(s->getSearchResult("").empty());
        EXPECT_TRUE(s->getSearchResult("a").empty());
    }
}

TEST_F(Search, TakesTheLayoutFromARecord) {
    auto record = std::make_shared<Record>();
    record->devices = {std::make_shared<Item>(Item{"b"}), nullptr,
                       std::make_shared<Item>(Item{"a"})};
    // The constructor also takes a record and reads the MAC from each item. The null item is
    // skipped, and a null record counts as an empty layout.
    const SearchProcessor search(devices, record);
    ASSERT_EQ(search.filteredDevices.size(), 2u);
    EXPECT_EQ(search.filteredDevices[0]->mac, "b");
    EXPECT_EQ(search.filteredDevices[1]->mac, "a");
    EXPECT_TRUE(SearchProcessor(devices, std::shared_ptr<Record>()).filteredDevices.empty());
}

TEST_F(Search, PagesThroughTheRackDevices) {
    SearchProcessor search(devices, Macs{"a", "b", "d"});
    LogCapture log;
    EXPECT_TRUE(search.getFollowingDevices(0).empty());
    const auto first = search.getFollowingDevices(2);
    ASSERT_EQ(first.size(), 2u);
    // Named devices and clients only; the bare port and the provider-only port log an error each.
    EXPECT_EQ(portsOf(first[0]), (std::vector<int>{1, 2, 3, 6}));
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Invalid connected type neither DEVICE nor CLIENT!"));
    const auto rest = search.getFollowingDevices(5);
    ASSERT_EQ(rest.size(), 1u);  // kept although it has no ports
    EXPECT_EQ(rest[0].name, "Bare");
    // The counter moves by the devices delivered, 2 and then 1, not by the 2 and 5 requested. It
    // therefore stops at the end of the list, and the next call finds nothing.
    EXPECT_EQ(search.prependedDeviceCount, 3);
    EXPECT_TRUE(search.getFollowingDevices(1).empty());
    EXPECT_TRUE(log.contains(LogLevel::Log, "No more results to load."));
    // Resetting the counter starts paging from the first device again.
    search.clearPrependCount();
    EXPECT_EQ(search.getFollowingDevices(1).size(), 1u);
}

TEST_F(Search, ResultTextIsTheHeaderFollowedByThePorts) {
    const SearchProcessor search(devices, Macs{"b"});
    const auto results = search.getSearchResult("print");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].ToString(),
              "SearchResult name: Edge mac: b" + results[0].ports[0]->ToString());
    // The result shares the record.
    EXPECT_EQ(results[0].ports[0].get(), (*devices[2]->port_table)[0]);
}

TEST(TextFold, TrimsAndLowersUtf8) {
    // Trimming knows Unicode blanks as well: the ideographic space here, the em space and the line
    // separator below. Blanks inside the text stay.
    EXPECT_EQ(TextFold::Trim(" \t\r\n a b \xe3\x80\x80"), "a b");
    EXPECT_EQ(TextFold::Trim("\xe2\x80\x83x\xe2\x80\xa8"), "x");
    EXPECT_EQ(TextFold::Trim("   "), "");
    // A byte that is not valid UTF-8 is kept as it is, and does not stop the blank after it from
    // being trimmed.
    EXPECT_EQ(TextFold::Trim("\xff "), "\xff");
    // Lower-casing covers Latin, Greek and Cyrillic letters beyond ASCII.
    EXPECT_EQ(TextFold::ToLower("AbC \xc3\x9c\xce\x91\xd0\x96"), "abc \xc3\xbc\xce\xb1\xd0\xb6");
    EXPECT_EQ(TextFold::ToLower("X\xffY"), "x\xffy");
    EXPECT_TRUE(SearchProcessor::DeviceContainsFilterSubstring("Sam's LAPTOP", "s lap"));
    // An empty filter is contained in any name, while an empty name contains no filter that has
    // text.
    EXPECT_TRUE(SearchProcessor::DeviceContainsFilterSubstring("anything", ""));
    EXPECT_FALSE(SearchProcessor::DeviceContainsFilterSubstring("", "a"));
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
