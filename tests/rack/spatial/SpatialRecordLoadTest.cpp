// Loading the record the host stored: the answers it may give, turning the received seeds back
// into tracker seeds, and the look-ups over the loaded record.
#include "engine/core/Debug.hpp"
#include "engine/core/Player.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/data/TrackerSeeds.hpp"
#include "rack/spatial/SpatialRecordProcessor.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace Halvorn::VazizuvIR {

namespace {

using Halvorn::engine::LogCapture;
using Halvorn::engine::LogLevel;
using Halvorn::engine::Vector3;
using ParseResult = SpatialRecordProcessor::ParseResult;

// The stored form of "tr-07". The 46 in front is not the position in the pool, so the number
// cannot be read off the text.
constexpr const char* kSeed7 = "46-5544317c378c14b1c2b5c11e5a08b14e";

// A stored record as the host returns it: seeds patched, a name and offsets from the top.
std::string storedRecord(std::string_view name, std::string_view firstSeed = kSeed7) {
    // Doubled braces are fmt's escape for a literal brace; {0} takes the record name and {1} the
    // seed of the first device. The second device is fixed: its seed stands for "tr-11" and its
    // height is what 1.38f - 1.56f gives in float arithmetic.
    return fmt::format(
        R"({{"name":"{0}","devices":[)"
        R"({{"mac":"aa:01","tracker_seed":"{1}","position":{{"x":0.0,"y":0.0,"z":0.0}}}},)"
        R"({{"mac":"aa:02","tracker_seed":"86-8bcd7d0bba01742fa0f9ebbef07eec05",)"
        R"("position":{{"x":0.0,"y":-0.17999995,"z":0.0}}}}]}})",
        name, firstSeed);
}

// The processor is a member of the fixture and googletest builds a new fixture for each test, so a
// test starts with no record of an earlier one.
class LoadTest : public ::testing::Test {
  protected:
    // Runs one load, checks whether it reports success and hands back the detailed result. The
    // text is printed when the check fails, because many tests share this helper.
    ParseResult load(std::string_view json, bool expectOk) {
        // Starts from -1 so that a call which never wrote its result would show up in the caller's
        // comparison instead of passing as Success.
        ParseResult result = static_cast<ParseResult>(-1);
        EXPECT_EQ(processor.tryLoadSpatialRecordJSON(json, result, false), expectOk) << json;
        return result;
    }

