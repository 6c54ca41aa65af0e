/*
 * Checks both directions of the mapping between short tracker seeds such as "tr-07" and the long
 * entries of SeedPool. Going forward, the number after the first dash is parsed, range-checked and
 * used as an index into the pool; going back, an entry is searched for by its full text and its
 * index becomes the seed again. The tests also cover the two name patterns and the reference image
 * names that combine a version with a seed. Bad input is reported through return values, and the
 * forward lookup additionally logs one error. The entry's position is what ties the two directions
 * together, so the order of the pool is part of the tested behaviour.
 */
#include "rack/data/TrackerSeeds.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cctype>
#include <set>
#include <string>

#include "engine/core/Debug.hpp"

namespace Halvorn::VazizuvIR {
namespace {

// Compared as the whole log text. The same message is expected when the number is too large and
// when there is no number at all.
constexpr std::string_view kBoundsError = "trackerNum larger than SeedPool bounds";

// Pads to two digits, so 7 gives "tr-07" and 19 gives "tr-19", the form the seed pattern requires.
std::string trackerSeed(int number) {
    return fmt::format("tr-{:02d}", number);
}

TEST(TrackerSeedsTest, SeedPoolEntriesAreTwoDigitsDashAnd32LowerCaseHexDigits) {
    for (std::string_view entry : TrackerSeeds::SeedPool) {
        SCOPED_TRACE(entry);
        // 35 is two digits, one dash and 32 hex digits. This has to be an ASSERT because the
        // indexing below and substr(3) rely on the length.
        ASSERT_EQ(entry.size(), 35u);
        // The cast is needed because isdigit has undefined behaviour for a negative char value.
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(entry[0])));
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(entry[1])));
        EXPECT_EQ(entry[2], '-');
        EXPECT_EQ(entry.substr(3).find_first_not_of("0123456789abcdef"), std::string_view::npos);
    }
    // A set drops repeats, so 20 distinct entries are needed here. Two equal entries could not
    // both map back to their own index.
    const std::set<std::string_view> distinct(TrackerSeeds::SeedPool.begin(),
                                              TrackerSeeds::SeedPool.end());
    EXPECT_EQ(distinct.size(), 20u);
}

TEST(TrackerSeedsTest, EveryPoolSeedPatchesToItsEntryWithoutLogging) {
    // One capture spans all the lookups below, so a single stray line from any of them fails the
    // check at the end.
    Halvorn::engine::LogCapture log;
    for (int n = 0; n < 20; ++n)
        EXPECT_EQ(TrackerSeeds::ObtainPatchedTrackerSeed(trackerSeed(n)),
                  TrackerSeeds::SeedPool[static_cast<size_t>(n)]);
    // The loop compares against the pool itself and would still pass if the pool were reordered.
    // These literals pin the first entry, one in the middle and the last.
    EXPECT_EQ(TrackerSeeds::ObtainPatchedTrackerSeed("tr-00"),
              "79-b306863d81fe7e5fd3805edbdbca023e");
    EXPECT_EQ(TrackerSeeds::ObtainPatchedTrackerSeed("tr-07"),
              "46-5544317c378c14b1c2b5c11e5a08b14e");
    EXPECT_EQ(TrackerSeeds::ObtainPatchedTrackerSeed("tr-19"),
              "04-285f4c97f4d10a2e7864f01cd3d01c19");
    EXPECT_TRUE(log.lines().empty());
}

TEST(TrackerSeedsTest, NumberOutsideThePoolOrMissingLogsAnErrorAndGivesEmpty) {
    // Out of range, then strings that hold no usable number after their first "-".
    for (std::string_view seed : {"tr-20", "tr-99", "tr-", "tr", "", "tr--5", "tr-ab", "tr-0x7",
                                  "tr-+7", "tr-99999999999", "tr-7 7"}) {
        SCOPED_TRACE(seed);
        // A fresh capture for each seed, because ElementsAre demands exactly one line per failed
        // call.
        Halvorn::engine::LogCapture log;
        EXPECT_EQ(TrackerSeeds::ObtainPatchedTrackerSeed(seed), "");
        EXPECT_THAT(log.lines(), testing::ElementsAre(Halvorn::engine::LogLine{
                                     Halvorn::engine::LogLevel::Error, std::string(kBoundsError)}));
    }
}

