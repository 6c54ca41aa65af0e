// Any record written and read back gives the same MACs and bit-equal positions.
#include "rack/data/JSONSerializer.hpp"
#include "rack/spatial/SpatialRecord.hpp"
#include "rack/spatial/SpatialRecord_WithSeed.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace Halvorn::VazizuvIR {
namespace {

using Halvorn::engine::Vector3;

// Seeded pseudo-random records are written to JSON, parsed back and compared field by field, so a
// wrong escape or a lost float bit shows up as a mismatch. Both tests draw names, MACs and
// coordinates from one generator each and read back through parseSpatialRecords, which yields a
// SpatialRecord_WithSeed whichever form was written. The first test writes the seedless form, the
// second the form with seeds and null items. All draws advance one shared engine, so adding or
// removing a draw changes every record after it.
class RecordGenerator {
  public:
    explicit RecordGenerator(uint32_t seed) : rng_(seed) {}

    // Any finite float: random bit patterns (every exponent, subnormals, -0) mixed with values
    // whose text is known to need care.
    float coordinate() {
        static constexpr uint32_t kSpecial[] = {
            0x00000000u, 0x80000000u, 0x00000001u, 0x007fffffu, 0x7f7fffffu, 0xff7fffffu,
            // 7.038531e-26: its shortest text reads as the double halfway to its neighbour.
            0x15ae43fdu, 0x95ae43fdu};
        // pick(4) gives 0 to 3, and both 2 and 3 land in the default, so about half of the
        // coordinates are random bit patterns.
        switch (pick(4)) {
            case 0:
                return std::bit_cast<float>(kSpecial[pick(std::size(kSpecial))]);
            case 1:  // a plausible offset in metres
                return std::uniform_real_distribution<float>(-3.0f, 3.0f)(rng_);
            default:
                // Infinities and NaNs are drawn again because JSON has no number for them. They
                // take one exponent value in 256, so a repeat is rare.
                for (;;) {
                    const float f = std::bit_cast<float>(static_cast<uint32_t>(rng_()));
                    if (std::isfinite(f)) return f;
                }
        }
    }

    // Valid UTF-8 with quotes, backslashes, control characters (NUL included) and multi-byte
    // characters.
    std::string text() {
        std::string s;
        // Counts characters, not bytes: 0 to 23 of them, at up to four bytes each. Length 0 gives
        // an empty string, which must stay distinct from a missing one.
        const size_t length = pick(24);
        for (size_t i = 0; i < length; ++i) {
            switch (pick(6)) {
                case 0:
                    appendUtf8(s, static_cast<uint32_t>(pick(0x20)));
                    break;
                case 1:
                    s += "\"\\/"[pick(3)];
                    break;
                case 2:
                    // 0x80 + 0..0x77F covers 0x80 to 0x7FF, exactly the two-byte range of UTF-8.
                    appendUtf8(s, 0x80 + static_cast<uint32_t>(pick(0x780)));
                    break;
                case 3:
                    // Reaches from 0x10000 to 0x10FFFF, the last Unicode code point, so each of
                    // these takes four bytes.
                    appendUtf8(s, 0x10000 + static_cast<uint32_t>(pick(0x100000)));
                    break;
                default:
                    // Ends at 0x20 + 0x5e = 0x7e, the last printable ASCII character.
                    s += static_cast<char>(0x20 + pick(0x5f));
            }
        }
        return s;
    }

    std::optional<std::string> maybeText() {
        if (pick(8) == 0) return std::nullopt;
        return text();
    }