    Halvorn::engine::Player player;
    SpatialRecordProcessor processor;
};

// Follows one good record through the load and then through the look-ups by seed, by MAC and by
// offset.
TEST_F(LoadTest, AStoredRecordLoadsWithTrackerSeeds) {
    EXPECT_EQ(load(storedRecord("AR_SR_202403050708091234"), true), ParseResult::Success);
    ASSERT_TRUE(processor.HasLoadedRecord());
    EXPECT_EQ(processor.LoadedRecord()->name, "AR_SR_202403050708091234");
    const auto devices = processor.LoadedDevices();
    ASSERT_EQ(devices.size(), 2u);
    // Entry 7 of the pool and entry 11 (whose number in front is 86, shared with 8 and 13).
    EXPECT_EQ(devices[0]->tracker_seed, "tr-07");
    EXPECT_EQ(devices[1]->tracker_seed, "tr-11");
    // The expected height is computed in float, giving -0.17999995 as in the text, rather than
    // written as -0.18.
    EXPECT_EQ(devices[1]->position, Vector3(0.0f, 1.38f - 1.56f, 0.0f));
    EXPECT_TRUE(processor.HasAnyLoadedDevices());

    // The look-ups report the position through idx as well as returning the device. A miss has to
    // overwrite an earlier hit: idx goes from 1 back to -1 when "TR-11" is not found, which also
    // shows that case matters.
    int32_t idx = -1;
    EXPECT_EQ(processor.FindLoadedRecordDeviceBySeed("tr-11", idx), devices[1]);
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(processor.FindLoadedRecordDeviceBySeed("TR-11", idx), nullptr);
    EXPECT_EQ(idx, -1);
    EXPECT_EQ(processor.FindDeviceByMac("aa:01", idx), devices[0]);
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(processor.FindDeviceByMac("AA:01", idx), nullptr);
    EXPECT_EQ(idx, -1);

    // Starts from a value that is neither the offset nor zero, so both the hit and the miss are
    // seen to write it. A miss returns false and sets zero, so callers must look at the return
    // value to tell it from a device whose offset is zero.
    Vector3 offset(9, 9, 9);
    EXPECT_TRUE(processor.getRelativePosition("tr-11", offset));
    EXPECT_EQ(offset, Vector3(0.0f, 1.38f - 1.56f, 0.0f));
    EXPECT_FALSE(processor.getRelativePosition("tr-12", offset));
    EXPECT_EQ(offset, Vector3::zero());
}

// Converts the whole pool: the entry at position 7 has to give "tr-07". Looking at the number in
// front would not be enough, since several entries share one, so the full text has to be matched.
TEST_F(LoadTest, EveryPoolEntryComesBackAsItsOwnTrackerSeed) {
    for (size_t i = 0; i < TrackerSeeds::SeedPool.size(); ++i) {
        EXPECT_EQ(SpatialRecordProcessor::ConvertReceivedSeed(TrackerSeeds::SeedPool[i]),
                  fmt::format("tr-{:02}", i));
    }
    // Values that are not pool entries take the text before their first "-".
    EXPECT_EQ(SpatialRecordProcessor::ConvertReceivedSeed("46-ffffffffffffffffffffffffffffffff"),
              "tr-46");
    // With no "-" the whole text is taken, and empty text leaves just the prefix.
    EXPECT_EQ(SpatialRecordProcessor::ConvertReceivedSeed("nodash"), "tr-nodash");
    EXPECT_EQ(SpatialRecordProcessor::ConvertReceivedSeed(""), "tr-");
    // A seed already in tracker-seed form is kept rather than becoming "tr-tr".
    EXPECT_EQ(SpatialRecordProcessor::ConvertReceivedSeed("tr-07"), "tr-07");
    // The form that is kept is exact: "tr-" and two digits with nothing after them. A trailing
    // line break or a single digit breaks it, and the text before the first "-" is then "tr",
    // hence "tr-tr".
    EXPECT_EQ(SpatialRecordProcessor::ConvertReceivedSeed("tr-07\n"), "tr-tr");
    EXPECT_EQ(SpatialRecordProcessor::ConvertReceivedSeed("tr-7"), "tr-tr");
}

// A host may send a seed that was never patched; it passes through the conversion unchanged and
// the look-up finds it at position 0.
TEST_F(LoadTest, ASeedAlreadyInTrackerSeedFormStillMatches) {
    EXPECT_EQ(load(storedRecord("rack", "tr-04"), true), ParseResult::Success);
    int32_t idx = -1;
    EXPECT_NE(processor.FindLoadedRecordDeviceBySeed("tr-04", idx), nullptr);
    EXPECT_EQ(idx, 0);
}

// One answer of the host that must not load: the text, the result it has to give, and whether it
// logs a warning on the way.
struct AnswerCase {
    const char* label;
    std::string text;
    ParseResult result;
    bool warns;
};

// googletest finds this by argument-dependent look-up, so it has to stay in the namespace of
// AnswerCase. Failures then show the label instead of the raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.label;
}

// Adds the parameter to LoadTest, so the table cases use the same load helper and processor.
class AnswerTable : public LoadTest, public ::testing::WithParamInterface<AnswerCase> {};

// Every answer that gives no record fails, and leaves whatever was loaded before in place.
TEST_P(AnswerTable, FailsAndKeepsTheEarlierRecord) {
    const AnswerCase& c = GetParam();
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "with an earlier record" : "with nothing loaded");
        // Clears the field directly so that each round sets its own starting point, whatever the
        // round before left.
        processor.loadedRecord.reset();
        if (earlier) {
            ASSERT_EQ(load(storedRecord("earlier"), true), ParseResult::Success);
        }
        // Null in the first round and the "earlier" record in the second; the same comparison
        // below covers both.
        const auto before = processor.LoadedRecord();

        // Capturing starts after the earlier record is loaded, so only the failing load is
        // counted.
        LogCapture log;
        EXPECT_EQ(load(c.text, false), c.result);
        EXPECT_EQ(processor.LoadedRecord(), before);
        EXPECT_EQ(log.count(LogLevel::Warning), c.warns ? 1u : 0u);
        // All lines together equal the warnings, so nothing was logged at another level.
        EXPECT_EQ(log.lines().size(), log.count(LogLevel::Warning));
    }
}

