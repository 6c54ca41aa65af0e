// Reading JSON numbers into single-precision floats: the float nearest to the number as written,
// rounded once, wherever the number stands in the document.
#include "engine/core/Debug.hpp"
#include "rack/data/JSONSerializer.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonField;
namespace {

// The float a correctly rounding reader gives for the text (from_chars reports a number that
// rounds to zero as out of range).
float expectedFloat(const std::string& text) {
    const char* end = text.data() + text.size();
    float f = 0.0f;
    const auto [ptr, ec] = std::from_chars(text.data(), end, f);
    EXPECT_EQ(ptr, end) << text;
    if (ec == std::errc::result_out_of_range) {
        double d = 0.0;
        std::from_chars(text.data(), end, d);
        EXPECT_LT(std::fabs(d), 1.0) << text;
        return std::signbit(d) ? -0.0f : 0.0f;
    }
    EXPECT_EQ(ec, std::errc{}) << text;
    return f;
}

std::optional<std::vector<float>> readFloats(const std::string& json) {
    std::optional<std::vector<float>> out;
    JSONSerializer::Deserialize(json, out);
    return out;
}

std::string bits(float f) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::hex);
    return std::string(buf, r.ptr);
}

std::string shortest(double d) {
    char buf[40];
    return std::string(buf,
                       std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific).ptr);
}

// Texts whose double lies exactly halfway between two floats, on either side of the halfway point,
// and numbers next to the ends of the float range.
TEST(JsonFloat, NumbersRoundOnceToTheNearestFloat) {
    const std::vector<std::string> texts = {
        // The shortest text of a float that reads as the double halfway to its neighbour.
        "7.038531e-26",
        "-7.038531e-26",
        // The same double, from digits just beyond the halfway point on the other side.
        "7.0385310000000003e-26",
        "7.0385309999999997e-26",
        // The halfway point between 1 and the next float, and just either side of it.
        "1.000000059604644775390625",
        "1.0000000596046447753906251",
        "1.0000000596046447753906249",
        // Integers: halfway written exactly (ties to even), and an integer whose double is a
        // halfway point it is not (2^60 + 2^36 + 1).
        "16777217",
        "1152921573326323713",
        "-1152921573326323713",
        // The shortest text of the largest float reads as a double above it.
        "3.4028235e38",
        "-3.4028235e+38",
        "3.4028235677973362e38",
        // Below the smallest float: half of it exactly is 0 (ties to even), a little more is not.
        "1e-45",
        "7.0064923216240861e-46",
        "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319"
        "094181060791015625e-46",
        "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319"
        "094181060791015626e-46",
        "-0.0",
        "0",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const auto floats = readFloats("[" + text + "]");
        ASSERT_TRUE(floats);
        ASSERT_EQ(floats->size(), 1u);
        EXPECT_EQ(bits((*floats)[0]), bits(expectedFloat(text)));
    }
}

TEST(JsonFloat, NumbersBeyondTheFloatRangeAreAShapeError) {
    for (const std::string text :
         {"3.4028236e38", "-1e39", "340282356779733661637539395458142568448.0"}) {
        SCOPED_TRACE(text);
        Halvorn::engine::LogCapture cap;
        EXPECT_FALSE(readFloats("[0.5, " + text + "]"));
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_NE(cap.texts()[0].find("JSON shape error at $[1]"), std::string::npos)
            << cap.texts()[0];
    }
}

// Halfway cases wherever the number stands: after strings with escapes and brackets, literals,
// keys and other numbers, inside nested records.
struct Probe {
    std::string text;
    std::vector<int> counts;
    bool flag = false;
    std::optional<std::string> none;
    float value = 0.0f;
    std::vector<std::vector<float>> grid;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"text", &Probe::text},   JsonField{"counts", &Probe::counts},
                          JsonField{"flag", &Probe::flag},   JsonField{"none", &Probe::none},
                          JsonField{"value", &Probe::value}, JsonField{"grid", &Probe::grid}};
    }
};

TEST(JsonFloat, HalfwayNumbersAreReadFromTheirOwnDigitsAnywhereInTheDocument) {
    const std::string json = R"([{"text":"a \"quoted\" [1.5, {x}] \\ 7.0385309999999997e-26",)"
                             R"("ignored":[true,false,null,{"k":-12e3}],"counts":[1,-2,30],)"
                             R"("flag":true,"none":null,"value":7.0385310000000003e-26,)"
                             R"("grid":[[1e-45],[7.0385309999999997e-26,-7.038531e-26]]},)"
                             R"({"value":-7.0385309999999997e-26,"text":"\u0041"}])";
    std::optional<std::vector<Probe>> probes;
    ASSERT_TRUE(JSONSerializer::Deserialize(json, probes));
    ASSERT_EQ(probes->size(), 2u);
    const Probe& first = (*probes)[0];
    EXPECT_EQ(first.counts, (std::vector<int>{1, -2, 30}));
    EXPECT_EQ(bits(first.value), bits(expectedFloat("7.0385310000000003e-26")));
    ASSERT_EQ(first.grid.size(), 2u);
    ASSERT_EQ(first.grid[1].size(), 2u);
    EXPECT_EQ(bits(first.grid[0][0]), bits(expectedFloat("1e-45")));
    EXPECT_EQ(bits(first.grid[1][0]), bits(expectedFloat("7.0385309999999997e-26")));
    EXPECT_EQ(bits(first.grid[1][1]), bits(expectedFloat("-7.038531e-26")));
    EXPECT_EQ(bits((*probes)[1].value), bits(expectedFloat("-7.0385309999999997e-26")));
    EXPECT_EQ((*probes)[1].text, "A");
}

// Many halfway points between random adjacent floats, each written as the shortest text of its
// double (which lies a little to one side of the halfway point or on it), and shortest float texts.
TEST(JsonFloat, RandomHalfwayPointsAndShortestTextsReadAsTheirNearestFloat) {
    std::mt19937 rng(20240611u);
    std::string json = "[";
    std::vector<std::string> texts;
    for (int i = 0; i < 4000; ++i) {
        float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        if (!std::isfinite(f) || std::fabs(f) == std::numeric_limits<float>::max()) continue;
        if (i % 2 == 0) {
            const float next = std::nextafter(f, std::numeric_limits<float>::infinity());
            texts.push_back(shortest((static_cast<double>(f) + static_cast<double>(next)) / 2.0));
        } else {
            char buf[32];
            texts.emplace_back(buf, std::to_chars(buf, buf + sizeof buf, f).ptr);
        }
        json += (texts.size() > 1 ? "," : "") + texts.back();
    }
    json += "]";
    const auto floats = readFloats(json);
    ASSERT_TRUE(floats);
    ASSERT_EQ(floats->size(), texts.size());
    int wrong = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const float expected = expectedFloat(texts[i]);
        if (bits((*floats)[i]) != bits(expected) && ++wrong <= 5)
            ADD_FAILURE() << texts[i] << " read as " << bits((*floats)[i]) << ", expected "
                          << bits(expected);
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
