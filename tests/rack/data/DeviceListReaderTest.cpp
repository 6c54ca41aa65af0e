/*
 * Checks how JSON text becomes device records through JSONSerializer::parseDevices, which returns
 * a success flag, fills an optional list and may log a warning. A table of short texts fixes flag,
 * list size and log line for one text per case, and a comparison test runs longer texts through
 * the module's reader and a plain mapping that must agree. The other reading tests look at field
 * values, key matching, limits and reuse of the same optional after a failure. A LogCapture has to
 * exist before the call whose log lines a test examines. The last test builds records by hand and
 * checks their text forms instead.
 */
#include "engine/core/Debug.hpp"
#include "rack/data/DeviceData.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/data/LocateRequest.hpp"
#include "tests/rack/data/ReferenceDeviceListReader.hpp"

#include <gtest/gtest.h>

#include <string>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonReader;
namespace {

using Halvorn::engine::LogCapture;
using Halvorn::engine::LogLevel;

// One row of the table. The flag and the list size are separate because they can differ: the text
// "null" succeeds and still gives no list (ok true, listSize -1), while "{}" fails and gives no
// list (ok false, listSize -1).
struct ReadCase {
    const char* label;
    // A std::string rather than a C string, because two rows contain a NUL byte and pass an
    // explicit length; a plain literal would be cut off at that byte.
    std::string text;
    bool ok;
    int listSize;         // -1: no list
    const char* warning;  // nullptr: no log at all; otherwise the start of the one warning
};

// Appends s to an empty string n times, so n = 0 gives an empty text. The nesting tests use it to
// build runs of brackets of an exact depth.
std::string repeat(std::string_view s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. It makes a failure show the row's label instead of a dump of the object's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.label;
}

class DeviceListReadTable : public ::testing::TestWithParam<ReadCase> {};

// Runs once per row. The log is captured before the call, and the whole outcome is compared: flag,
// presence and size of the list, and log lines.
TEST_P(DeviceListReadTable, GivesTheResultAndAtMostOneWarning) {
    const ReadCase& c = GetParam();
    LogCapture log;
    // Starts with a list that is present but empty. Rows with listSize -1 therefore prove that the
    // call clears an earlier value; starting from an empty optional, they would pass even if the
    // call never touched it.
    std::optional<DeviceList> list = DeviceList{};
    const bool ok = JSONSerializer::parseDevices(c.text, list);
    EXPECT_EQ(ok, c.ok);
    if (c.listSize < 0) {
        EXPECT_FALSE(list.has_value());
    } else {
        // ASSERT rather than EXPECT, because the next line dereferences the optional and must not
        // run without a value.
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(static_cast<int>(list->size()), c.listSize);
    }
    if (c.warning == nullptr) {
        EXPECT_TRUE(log.lines().empty());
    } else {
        // Exactly one line must be logged, and the test stops here otherwise, since the checks
        // below index element 0.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        // rfind with start position 0 can match only at the beginning, so a result of 0 means the
        // line starts with the expected text. Rows may thus leave out the tail of a message, and
        // the full line is printed on a mismatch.
        EXPECT_EQ(log.lines()[0].text.rfind(c.warning, 0), 0u) << log.lines()[0].text;
    }
}

// 200 nested arrays, well past the limit of 128. The brackets at bytes 0 to 127 open levels 1 to
// 128, so the one at byte 128 is the first too many, which is the position the expected message
// names.
const std::string kDeep = repeat("[", 200) + repeat("]", 200);

// Byte positions in the expected messages count from 0, columns from 1. The truncated text
// [{"mac":"aa:bb" is 15 bytes long, so its end is byte 15, column 16. In [{},] the bracket after
// the comma is byte 4. Changing a row's text means counting its position again. Paths work
// likewise: $[1] is the second element, and keys appear as the document spells them.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceListReadTable,
    ::testing::Values(
        ReadCase{"empty text", "", false, -1, nullptr},
        ReadCase{"literal null", "null", true, -1, nullptr},
        ReadCase{"null with blanks", " \n null \t", true, -1, nullptr},
        ReadCase{"empty array", "[]", true, 0, nullptr},
        ReadCase{"null element", "[null,{}]", true, 2, nullptr},
        ReadCase{"empty object", "{}", false, -1,
                 "JSON shape error at $: expected an array, found an object"},
        ReadCase{"string root", "\"[]\"", false, -1,
                 "JSON shape error at $: expected an array, found a string"},
        ReadCase{"number element", "[{},1]", false, -1,
                 "JSON shape error at $[1]: expected an object, found an integer"},
        ReadCase{"number for a string", R"([{"mac":5}])", false, -1,
                 "JSON shape error at $[0].mac: expected a string, found an integer"},
        ReadCase{"number for a bool", R"([{"active":1}])", false, -1,
                 "JSON shape error at $[0].active: expected a boolean, found an integer"},
        ReadCase{"string for a bool", R"([{"active":"true"}])", false, -1,
                 "JSON shape error at $[0].active: expected a boolean, found a string"},
        ReadCase{"object for the port table", R"([{"port_table":{}}])", false, -1,
                 "JSON shape error at $[0].port_table: expected an array, found an object"},
        ReadCase{"fraction for port_idx", R"([{"port_table":[{"port_idx":1.5}]}])", false, -1,
                 "JSON shape error at $[0].port_table[0].port_idx: expected an integer, found a "
                 "number"},
        ReadCase{"port_idx beyond 32 bits", R"([{"port_table":[{"port_idx":3000000000}]}])", false,
                 -1,
                 "JSON shape error at $[0].port_table[0].port_idx: number 3000000000 is out of "
                 "range"},
        ReadCase{"string for port_idx", R"([{"port_table":[{"port_idx":"1"}]}])", false, -1,
                 "JSON shape error at $[0].port_table[0].port_idx: expected an integer"},
        ReadCase{"wrong type deep inside", R"([{"port_table":[{"device":{"name":[]}}]}])", false,
                 -1,
                 "JSON shape error at $[0].port_table[0].device.name: expected a string, found "
                 "an array"},
        ReadCase{"place uses the key as written", R"([{"Port_Table":[{"CLIENT":{"Name":1}}]}])",
                 false, -1,
                 "JSON shape error at $[0].Port_Table[0].CLIENT.Name: expected a string"},
        ReadCase{"duplicate key", R"([{"mac":"a","mac":"b"}])", true, 1,
                 "JSON duplicate key at $[0]: key \"mac\" occurs more than once; the last one is "
                 "read"},
        ReadCase{"two case variants", R"([{"MAC":"a","Mac":"b"}])", true, 1,
                 "JSON duplicate key at $[0]: keys \"MAC\" and \"Mac\" both differ from \"mac\" "
                 "only in letter case; the last one is read"},
        ReadCase{"exact key beside a case variant", R"([{"MAC":"a","mac":"b"}])", true, 1, nullptr},
        ReadCase{"duplicate unknown keys are ignored", R"([{"x":1,"x":2}])", true, 1, nullptr},
        ReadCase{"not JSON", "device list", false, -1,
                 "JSON syntax error at byte 0 (line 1, column 1): while parsing value - "
                 "invalid literal"},
        ReadCase{"truncated", R"([{"mac":"aa:bb")", false, -1,
                 "JSON syntax error at byte 15 (line 1, column 16): while parsing object - "
                 "unexpected end of input"},
        ReadCase{"trailing comma", "[{},]", false, -1, "JSON syntax error at byte 4 ("},
        ReadCase{"blanks only", "   ", false, -1, "JSON syntax error at byte 3 ("},
        ReadCase{"NUL after the document", std::string("[]\0", 3), false, -1,
                 "JSON syntax error at byte 2: unexpected NUL byte"},
        ReadCase{"NUL inside a string", std::string("[{\"mac\":\"a\0\"}]", 14), false, -1,
                 "JSON syntax error at byte 10 ("},
        ReadCase{"invalid UTF-8", "[{\"name\":\"\xff\"}]", false, -1,
                 "JSON syntax error at byte 10 ("},
        ReadCase{"number out of range", "[1e999]", false, -1, "JSON syntax error"},
        ReadCase{"deeply nested", kDeep, false, -1,
                 "JSON limit error at byte 128: nesting deeper than 128 levels"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and requires them
        // to be unique. "invalid UTF-8" becomes invalid_UTF_8, so two labels that differ only in
        // punctuation or blanks would collide.
        std::string name;
        // The cast to unsigned char in the loop matters because std::isalnum is undefined for
        // negative values, which a plain char can hold.
        for (char ch : std::string(info.param.label))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// A key written twice keeps the device list: the last occurrence counts (as in common JSON
// readers), one warning names the first object where it happened, and the other devices stay.
TEST(DeviceListReader, RepeatedKeysReadTheLastOccurrenceAndKeepEveryDevice) {
    // Three places repeat a key: name and port_idx in the second device, and two case variants of
    // mac in the third. All of them read the last occurrence, but just the first place, name at
    // $[1], is logged.
    LogCapture log;
    std::optional<DeviceList> list;
    ASSERT_TRUE(JSONSerializer::parseDevices(
        R"([{"mac":"aa:01","name":"Gateway"},)"
        R"({"mac":"aa:02","name":"Old","name":"Core","port_table":[{"port_idx":1,"port_idx":2}]},)"
        R"({"Mac":"x","MAC":"aa:03"}])",
        list));
    // The repeated keys must not cost any device, so all three are still there.
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0]->mac, "aa:01");
    EXPECT_EQ((*list)[1]->name, "Core");
    ASSERT_EQ((*list)[1]->port_table->size(), 1u);
    EXPECT_EQ((*(*list)[1]->port_table)[0]->port_idx, 2);
    EXPECT_EQ((*list)[2]->mac, "aa:03");
    // Comparing the whole vector also proves that no second warning was logged for port_idx or for
    // the third device.
    EXPECT_EQ(log.texts(),
              std::vector<std::string>{"JSON duplicate key at $[1]: key \"name\" occurs "
                                       "more than once; the last one is read"});

    // The path reaches into nested records.
    log.clear();
    ASSERT_TRUE(JSONSerializer::parseDevices(
        R"([{},{"port_table":[{},{"client":{"name":"a","name":"b"}}]}])", list));
    EXPECT_EQ((*(*list)[1]->port_table)[1]->client->name, "b");
    EXPECT_EQ(log.texts(),
              std::vector<std::string>{"JSON duplicate key at $[1].port_table[1].client: key "
                                       "\"name\" occurs more than once; the last one is read"});
}

// The module's reader gives what the plain typed mapping gives (same records, result and log
// lines), also where the one-pass reading gives up half way through a list and reads it again.
TEST(DeviceListReader, AgreesWithThePlainMapping) {
    // Built by a lambda called on the spot so that the result can be const. It holds 50 devices,
    // m0 to m49, and deliberately ends in a comma without a closing bracket: each case appends one
    // more device, at index 50, and closes the array.
    const std::string many = [] {
        std::string list = "[";
        for (int i = 0; i < 50; ++i)
            list += R"({"mac":"m)" + std::to_string(i) +
                    R"(","port_table":[{"port_idx":1,"client":{"name":"c","active":true}},)"
                    R"({"port_idx":2,"isp":{"name":"i"}},{"port_idx":3,"device":{"mac":"d"}}]},)";
        return list;
    }();
    // Records that take far more room than their text: the storage grows block by block.
    std::string empties = "[{}";
    // Each round adds a device of three ports: an empty one, one with an empty client, and a null.
    // With the leading {} that makes 3001 devices.
    for (int i = 0; i < 3000; ++i) empties += R"(,{"port_table":[{},{"client":{}},null]})";
    empties += "]";
    // No expected values are written here, because the plain mapping supplies them. A new text can
    // be added without working out its result, but a mistake shared by both readers would go
    // unnoticed.
    const std::string cases[] = {
        empties,
        // A later device repeats a key, or has a wrong value, after others were read.
        many + R"({"mac":"b","mac":"c"}])",
        many + R"({"port_table":[{"port_idx":"1"}]}])",
        many + R"({"port_table":[{"client":{"name":"x","Name":"y","NAME":"z"}}]}])",
        // Repeated keys in two places: the one met first in field order is named.
        R"([{"port_table":[{"device":{"name":"a","name":"b"},"client":{"mac":"c","mac":"d"}}]}])",
        R"([{"port_table":[{"port_idx":1,"port_idx":2}],"name":"a","name":"b"}])",
        // Two wrong values: the first in field order is named, whatever the document order.
        R"([{"port_table":{},"mac":5}])",
        R"([{"port_table":[{"isp":{"name":1},"client":{"name":2}}]}])",
        // A wrong value under a key written again later is not read.
        R"([{"mac":5,"mac":"a"}])",
        R"([{"MAC":5,"mac":"a"}])",
        R"([{"Port_Table":[{"CLIENT":{"NAME":"n","Mac":"m"},"Port_Idx":3}]}])",
        // Integral numbers not written as integers, and numbers beyond 32 bits.
        R"([{"port_table":[{"port_idx":4.0},{"port_idx":-0.0},{"port_idx":1e2}]}])",
        R"([{"port_table":[{"port_idx":2147483648}]}])",
        R"([{"port_table":[{"port_idx":-2147483649}]}])",
        R"([{"port_table":[{"port_idx":18446744073709551615}]}])",
        R"([{"port_table":[{"port_idx":0.5}]}])",
        // Nulls wherever a value may stand.
        R"([null,{"_id":null,"active":null,"port_table":[null,{"client":null,"port_idx":null}]}])",
        // Wrong shapes for records, tables and the root.
        R"([{"port_table":[{"client":[]}]}])",
        R"([{"port_table":[1]}])",
        R"([{"port_table":[{"device":{"port_table":[{"isp":"x"}]}}]}])",
        R"([true])",
        R"({"mac":"a"})",
        "5",
        "null",
        // Empty texts, escapes, and keys of a field name's length that are not field names.
        R"([{"mac":"","name":"\u00e9\"\\","img":"a\u0000b"}])",
        R"([{"nam":"x","namE":"y","model_":"z","acTive":true,"activ":1}])",
    };
    for (const std::string& text : cases) {
        const auto ours = reference::ReadWithModule(text);
        const auto plain = reference::ReadWithMapping(text);
        // EXPECT keeps the loop going after a mismatch, so one run reports every differing text,
        // and the text itself is printed to identify it.
        EXPECT_EQ(ours.ok, plain.ok) << text;
        EXPECT_EQ(ours.written, plain.written) << text;
        EXPECT_EQ(ours.logged, plain.logged) << text;
    }
}