// Three groups. Text that reads well but holds no record, such as null or [], is corrupted without
// a warning. An object with no usable device list gives NoDevices; "DEVICES" counts as absent
// because names match exactly. Broken text or a wrong type is corrupted with one warning: 1e39 is
// valid JSON but above the float limit of about 3.4e38, and a bad second array element fails the
// load although only the first would be used. In the last case the empty list wins, and the
// warning is for the repeated key.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTable,
    ::testing::Values(
        AnswerCase{"empty string", "", ParseResult::Error_EmptyJSON, false},
        AnswerCase{"empty array", "[]", ParseResult::Error_CorruptedRecord, false},
        AnswerCase{"array of null", "[null]", ParseResult::Error_CorruptedRecord, false},
        AnswerCase{"literal null", "null", ParseResult::Error_CorruptedRecord, false},
        AnswerCase{"empty object", "{}", ParseResult::Error_NoDevices, false},
        AnswerCase{"empty devices", R"({"name":"n","devices":[]})", ParseResult::Error_NoDevices,
                   false},
        AnswerCase{"null devices", R"({"name":"n","devices":null})", ParseResult::Error_NoDevices,
                   false},
        AnswerCase{"devices in capitals", R"({"name":"n","DEVICES":[{"mac":"m"}]})",
                   ParseResult::Error_NoDevices, false},
        AnswerCase{"not JSON", "spatial record", ParseResult::Error_CorruptedRecord, true},
        AnswerCase{"white space only", "  ", ParseResult::Error_CorruptedRecord, true},
        AnswerCase{"cut short", R"({"name":"n","devices":[{"mac":)",
                   ParseResult::Error_CorruptedRecord, true},
        AnswerCase{"a string", R"("record")", ParseResult::Error_CorruptedRecord, true},
        AnswerCase{"devices not an array", R"({"devices":{"mac":"m"}})",
                   ParseResult::Error_CorruptedRecord, true},
        AnswerCase{"seed not a string", R"({"devices":[{"mac":"m","tracker_seed":7}]})",
                   ParseResult::Error_CorruptedRecord, true},
        AnswerCase{"coordinate out of range",
                   R"({"devices":[{"mac":"m","tracker_seed":"tr-01","position":{"y":1e39}}]})",
                   ParseResult::Error_CorruptedRecord, true},
        AnswerCase{"second array element broken", R"([{"devices":[]},7])",
                   ParseResult::Error_CorruptedRecord, true},
        AnswerCase{"devices repeated, the last one empty",
                   R"({"devices":[{"mac":"m","tracker_seed":"tr-01"}],"devices":[]})",
                   ParseResult::Error_NoDevices, true}));

TEST_F(LoadTest, ARepeatedKeyReadsTheLastOneWithOneWarning) {
    std::string text = storedRecord("first");
    // 14 is the length of "name":"first" with its quotes and colon, so exactly that pair is
    // swapped for two pairs and the rest of the record stays valid.
    text.replace(text.find(R"("name":"first")"), 14, R"("name":"first","name":"second")");
    LogCapture log;
    EXPECT_EQ(load(text, true), ParseResult::Success);
    EXPECT_EQ(processor.LoadedRecord()->name, "second");
    EXPECT_EQ(processor.LoadedRecord()->devices.size(), 2u);
    // Comparing the whole list also checks that there is no second warning. The $ in the text is
    // the top of the JSON.
    EXPECT_EQ(log.texts(LogLevel::Warning),
              std::vector<std::string>{"JSON duplicate key at $: key \"name\" occurs more than "
                                       "once; the last one is read"});
}