    // The distribution includes both ends, hence n - 1. n must be at least 1, since 0 - 1 wraps
    // round to the largest size_t.
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  private:
    // The lead byte holds the top bits and each following byte six more: 0x80 becomes C2 80, and
    // 0x10FFFF becomes F4 8F BF BF. Surrogates have no valid UTF-8 form and turn into U+FFFD.
    static void appendUtf8(std::string& s, uint32_t cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::mt19937 rng_;
};

// Compares bits because == takes -0 and 0 as equal and would let a lost sign through.
void expectBitEqual(Vector3 actual, Vector3 expected, const std::string& json) {
    EXPECT_EQ(std::bit_cast<uint32_t>(actual.x), std::bit_cast<uint32_t>(expected.x)) << json;
    EXPECT_EQ(std::bit_cast<uint32_t>(actual.y), std::bit_cast<uint32_t>(expected.y)) << json;
    EXPECT_EQ(std::bit_cast<uint32_t>(actual.z), std::bit_cast<uint32_t>(expected.z)) << json;
}

TEST(SpatialRecordRoundTripTest, SentRecordsReadBackUnchanged) {
    RecordGenerator gen(20240305);
    for (int round = 0; round < 500; ++round) {
        auto record = std::make_shared<SpatialRecord>(gen.maybeText());
        const size_t count = gen.pick(12);
        for (size_t i = 0; i < count; ++i)
            record->devices.emplace_back(
                gen.maybeText(), Vector3(gen.coordinate(), gen.coordinate(), gen.coordinate()));

        std::optional<std::string> json;
        ASSERT_TRUE(JSONSerializer::serializeSpatialRecord(
            std::shared_ptr<const SpatialRecord>(record), json));
        std::shared_ptr<SpatialRecord_WithSeed> back;
        ASSERT_TRUE(JSONSerializer::parseSpatialRecords(*json, back)) << *json;
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->name, record->name);
        // Has to be an ASSERT: the loop below indexes back->devices up to count.
        ASSERT_EQ(back->devices.size(), record->devices.size()) << *json;
        for (size_t i = 0; i < count; ++i) {
            ASSERT_NE(back->devices[i], nullptr);
            EXPECT_EQ(back->devices[i]->mac, record->devices[i].mac) << *json;
            expectBitEqual(back->devices[i]->position, record->devices[i].position, *json);
        }
    }
}

TEST(SpatialRecordRoundTripTest, RecordsWithSeedsReadBackUnchanged) {
    RecordGenerator gen(7);
    for (int round = 0; round < 300; ++round) {
        auto record = std::make_shared<SpatialRecord_WithSeed>(gen.maybeText());
        const size_t count = gen.pick(12);
        for (size_t i = 0; i < count; ++i) {
            // About one item in ten is null, to check that a null keeps its place in the list.
            record->devices.push_back(
                gen.pick(10) == 0
                    ? nullptr
                    : std::make_shared<SpatialRecordItem_WithSeed>(
                          gen.maybeText(), gen.maybeText(),
                          Vector3(gen.coordinate(), gen.coordinate(), gen.coordinate())));
        }
        std::optional<std::string> json;
        ASSERT_TRUE(JSONSerializer::serializeSpatialRecord(
            std::shared_ptr<const SpatialRecord_WithSeed>(record), json));
        // Also as the first element of an array.
        const std::string text = gen.pick(2) == 0 ? *json : "[" + *json + ",null]";
        std::shared_ptr<SpatialRecord_WithSeed> back;
        ASSERT_TRUE(JSONSerializer::parseSpatialRecords(text, back)) << text;
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->name, record->name);
        ASSERT_EQ(back->devices.size(), count);
        for (size_t i = 0; i < count; ++i) {
            const auto& expected = record->devices[i];
            const auto& actual = back->devices[i];
            // Stops the test if only one side is null. Past this line both are null or both are
            // set, so checking expected alone is enough before the dereferences.
            ASSERT_EQ(actual == nullptr, expected == nullptr) << text;
            if (!expected) continue;
            EXPECT_EQ(actual->mac, expected->mac) << text;
            EXPECT_EQ(actual->tracker_seed, expected->tracker_seed) << text;
            expectBitEqual(actual->position, expected->position, text);
        }
    }
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