TEST(DeviceListReader, HugeDocumentIsRefusedBeforeParsing) {
    // A valid JSON array of one long string, four bytes longer than the limit because of the
    // brackets and quotes. Its syntax gives no reason for refusal, so the failure has to come from
    // the size check. The limit of 67108864 bytes in the message is 64 * 1024 * 1024.
    std::string huge = "[\"" + std::string(JsonReader::MaxDocumentSize, 'a') + "\"]";
    LogCapture log;
    std::optional<DeviceList> list;
    EXPECT_FALSE(JSONSerializer::parseDevices(huge, list));
    EXPECT_FALSE(list.has_value());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text.rfind("JSON limit error at byte 67108864: document of", 0), 0u);
}

TEST(DeviceListReader, NestingUpToTheLimitIsRead) {
    // 128 levels in all: the root array plus unknown-key values inside a device.
    std::string inner = repeat("[", 126) + repeat("]", 126);
    LogCapture log;
    std::optional<DeviceList> list;
    EXPECT_TRUE(JSONSerializer::parseDevices("[{\"x\":" + inner + "}]", list));
    EXPECT_TRUE(log.lines().empty());
}

// The four ports cover the kinds of attachment: a client, a device, an ISP, and one with explicit
// nulls for all three. Port numbers such as 24 and 5 differ from the positions in the table, so an
// index mixed up with port_idx would show.
TEST(DeviceListReader, ReadsEveryFieldOfDevicesPortsClientsAndIsps) {
    const std::string json = R"([{
        "_id": "d-1", "mac": "aa:bb:cc:00:00:01", "model": "FXS24P", "name": "Core",
        "img": "https://img/1.png", "ip": "10.0.0.2", "active": true,
        "port_table": [
            {"port_idx": 1, "client": {"_id": "c-1", "mac": "11:22", "model": "Laptop",
                                        "name": "Sam's laptop", "img": "", "active": true}},
            {"port_idx": 2, "device": {"_id": "d-2", "mac": "aa:bb:cc:00:00:02", "name": "AP"}},
            {"port_idx": 24, "isp": {"name": "Fibrenet", "icon": "https://img/isp.png"}},
            {"port_idx": 5, "client": null, "device": null, "isp": null}
        ]}])";
    std::optional<DeviceList> list;
    ASSERT_TRUE(JSONSerializer::parseDevices(json, list));
    ASSERT_EQ(list->size(), 1u);
    const DeviceData& d = *(*list)[0];
    EXPECT_EQ(d._id, "d-1");
    EXPECT_EQ(d.mac, "aa:bb:cc:00:00:01");
    EXPECT_EQ(d.model, "FXS24P");
    EXPECT_EQ(d.name, "Core");
    EXPECT_EQ(d.img, "https://img/1.png");
    EXPECT_EQ(d.ip, "10.0.0.2");
    EXPECT_TRUE(d.active);
    // The size and pointer checks use ASSERT from here on, since the lines after them dereference
    // what was checked.
    ASSERT_TRUE(d.port_table.has_value());
    ASSERT_EQ(d.port_table->size(), 4u);
    const auto& ports = *d.port_table;
    EXPECT_EQ(ports[0]->port_idx, 1);
    ASSERT_TRUE(ports[0]->client);
    EXPECT_EQ(ports[0]->client->name, "Sam's laptop");
    EXPECT_EQ(ports[0]->client->img, "");
    EXPECT_TRUE(ports[0]->client->active);
    EXPECT_FALSE(ports[0]->device);
    ASSERT_TRUE(ports[1]->device);
    EXPECT_EQ(ports[1]->device->name, "AP");
    // A device attached to a port is a full device record, so it has a port table of its own,
    // which stays absent when the key is missing.
    EXPECT_FALSE(ports[1]->device->port_table.has_value());
    ASSERT_TRUE(ports[2]->isp);
    EXPECT_EQ(ports[2]->isp->icon, "https://img/isp.png");
    EXPECT_EQ(ports[3]->port_idx, 5);
    EXPECT_FALSE(ports[3]->client || ports[3]->device || ports[3]->isp);
}