TEST(TrackerSeedsTest, TrackerNumberIsTheNumberAfterTheFirstDash) {
    EXPECT_EQ(TrackerSeeds::obtainTrackerNumber("tr-07"), 7);
    // Parsing alone knows no pool limit: 99 comes back as a number here, while the patched lookup
    // above rejects "tr-99".
    EXPECT_EQ(TrackerSeeds::obtainTrackerNumber("tr-99"), 99);
    EXPECT_EQ(TrackerSeeds::obtainTrackerNumber("tr-07\n"), 7);
    // White space on either side of the number is skipped.
    EXPECT_EQ(TrackerSeeds::obtainTrackerNumber("tr- \t12 "), 12);
    // The text in front of the dash is not checked, and the second dash ends the number.
    EXPECT_EQ(TrackerSeeds::obtainTrackerNumber("x-12-y"), 12);
    EXPECT_EQ(TrackerSeeds::obtainTrackerNumber("tr-5"), 5);
    EXPECT_EQ(TrackerSeeds::obtainTrackerNumber("tr-"), std::nullopt);
    EXPECT_EQ(TrackerSeeds::obtainTrackerNumber("tr07"), std::nullopt);
    // One more than the largest 32-bit int, 2147483647, so it yields no value instead of wrapping
    // round.
    EXPECT_EQ(TrackerSeeds::obtainTrackerNumber("tr-2147483648"), std::nullopt);
    // Digits other than ASCII 0-9 (Arabic-Indic, full width) are not digits.
    EXPECT_EQ(TrackerSeeds::obtainTrackerNumber("tr-\u0660\u0667"), std::nullopt);
    EXPECT_EQ(TrackerSeeds::obtainTrackerNumber("tr-\uFF10\uFF17"), std::nullopt);
}

TEST(TrackerSeedsTest, PatternMatchers) {
    // Each row gives the expected answer of both matchers for one text. No row expects both to be
    // true, so a name is either a plain seed or a versioned one.
    struct Case {
        std::string_view text;
        bool trackerSeed;
        bool referenceImage;
    };
    const Case cases[] = {
        {"tr-07", true, false},
        {"tr-00", true, false},
        {"tr-99", true, false},
        {"tr-07\n", true, false},  // the end anchor also matches before one final line feed
        {"tr-07\n\n", false, false},
        {"tr-07\r\n", false, false},
        {"\ntr-07", false, false},
        {"tr-07 ", false, false},
        {" tr-07", false, false},
        {"tr-5", false, false},
        {"tr-005", false, false},
        {"TR-05", false, false},
        {"tr_05", false, false},
        {"tr-\u0660\u0667", false, false},
        {"tr-\uFF10\uFF17", false, false},
        {"", false, false},
        {"v2_tr-05", false, true},
        {"v1_tr-05", false, true},
        {"v9_tr-19", false, true},
        {"v2_tr-05\n", false, true},
        {"v0_tr-05", false, false},
        {"v12_tr-05", false, false},
        {"V2_tr-05", false, false},
        {"v2-tr-05", false, false},
        {"v2_tr-5", false, false},
        {"v2_tr-05_x", false, false},
        {"v\u0662_tr-05", false, false},
        {"xv2_tr-05", false, false},
    };
    for (const Case& c : cases) {
        // PrintToString quotes and escapes the text, which keeps line feeds visible in a failure
        // message.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(TrackerSeeds::MatchesTrackerSeedPattern(c.text), c.trackerSeed);
        EXPECT_EQ(TrackerSeeds::MatchesReferenceImageTrackerSeedPattern(c.text), c.referenceImage);
    }
}