// The x is a string where a number belongs. The warning has to carry the full path down to it,
// including the array position, so that a bad record can be traced to one value.
TEST_F(LoadTest, ShapeWarningsNameThePlace) {
    LogCapture log;
    load(R"({"devices":[{"mac":"m","position":{"x":"1"}}]})", false);
    ASSERT_EQ(log.texts(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log.texts(LogLevel::Warning)[0].find("$.devices[0].position.x"), std::string::npos)
        << log.texts(LogLevel::Warning)[0];
}

// Unlike the answers in the table above, a record that parses but has a device without a seed also
// drops the record loaded before it. The first device here is complete, which shows that good
// items are not kept on their own.
TEST_F(LoadTest, AnItemWithoutItsSeedRejectsTheWholeRecord) {
    ASSERT_EQ(load(storedRecord("earlier"), true), ParseResult::Success);
    const std::string text = R"({"name":"n","devices":[)"
                             R"({"mac":"a","tracker_seed":"46-5544317c378c14b1c2b5c11e5a08b14e"},)"
                             R"({"mac":"b","position":{"x":0.0,"y":-0.5,"z":0.0}}]})";
    EXPECT_EQ(load(text, false), ParseResult::Error_CorruptedRecord);
    EXPECT_FALSE(processor.HasLoadedRecord());
    EXPECT_TRUE(processor.LoadedDevices().empty());

    // A null item is rejected the same way.
    EXPECT_EQ(load(R"({"devices":[null]})", false), ParseResult::Error_CorruptedRecord);
    EXPECT_FALSE(processor.HasLoadedRecord());
}

// Seeds must not be converted before the whole record is accepted. The first item is valid and the
// second has no seed, so a conversion made item by item would already have turned the first into
// "tr-07" when the second is refused.
TEST_F(LoadTest, ARejectedRecordIsLeftAsItWasReceived) {
    std::shared_ptr<SpatialRecord_WithSeed> record;
    ASSERT_TRUE(JSONSerializer::parseSpatialRecords(
        R"({"devices":[{"tracker_seed":"46-5544317c378c14b1c2b5c11e5a08b14e"},{"mac":"b"}]})",
        record));
    EXPECT_EQ(processor.dispatchSpatialRecord(record), nullptr);
    EXPECT_EQ(record->devices[0]->tracker_seed, kSeed7);
    // No record in gives no record out, which is what a parsed null or [] leads to.
    EXPECT_EQ(processor.dispatchSpatialRecord(nullptr), nullptr);
}

// The second record is complete too, but it is dropped without a log line.
TEST_F(LoadTest, AnArrayLoadsOnlyItsFirstRecord) {
    const std::string text = "[" + storedRecord("first") + "," + storedRecord("second") + "]";
    LogCapture log;
    EXPECT_EQ(load(text, true), ParseResult::Success);
    EXPECT_EQ(processor.LoadedRecord()->name, "first");
    EXPECT_TRUE(log.lines().empty());
}

// Each near miss in the text sits beside the real name or replaces it, so a look-up that ignored
// case would pick up a wrong value. Unknown members such as "extra" and "w" are skipped without
// failing the load.
TEST_F(LoadTest, MemberNamesAreMatchedExactly) {
    const std::string text =
        R"({"name":"n","Name":"other","extra":{"deep":[1,2]},"devices":[)"
        R"({"MAC":"upper","mac":"lower","tracker_seed":"tr-02","Tracker_Seed":"tr-09",)"
        R"("position":{"X":5.0,"y":-0.25,"z":0.125,"w":1.0}},)"
        R"({"mac":"no position","tracker_seed":"tr-03"},)"
        R"({"mac":"null position","tracker_seed":"tr-04","position":null}]})";
    EXPECT_EQ(load(text, true), ParseResult::Success);
    const auto devices = processor.LoadedDevices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(processor.LoadedRecord()->name, "n");
    EXPECT_EQ(devices[0]->mac, "lower");
    EXPECT_EQ(devices[0]->tracker_seed, "tr-02");
    // "X":5.0 is not x, so x keeps its default of 0 while y and z are read.
    EXPECT_EQ(devices[0]->position, Vector3(0.0f, -0.25f, 0.125f));
    // A missing position and a null one both give zero; neither rejects the record.
    EXPECT_EQ(devices[1]->position, Vector3::zero());
    EXPECT_EQ(devices[2]->position, Vector3::zero());

    // A MAC only in capitals is not the MAC.
    EXPECT_EQ(load(R"({"devices":[{"MAC":"upper","tracker_seed":"tr-01"}]})", true),
              ParseResult::Success);
    // The load still succeeds: a device may lack its MAC, but not its seed.
    EXPECT_EQ(processor.LoadedDevices()[0]->mac, std::nullopt);
}

// Loading twice keeps no trace of the first record; there is no need to clear it in between.
TEST_F(LoadTest, ANewRecordReplacesTheLoadedOne) {
    ASSERT_EQ(load(storedRecord("first"), true), ParseResult::Success);
    ASSERT_EQ(load(storedRecord("second"), true), ParseResult::Success);
    EXPECT_EQ(processor.LoadedRecord()->name, "second");
}

// Parsing and dispatching are separate steps. Here the seed is still in its stored form, because
// the conversion belongs to the dispatch.
TEST_F(LoadTest, ParsingAloneGivesTheRecordAsReceived) {
    std::shared_ptr<SpatialRecord_WithSeed> record;
    ASSERT_TRUE(JSONSerializer::parseSpatialRecords(storedRecord("r"), record));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->devices[0]->tracker_seed, kSeed7);

    // The output starts with a stale record each time, so the test sees it being cleared. The
    // return value says whether the text could be read, not whether there is a record: "null" and
    // "[]" give true with a null record.
    record = std::make_shared<SpatialRecord_WithSeed>("stale");
    EXPECT_TRUE(JSONSerializer::parseSpatialRecords("null", record));
    EXPECT_EQ(record, nullptr);
    record = std::make_shared<SpatialRecord_WithSeed>("stale");
    EXPECT_TRUE(JSONSerializer::parseSpatialRecords("[]", record));
    EXPECT_EQ(record, nullptr);
    record = std::make_shared<SpatialRecord_WithSeed>("stale");
    LogCapture log;
    // Empty text is the one failure here, and it is silent; the output is cleared all the same.
    EXPECT_FALSE(JSONSerializer::parseSpatialRecords("", record));
    EXPECT_EQ(record, nullptr);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