// Absent texts and tables are empty optionals, but active and port_idx are plain values that fall
// back to false and 0. After reading, a missing port_idx cannot be told from a written 0.
TEST(DeviceListReader, MissingKeysLeaveEmptyValues) {
    std::optional<DeviceList> list;
    ASSERT_TRUE(JSONSerializer::parseDevices(R"([{"name":"x"},{"port_table":[{}]}])", list));
    const DeviceData& a = *(*list)[0];
    EXPECT_FALSE(a.mac.has_value());
    EXPECT_FALSE(a.IsInitiated());
    EXPECT_FALSE(a.active);
    EXPECT_FALSE(a.port_table.has_value());
    const PortData& p = *(*(*list)[1]->port_table)[0];
    EXPECT_EQ(p.port_idx, 0);
    EXPECT_FALSE(p.client || p.device || p.isp);
    // null is read like a missing key.
    ASSERT_TRUE(
        JSONSerializer::parseDevices(R"([{"mac":null,"active":null,"port_table":null}])", list));
    // The second call replaced the list, so a and p refer to records of the earlier one. The
    // checks go through list again instead of using them.
    EXPECT_FALSE((*list)[0]->mac.has_value());
    EXPECT_FALSE((*list)[0]->port_table.has_value());
}

TEST(DeviceListReader, KeysDifferingOnlyInLetterCaseFillTheField) {
    std::optional<DeviceList> list;
    ASSERT_TRUE(JSONSerializer::parseDevices(
        R"([{"MAC":"aa","Name":"n","PORT_TABLE":[{"Port_Idx":3,"Client":{"NAME":"c"}}]}])", list));
    const DeviceData& d = *(*list)[0];
    EXPECT_EQ(d.mac, "aa");
    EXPECT_EQ(d.name, "n");
    ASSERT_TRUE(d.port_table);
    EXPECT_EQ((*d.port_table)[0]->port_idx, 3);
    EXPECT_EQ((*d.port_table)[0]->client->name, "c");
    // The exact key wins over a case variant wherever it stands.
    for (const char* json :
         {R"([{"MAC":"folded","mac":"exact"}])", R"([{"mac":"exact","MAC":"folded"}])"}) {
        // Both orders are tried because repeated keys otherwise read the last occurrence. With
        // "mac" first and "MAC" last, that rule alone would give "folded".
        ASSERT_TRUE(JSONSerializer::parseDevices(json, list));
        EXPECT_EQ((*list)[0]->mac, "exact") << json;
    }
    // "_ID" still reaches _id; "id" does not.
    ASSERT_TRUE(JSONSerializer::parseDevices(R"([{"_ID":"u"},{"id":"v"}])", list));
    EXPECT_EQ((*list)[0]->_id, "u");
    EXPECT_FALSE((*list)[1]->_id.has_value());
}

