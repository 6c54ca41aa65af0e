/*
 * Pins the exact JSON text produced at two levels: JsonWriter's number formatting, nesting and
 * escaping, and the records, lists and maps that JSONSerializer writes. Float formatting is
 * checked with a table of special values and with a random sweep read back through strtof.
 * Serializer cases compare whole strings, so key order, explicit nulls and the lack of whitespace
 * are all part of the contract. One case parses a list and writes it again, which ties the reader
 * and the serializer together.
 */
#include "common/JsonWriter.hpp"
#include "rack/data/DeviceData.hpp"
#include "rack/data/JSONSerializer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonWriter;
namespace {

TEST(JsonWriter, FloatsAreShortestRoundTripTextWithAPointOrExponent) {
    // Negative zero keeps its sign, and whole numbers gain ".0" so that they still read as
    // floating point. 0.30000001f is the same float as 0.3f, so the shortest text that reads back
    // is "0.3". JSON has no NaN or infinity, so both become null.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {1.0f, "1.0"},
        {-3.0f, "-3.0"},
        {0.1f, "0.1"},
        {-0.45f, "-0.45"},
        {1.5f, "1.5"},
        {100.0f, "100.0"},
        {16777216.0f, "16777216.0"},
        {1e20f, "1e+20"},
        {1e-7f, "1e-07"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {0.30000001f, "0.3"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(JsonWriter::FormatFloat(value), text);
}

TEST(JsonWriter, FloatTextReadsBackToTheSameSinglePrecisionValue) {
    std::mt19937 gen(7);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns, not random values, reach every exponent, both signs and the
        // subnormals. The fixed seed makes a failure repeatable.
        uint32_t b = bits(gen);
        float f;
        std::memcpy(&f, &b, sizeof f);
        // NaN and infinity are written as null, which strtof cannot turn back into a number.
        if (!std::isfinite(f)) continue;
        const std::string text = JsonWriter::FormatFloat(f);
        ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
        // Nine significant digits identify any float; with a sign, a point and an exponent such as
        // "e-38" that makes 15 characters, just inside this limit.
        ASSERT_LE(text.size(), 16u);
        const float back = std::strtof(text.c_str(), nullptr);
        // Comparing bytes catches a lost minus sign on zero, which == would accept.
        ASSERT_EQ(std::memcmp(&back, &f, sizeof f), 0) << text;
    }
}

TEST(JsonWriter, WritesCompactNestedValuesWithEscapes) {
    JsonWriter w;
    w.BeginObject()
        .Key("a")
        .BeginArray()
        .Int(1)
        .Null()
        .Bool(false)
        .BeginObject()
        .EndObject()
        .BeginArray()
        .EndArray()
        .EndArray()
        .Key("s\"")
        .String("q\"b\\n\n\t\x01\xc3\xa9")
        .Key("f")
        .Float(2.0f)
        .Key("d")
        .Double(0.1)
        .EndObject();
    EXPECT_EQ(w.Text(), R"({"a":[1,null,false,{},[]],"s\"":"q\"b\\n\n\t\u0001)"
                        "\xc3\xa9"
                        R"(","f":2.0,"d":0.1})");
}

TEST(JSONSerializer, RecordsAreWrittenInDeclarationOrderWithNullForAbsentValues) {
    auto port = std::make_shared<PortData>();
    port->port_idx = 3;
    const PortData* table[] = {port.get(), nullptr};
    const DeviceData device(std::nullopt, "aa", std::nullopt, "", std::nullopt, std::nullopt, true,
                            DeviceData::PortTable(table));
    std::optional<std::string> json;
    ASSERT_TRUE(JSONSerializer::Serialize(device, json));
    EXPECT_EQ(*json,
              R"({"_id":null,"mac":"aa","model":null,"name":"","img":null,"ip":null,"active":true,)"
              R"("port_table":[{"port_idx":3,"client":null,"device":null,"isp":null},null]})");
}

TEST(JSONSerializer, WrittenDeviceListReadsBackTheSame) {
    // The text is already in the writer's own form, with keys in declaration order and nulls
    // spelled out, so plain string equality can prove the round trip.
    const std::string json =
        R"([{"_id":"d","mac":"m","model":"FXS8","name":"N \"1\"","img":null,"ip":"1.2.3.4",)"
        R"("active":false,"port_table":[{"port_idx":1,"client":{"_id":"c","mac":"cm","model":null,)"
        R"("name":"é","img":"i","active":true},"device":null,"isp":{"name":"I","icon":null}}]},null])";
    std::optional<DeviceList> list;
    ASSERT_TRUE(JSONSerializer::parseDevices(json, list));
    std::optional<std::string> again;
    ASSERT_TRUE(JSONSerializer::Serialize(*list, again));
    EXPECT_EQ(*again, json);
}

TEST(JSONSerializer, FormatWrappersRefuseAMissingInput) {
    // The old text shows that a refused call clears its output and does not leave a stale result
    // behind.
    std::optional<std::string> json = "previous";
    EXPECT_FALSE(JSONSerializer::serializeSupportedDeviceList(std::nullopt, json));
    EXPECT_FALSE(json.has_value());
    json = "previous";
    EXPECT_FALSE(JSONSerializer::serializeMacTrackerPairs(std::nullopt, json));
    EXPECT_FALSE(json.has_value());

    ASSERT_TRUE(JSONSerializer::serializeSupportedDeviceList(
        std::vector<std::string>{"FXS24", "FXG8"}, json));
    EXPECT_EQ(*json, R"(["FXS24","FXG8"])");
    ASSERT_TRUE(JSONSerializer::serializeSupportedDeviceList(std::vector<std::string>{}, json));
    EXPECT_EQ(*json, "[]");
    ASSERT_TRUE(JSONSerializer::serializeMacTrackerPairs(
        std::map<std::string, std::string>{{"46-5544317c378c14b1c2b5c11e5a08b14e", "aa:bb"},
                                           {"", "cc"}},
        json));
    // std::map iterates in key order, so the empty key comes first although it was listed second.
    EXPECT_EQ(*json, R"({"":"cc","46-5544317c378c14b1c2b5c11e5a08b14e":"aa:bb"})");
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