TEST(TrackerSeedsTest, ExtractDataFromReferenceImage) {
    struct Case {
        std::string_view name;
        bool ok;
        // A plain seed without a prefix counts as version 1, and a refused name gives -1.
        int version;
        std::string_view seed;
    };
    const Case cases[] = {
        {"v2_tr-05", true, 2, "tr-05"},
        {"v1_tr-05", true, 1, "tr-05"},
        {"v7_tr-05", true, 2, "tr-05"},  // clamped to the highest version
        {"v9_tr-19", true, 2, "tr-19"},
        {"tr-05", true, 1, "tr-05"},
        // A final line feed passes both patterns and stays on the seed.
        {"tr-05\n", true, 1, "tr-05\n"},
        {"v2_tr-05\n", true, 2, "tr-05\n"},
        {"v0_tr-05", false, -1, ""},
        {"v12_tr-05", false, -1, ""},
        {"V2_tr-05", false, -1, ""},
        {"tr-5", false, -1, ""},
        {"tr-005", false, -1, ""},
        {"TR-05", false, -1, ""},
        {"", false, -1, ""},
        {std::string_view{}, false, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.name)));
        // Neither start value is an expected result, so a failing call passes only if it
        // overwrites both outputs, with -1 and an empty seed.
        int version = 42;
        std::string seed = "left over";
        EXPECT_EQ(TrackerSeeds::ExtractDataFromReferenceImage(c.name, version, seed), c.ok);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(seed, c.seed);
    }
}

TEST(TrackerSeedsTest, EveryPoolEntryMapsBackToTheTrackerSeedOfItsIndex) {
    for (int n = 0; n < 20; ++n) {
        const std::string_view entry = TrackerSeeds::SeedPool[static_cast<size_t>(n)];
        SCOPED_TRACE(entry);
        EXPECT_EQ(TrackerSeeds::ObtainTrackerSeedFromPatchedSeed(entry), trackerSeed(n));
        EXPECT_EQ(TrackerSeeds::FindInSeedPool(entry), n);
        // Full round trip: "tr-07" becomes entry 7, and entry 7 becomes "tr-07" again.
        EXPECT_EQ(TrackerSeeds::ObtainTrackerSeedFromPatchedSeed(
                      TrackerSeeds::ObtainPatchedTrackerSeed(trackerSeed(n))),
                  trackerSeed(n));
    }
    // The number in front of an entry is not its tracker number, and entries share it.
    EXPECT_EQ(TrackerSeeds::ObtainTrackerSeedFromPatchedSeed("46-5544317c378c14b1c2b5c11e5a08b14e"),
              "tr-07");
    EXPECT_EQ(TrackerSeeds::ObtainTrackerSeedFromPatchedSeed("86-dd41ddde253a91ae26ddb9cf9f791859"),
              "tr-08");
    EXPECT_EQ(TrackerSeeds::ObtainTrackerSeedFromPatchedSeed("86-8bcd7d0bba01742fa0f9ebbef07eec05"),
              "tr-11");
    // Entries 8, 11 and 13 all begin with "86", so only a comparison of the whole entry can tell
    // them apart.
    EXPECT_EQ(TrackerSeeds::ObtainTrackerSeedFromPatchedSeed("86-cecf647aee2f61aafaedc3a38b8b5f86"),
              "tr-13");
}

// A value that is not in the pool is not refused: the result is "tr-" plus whatever precedes the
// first dash. "46-0000" therefore gives "tr-46", although the entry that starts with 46 belongs to
// "tr-07".
TEST(TrackerSeedsTest, ValueOutsideThePoolMapsByTheTextBeforeItsFirstDash) {
    EXPECT_EQ(TrackerSeeds::ObtainTrackerSeedFromPatchedSeed("tr-07"), "tr-tr");
    EXPECT_EQ(TrackerSeeds::ObtainTrackerSeedFromPatchedSeed("46-0000"), "tr-46");
    // Comparison is exact: an upper-case copy of entry 7 is not entry 7.
    EXPECT_EQ(TrackerSeeds::ObtainTrackerSeedFromPatchedSeed("46-5544317C378C14B1C2B5C11E5A08B14E"),
              "tr-46");
    EXPECT_EQ(
        TrackerSeeds::ObtainTrackerSeedFromPatchedSeed("46-5544317c378c14b1c2b5c11e5a08b14e "),
        "tr-46");
    // Without a dash the whole text is taken.
    EXPECT_EQ(TrackerSeeds::ObtainTrackerSeedFromPatchedSeed("abc"), "tr-abc");
    EXPECT_EQ(TrackerSeeds::ObtainTrackerSeedFromPatchedSeed(""), "tr-");
    // FindInSeedPool is the call that tells a miss from a hit; the fallback string above does not.
    EXPECT_EQ(TrackerSeeds::FindInSeedPool("tr-07"), std::nullopt);
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