// Unknown keys are skipped whatever their value is, nested objects and arrays included, at device
// level and inside a port. "ports" is no variant of port_table, so its string value is not a shape
// error.
TEST(DeviceListReader, ExtraKeysAreIgnored) {
    std::optional<DeviceList> list;
    LogCapture log;
    ASSERT_TRUE(JSONSerializer::parseDevices(
        R"([{"mac":"aa","uptime":1234,"stats":{"rx":[1,2,{"deep":null}]},"ports":"x",
             "port_table":[{"port_idx":1,"speed":1000,"poe":{"watts":4.5}}]}])",
        list));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ((*list)[0]->mac, "aa");
    EXPECT_EQ((*(*list)[0]->port_table)[0]->port_idx, 1);
}

// What counts is the value, not the spelling: 4.0 has no fractional part and reads as 4, whereas
// the table above expects 1.5 to be refused. 2147483647 is the largest signed 32-bit value and
// must still fit.
TEST(DeviceListReader, NumbersThatAreIntegralFillIntegers) {
    std::optional<DeviceList> list;
    ASSERT_TRUE(JSONSerializer::parseDevices(
        R"([{"port_table":[{"port_idx":7},{"port_idx":-2},{"port_idx":4.0},{"port_idx":2147483647}]}])",
        list));
    const auto& ports = *(*list)[0]->port_table;
    EXPECT_EQ(ports[0]->port_idx, 7);
    EXPECT_EQ(ports[1]->port_idx, -2);
    EXPECT_EQ(ports[2]->port_idx, 4);
    EXPECT_EQ(ports[3]->port_idx, 2147483647);
}

