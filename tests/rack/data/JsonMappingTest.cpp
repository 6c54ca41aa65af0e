// The mapping layer with records of other shapes than the device list: positions, exact keys,
// tables and nested lists, the way other formats declare theirs.
#include "engine/core/Debug.hpp"
#include "engine/core/Vector3.hpp"
#include "rack/data/JSONSerializer.hpp"

#include <gtest/gtest.h>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonField;
using AR::Common::JsonMapping;
namespace {

// A record with strict keys, nested in Placement, which has no such flag. The pair shows that the
// choice of key matching belongs to each record type and is not inherited from the enclosing one.
struct PlacedItem {
    std::optional<std::string> mac;
    Halvorn::engine::Vector3 position;
    // With this flag "MAC" does not fill mac and counts as an unknown key. Placement leaves the
    // flag out and accepts any letter case.
    static constexpr bool JsonExactKeys = true;
    // Pairs each key with the member it fills. The order of the entries is also the order in which
    // the keys are written, so moving one changes the serialized text.
    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"mac", &PlacedItem::mac},
                          JsonField{"position", &PlacedItem::position}};
    }
};

struct Placement {
    std::string name;
    // Pointers let an element be absent: a null pointer is written as null, and null is read back
    // as a null pointer, so positions in the list are kept.
    std::vector<std::shared_ptr<PlacedItem>> devices;
    // std::map keeps its keys sorted, so they are written in alphabetical order whatever the order
    // of insertion.
    std::map<std::string, int64_t> counts;
    std::optional<double> weight;
    static constexpr auto JsonFields() {
        return std::tuple{
            JsonField{"name", &Placement::name}, JsonField{"devices", &Placement::devices},
            JsonField{"counts", &Placement::counts}, JsonField{"weight", &Placement::weight}};
    }
};

TEST(JsonMapping, PositionsAreObjectsWithXYZ) {
    Placement p;
    p.name = "AR_SR_1";
    p.devices = {std::make_shared<PlacedItem>(PlacedItem{"aa", {0.0f, -0.0445f, 1.0f}}), nullptr};
    // Inserted with b first on purpose; the expected text has "a" before "b".
    p.counts = {{"b", 2}, {"a", -1}};
    std::optional<std::string> json;
    ASSERT_TRUE(JSONSerializer::Serialize(p, json));
    // The floats appear in short form, -0.0445 and not the longer digits of the widened double,
    // and whole numbers keep a ".0". The unset weight is written as null rather than left out.
    EXPECT_EQ(
        *json,
        R"({"name":"AR_SR_1","devices":[{"mac":"aa","position":{"x":0.0,"y":-0.0445,"z":1.0}},)"
        R"(null],"counts":{"a":-1,"b":2},"weight":null})");

    std::optional<Placement> back;
    ASSERT_TRUE(JSONSerializer::Deserialize(*json, back));
    ASSERT_EQ(back->devices.size(), 2u);
    // Exact comparison is intended: the written digits must read back as the very same float.
    EXPECT_EQ(back->devices[0]->position.y, -0.0445f);
    EXPECT_EQ(back->devices[1], nullptr);
    EXPECT_EQ(back->counts, p.counts);
    std::optional<std::string> again;
    JSONSerializer::Serialize(*back, again);
    // Both sides are optionals and json holds a value, so this would also fail if the second
    // Serialize had written nothing.
    EXPECT_EQ(again, json);
}

TEST(JsonMapping, ExactKeyRecordsIgnoreOtherLetterCase) {
    std::optional<Placement> p;
    ASSERT_TRUE(JSONSerializer::Deserialize(
        R"({"NAME":"n","devices":[{"MAC":"x","position":{"X":5,"y":2}},{"mac":"m"}]})", p));
    EXPECT_EQ(p->name, "n");  // Placement folds letter case
    const PlacedItem& a = *p->devices[0];
    EXPECT_FALSE(a.mac.has_value());  // PlacedItem and positions do not
    // "X" is not "x" under exact matching, so the 5 is ignored and x keeps its default 0, while
    // "y" is read.
    EXPECT_EQ(a.position.x, 0.0f);
    EXPECT_EQ(a.position.y, 2.0f);
    // A missing position is the origin.
    EXPECT_EQ(p->devices[1]->position.z, 0.0f);
    EXPECT_EQ(p->devices[1]->mac, "m");
}

// The first device's position is valid, which shows that an integer such as 1 is accepted for a
// float and that the path counts to the element at fault, devices[1].
TEST(JsonMapping, ShapeErrorsNameThePathInsideNestedRecords) {
    Halvorn::engine::LogCapture log;
    std::optional<Placement> p;
    EXPECT_FALSE(JSONSerializer::Deserialize(
        R"({"devices":[{"position":{"x":1}},{"position":{"x":"1"}}]})", p));
    EXPECT_EQ(log.texts(), std::vector<std::string>{"JSON shape error at $.devices[1].position.x: "
                                                    "expected a number, found a string"});
    // The log is compared as a whole vector, so earlier lines have to be removed before each
    // further call.
    log.clear();
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the number parses and is
    // refused only when it is stored in the field.
    EXPECT_FALSE(JSONSerializer::Deserialize(R"({"devices":[{"position":{"y":1e39}}]})", p));
    EXPECT_EQ(log.texts(),
              std::vector<std::string>{"JSON shape error at $.devices[0].position.y: number 1e+39 "
                                       "is out of range for single-precision number"});
    log.clear();
    // A key repeated in a map: the last one counts, with one warning.
    ASSERT_TRUE(JSONSerializer::Deserialize(R"({"counts":{"a":1,"b":3,"a":2}})", p));
    EXPECT_EQ(p->counts, (std::map<std::string, int64_t>{{"a", 2}, {"b", 3}}));
    EXPECT_EQ(log.texts(),
              std::vector<std::string>{"JSON duplicate key at $.counts: key \"a\" occurs "
                                       "more than once; the last one is read"});
    log.clear();
    EXPECT_FALSE(JSONSerializer::Deserialize(R"({"counts":{"odd key\n":true}})", p));
    EXPECT_EQ(log.texts(),
              std::vector<std::string>{"JSON shape error at $.counts[\"odd key\\u000a\"]: "
                                       "expected an integer, found a boolean"});
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