TEST(DeviceListReader, StringsKeepEscapesAndUnicode) {
    std::optional<DeviceList> list;
    ASSERT_TRUE(
        JSONSerializer::parseDevices(R"([{"name":"B\u00fcro \"2\"\n","mac":"a\u0000b"}])", list));
    EXPECT_EQ((*list)[0]->name, "B\xc3\xbcro \"2\"\n");
    // The explicit length 3 is needed: built from the bare literal, the expected string would end
    // at the NUL and be just "a".
    EXPECT_EQ((*list)[0]->mac, std::string("a\0b", 3));
}

// The same optional is used for both calls, so nothing left behind by the failed one may disturb
// the next.
TEST(DeviceListReader, ReadingAgainAfterAFailureWorks) {
    std::optional<DeviceList> list;
    LogCapture log;
    EXPECT_FALSE(JSONSerializer::parseDevices("[{", list));
    EXPECT_TRUE(JSONSerializer::parseDevices(R"([{"mac":"aa"}])", list));
    ASSERT_TRUE(list);
    EXPECT_EQ((*list)[0]->mac, "aa");
}

TEST(DeviceData, TextFormsFollowTheLogFormat) {
    auto client = std::make_shared<ClientData>();
    client->_id = "c1";
    client->mac = "11:22";
    client->model = "Phone";
    client->name = "Pat";
    auto port1 = std::make_shared<PortData>();
    port1->port_idx = 1;
    // The port stores a plain pointer and takes no ownership. client, attached and isp must
    // therefore outlive the ports and the device, which they do as locals of this test.
    port1->client = client.get();
    auto attached = std::make_shared<DeviceData>("d2", "m2", "FXAP", "AP", std::nullopt, "10.0.0.9",
                                                 true, std::nullopt);
    auto port2 = std::make_shared<PortData>();
    port2->port_idx = 2;
    port2->device = attached.get();
    const ISPData isp{"Net", "icon"};
    port2->isp = &isp;
    const PortData* table[] = {port1.get(), port2.get()};
    const DeviceData device("d1", "m1", "FXS24", "Core", "img", "10.0.0.1", true,
                            DeviceData::PortTable(table));

    EXPECT_EQ(client->ToString(), "ClientData UUID: c1, mac: 11:22 model: Phone name: Pat");
    EXPECT_EQ(port2->isp->ToString(), "ISP information name: Net, icon url: icon");
    // The text has no separator between the port number and "Client:", and the "DeviceData: "
    // label is written even when no device is attached. Both belong to the expected format.
    EXPECT_EQ(port1->ToString(),
              "PortData: portIdx: 1Client: ClientData UUID: c1, mac: 11:22 model: Phone name: "
              "PatDeviceData: ");
    // port2 has an ISP, yet its text does not mention it; the ISP's own text is checked separately
    // above.
    EXPECT_EQ(port2->ToString(),
              "PortData: portIdx: 2Client: DeviceData: DeviceData model: FXAP name: AP mac: m2 ip: "
              "10.0.0.9 UUID: d2");
    // The port texts follow the device's UUID directly, in table order and without a separator, so
    // the result contains "UUID: d1PortData: portIdx: 1Client: ".
    EXPECT_EQ(device.ToString(),
              "DeviceData model: FXS24 name: Core mac: m1 ip: 10.0.0.1 UUID: d1" +
                  port1->ToString() + port2->ToString());
    EXPECT_EQ(LocateRequest("aa:bb", 7).ToString(), "deviceMac: aa:bb portIdx: 7");
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
