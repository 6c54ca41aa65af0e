// Building a new rack's record: the session and its name, appending with its checks, ordering,
// normalising and the JSON that goes to the host.
#include "engine/core/Clock.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Player.hpp"
#include "rack/data/DeviceData.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/spatial/SpatialRecordProcessor.hpp"
#include "tests/rack/data/HandMadeRecords.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace Halvorn::VazizuvIR {
namespace {

using Halvorn::engine::Clock;
using Halvorn::engine::LogCapture;
using Halvorn::engine::LogLevel;
using Halvorn::engine::Vector3;

// A SpatialRecordProcessor is taken through its working session: create, append devices with
// tracker seeds, sort by height, normalise to offsets, then finish as JSON. The fixture fixes the
// clock and opens a session before each test, so record names are predictable and each record
// starts empty. Tests check the working items, the captured warnings or the exact JSON, and also
// what the calls do once the session is disposed. The last two tests build records by hand to pin
// their log and JSON text. The helper here makes a device that differs only in its MAC and the id
// derived from it.
std::shared_ptr<const DeviceData> device(const std::optional<std::string>& mac) {
    HandMadeRecords records;
    DeviceData& d = records.New<DeviceData>();
    d = DeviceData(records.Text("id-" + mac.value_or("none")), records.Text(mac), "SW-24",
                   "Core switch", "", "10.0.0.2", true, std::nullopt);
    return records.Share(d);
}

class WorkingRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before the session is created, because the record's name is built from the
        // clock at that moment. The last argument counts ten-millionths of a second.
        Clock::SetUtcNow(Clock::FromCivil(2024, 3, 5, 7, 8, 9, 1234567));
        processor.createWorkingRecordSession();
    }

    std::vector<std::string> workingMacs() const {
        std::vector<std::string> macs;
        // Dereferencing the MAC is fine for items that were appended, since appending refuses a
        // device without one.
        for (const auto& item : processor.WorkingRecordDevices()) macs.push_back(*item->mac);
        return macs;
    }

    // Declared before the processor, so it is constructed first and destroyed last.
    Halvorn::engine::Player player;
    SpatialRecordProcessor processor;
};

TEST_F(WorkingRecordTest, NameCarriesTheUtcTimeToTheTenThousandth) {
    ASSERT_NE(processor.WorkingRecord(), nullptr);
    // The name is the date, the time and four digits of the fraction: 1234567 ten-millionths is
    // cut to 1234.
    EXPECT_EQ(processor.WorkingRecord()->name, "AR_SR_202403050708091234");
    EXPECT_TRUE(processor.WorkingRecord()->devices.empty());

    // Digits are padded, the fraction is cut (not rounded), and a new session replaces the old.
    Clock::SetUtcNow(Clock::FromCivil(2031, 12, 31, 23, 59, 59, 9999999));
    processor.createWorkingRecordSession();
    EXPECT_EQ(processor.WorkingRecord()->name, "AR_SR_203112312359599999");
    // 600 ten-millionths is less than one ten-thousandth, so the fraction reads 0000.
    EXPECT_EQ(SpatialRecordProcessor::WorkingRecordName(Clock::FromCivil(2025, 1, 2, 3, 4, 5, 600)),
              "AR_SR_202501020304050000");

    // After disposal the queries answer null, false or empty.
    processor.disposeWorkingRecordSession();
    EXPECT_EQ(processor.WorkingRecord(), nullptr);
    EXPECT_FALSE(processor.HasAnyWorkingRecordDevices());
    EXPECT_TRUE(processor.WorkingRecordDevices().empty());
}

TEST_F(WorkingRecordTest, ThreeDevicesFinishTopFirstAsOffsetsFromTheTop) {
    // Heights are appended as 1.20, 1.56, 1.38, so the finished order has to be second, third,
    // first. The x and z values differ too, yet all come out as 0: only the height difference is
    // kept.
    processor.appendToWorkingRecord(device("aa:00:00:00:00:01"), "tr-03", {0.31f, 1.20f, -2.5f});
    processor.appendToWorkingRecord(device("aa:00:00:00:00:02"), "tr-11", {0.29f, 1.56f, -2.4f});
    processor.appendToWorkingRecord(device("aa:00:00:00:00:03"), "tr-07", {0.35f, 1.38f, -2.6f});
    processor.sortWorkingRecord();
    processor.normalizeWorkingRecord();
    const std::optional<std::string> json = processor.finishWorkingSpatialRecord();

    // The offsets are single-precision differences: 1.38f - 1.56f is -0.17999995.
    ASSERT_TRUE(json.has_value());
    // Pins the exact text: no white space, fixed member order, and no tracker_seed in the form
    // sent to the host.
    EXPECT_EQ(*json,
              R"({"name":"AR_SR_202403050708091234","devices":[)"
              R"({"mac":"aa:00:00:00:00:02","position":{"x":0.0,"y":0.0,"z":0.0}},)"
              R"({"mac":"aa:00:00:00:00:03","position":{"x":0.0,"y":-0.17999995,"z":0.0}},)"
              R"({"mac":"aa:00:00:00:00:01","position":{"x":0.0,"y":-0.3599999,"z":0.0}}]})");

    // The text reads back to exactly the same floats.
    const float below1 = 1.38f - 1.56f;
    const float below2 = 1.20f - 1.56f;
    EXPECT_NEAR(below1, -0.18f, 1e-6f);
    EXPECT_NEAR(below2, -0.36f, 1e-6f);
    std::shared_ptr<SpatialRecord_WithSeed> back;
    ASSERT_TRUE(JSONSerializer::parseSpatialRecords(*json, back));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->devices.size(), 3u);
    EXPECT_EQ(back->devices[0]->position, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(back->devices[1]->position, Vector3(0.0f, below1, 0.0f));
    EXPECT_EQ(back->devices[2]->position, Vector3(0.0f, below2, 0.0f));
    EXPECT_FALSE(back->devices[0]->tracker_seed.has_value());

    // The working record itself keeps its seeds, in the sorted order.
    int32_t idx = -1;
    // tr-07 was appended last but has the middle height, so it is now at index 1.
    ASSERT_NE(processor.FindWorkingRecordDeviceBySeed("tr-07", idx), nullptr);
    EXPECT_EQ(idx, 1);
}

TEST_F(WorkingRecordTest, EqualHeightsKeepTheirAppendOrder) {
    // The lowest device goes in first, so leaving the append order untouched would fail as well.
    processor.appendToWorkingRecord(device("low"), "tr-01", {0, 0.5f, 0});
    processor.appendToWorkingRecord(device("first"), "tr-02", {1, 2.0f, 0});
    processor.appendToWorkingRecord(device("second"), "tr-03", {2, 2.0f, 0});
    processor.appendToWorkingRecord(device("third"), "tr-04", {3, 2.0f, 0});
    processor.sortWorkingRecord();
    EXPECT_EQ(workingMacs(), (std::vector<std::string>{"first", "second", "third", "low"}));

    processor.normalizeWorkingRecord();
    const auto devices = processor.WorkingRecordDevices();
    EXPECT_EQ(devices[1]->position, Vector3(0, 0, 0));
    // A plain zero, not -0: the text must be 0.0.
    EXPECT_FALSE(std::signbit(devices[1]->position.x));
    EXPECT_FALSE(std::signbit(devices[3]->position.x));
    EXPECT_FALSE(std::signbit(devices[3]->position.z));
}

TEST_F(WorkingRecordTest, OneDeviceFinishesAtTheOrigin) {
    processor.appendToWorkingRecord(device("solo"), "tr-05", {0.4f, 1.7f, -3.0f});
    processor.sortWorkingRecord();
    processor.normalizeWorkingRecord();
    EXPECT_EQ(processor.finishWorkingSpatialRecord(),
              R"({"name":"AR_SR_202403050708091234","devices":[)"
              R"({"mac":"solo","position":{"x":0.0,"y":0.0,"z":0.0}}]})");
}

TEST_F(WorkingRecordTest, SortingPutsHeightsThatAreNotNumbersLast) {
    // Appended first, so it can only end up last if the sort moves it. Every ordering comparison
    // with NaN is false, so a plain height comparison would not be a valid order for a standard
    // sort.
    processor.appendToWorkingRecord(device("nan"), "tr-01", {0, std::nanf(""), 0});
    processor.appendToWorkingRecord(device("low"), "tr-02", {0, 1.0f, 0});
    processor.appendToWorkingRecord(device("high"), "tr-03", {0, 2.0f, 0});
    processor.sortWorkingRecord();
    EXPECT_EQ(workingMacs(), (std::vector<std::string>{"high", "low", "nan"}));
}

TEST_F(WorkingRecordTest, AppendingWarnsAndAddsNothingOnTheFirstFailingCheck) {
    struct Case {
        const char* label;
        std::shared_ptr<const DeviceData> device;
        std::string seed;
        std::string warning;
    };
    const auto noMac = device(std::nullopt);
    // The rows follow the order of the checks: device, MAC, empty seed, seed pattern. The empty
    // MAC row also has an empty seed, and its single warning shows that the MAC is checked first.
    const Case cases[] = {
        {"no device", nullptr, "tr-01", "Device data is NULL"},
        {"no MAC", noMac, "tr-01", "Passed device data is not initiated " + noMac->ToString()},
        {"empty MAC", device(""), "",
         "Passed device data is not initiated " + device("")->ToString()},
        {"empty seed", device("m"), "", "Tracker seed is empty"},
        {"short seed", device("m"), "tr-7", "Tracker seed tr-7 is malformed. Folow pattern tr-01"},
        {"capital seed", device("m"), "TR-07",
         "Tracker seed TR-07 is malformed. Folow pattern tr-01"},
        {"patched seed", device("m"), "46-5544317c378c14b1c2b5c11e5a08b14e",
         "Tracker seed 46-5544317c378c14b1c2b5c11e5a08b14e is malformed. Folow pattern tr-01"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so warnings from earlier rows don't count.
        LogCapture log;
        processor.appendToWorkingRecord(c.device, c.seed, {0, 1, 0});
        // Compares the whole list, so a second warning from a later check would fail too.
        EXPECT_EQ(log.texts(LogLevel::Warning), std::vector<std::string>{c.warning}) << c.label;
        EXPECT_FALSE(processor.HasAnyWorkingRecordDevices()) << c.label;
    }

    processor.disposeWorkingRecordSession();
    LogCapture log;
    // The device and the seed are both bad here as well, yet only the missing session is reported:
    // that check comes before the others.
    processor.appendToWorkingRecord(nullptr, "", {0, 1, 0});
    EXPECT_EQ(log.texts(LogLevel::Warning),
              std::vector<std::string>{"No current working record, create session first."});
}

// Neither a repeated MAC nor a repeated seed is refused or merged; each append adds an item.
TEST_F(WorkingRecordTest, TheSameDeviceTwiceGivesTwoItems) {
    const auto d = device("twice");
    processor.appendToWorkingRecord(d, "tr-01", {0, 1, 0});
    processor.appendToWorkingRecord(d, "tr-01", {0, 1, 0});
    EXPECT_EQ(workingMacs(), (std::vector<std::string>{"twice", "twice"}));
}

TEST_F(WorkingRecordTest, WithoutAWorkingRecordThereIsNothingToFinish) {
    processor.disposeWorkingRecordSession();
    processor.sortWorkingRecord();
    processor.normalizeWorkingRecord();
    EXPECT_EQ(processor.patchWorkingSpatialRecord(nullptr), nullptr);
    EXPECT_EQ(processor.finishWorkingSpatialRecord(), std::nullopt);

    // Starts with old text to show that a failed call clears the output instead of leaving it. The
    // type of the empty pointer selects the overload, so both forms are tried.
    std::optional<std::string> json = "stale";
    EXPECT_FALSE(
        JSONSerializer::serializeSpatialRecord(std::shared_ptr<const SpatialRecord>(), json));
    EXPECT_EQ(json, std::nullopt);
    json = "stale";
    EXPECT_FALSE(JSONSerializer::serializeSpatialRecord(
        std::shared_ptr<const SpatialRecord_WithSeed>(), json));
    EXPECT_EQ(json, std::nullopt);
}

TEST(SpatialRecordTextTest, ItemsAndRecordsInLogs) {
    SpatialRecord_WithSeed record("AR_SR_1");
    record.devices.push_back(
        std::make_shared<SpatialRecordItem_WithSeed>("aa:bb", "tr-07", Vector3(0, -0.18f, 0)));
    record.devices.push_back(nullptr);
    record.devices.push_back(std::make_shared<SpatialRecordItem_WithSeed>());
    // Items follow the name and each other with no separator. A null item prints NULL, while a
    // missing MAC or seed prints nothing after its label. Positions are rounded to two decimals.
    EXPECT_EQ(record.ToString(),
              "AR_SR_1mac: aa:bb seed tr-07 pos: (0.00, -0.18, 0.00)NULL"
              "mac:  seed  pos: (0.00, 0.00, 0.00)");

    SpatialRecord sent("AR_SR_2");
    // The item takes its MAC from the device data, and its text has no seed part.
    sent.devices.emplace_back(*device("cc:dd"), Vector3(0, 0, 0));
    EXPECT_EQ(sent.ToString(), "AR_SR_2mac: cc:dd pos: (0.00, 0.00, 0.00)");
}

TEST(SpatialRecordJsonTest, TheWithSeedFormWritesTheSeedAndNulls) {
    auto record = std::make_shared<SpatialRecord_WithSeed>("rack \"A\"");
    // The values probe the number format: whole floats keep a .0, and 1e-7f is written as 1e-07.
    record->devices.push_back(std::make_shared<SpatialRecordItem_WithSeed>(
        "aa:bb", "tr-07", Vector3(1.0f, -0.5f, 1e-7f)));
    // An empty item and a null item must stay distinct: the first is written as an object with
    // null MAC, null seed and a zero position, the second as a bare null.
    record->devices.push_back(std::make_shared<SpatialRecordItem_WithSeed>());
    record->devices.push_back(nullptr);
    std::optional<std::string> json;
    ASSERT_TRUE(JSONSerializer::serializeSpatialRecord(
        std::shared_ptr<const SpatialRecord_WithSeed>(record), json));
    EXPECT_EQ(*json,
              R"({"name":"rack \"A\"","devices":[)"
              R"({"mac":"aa:bb","tracker_seed":"tr-07","position":{"x":1.0,"y":-0.5,"z":1e-07}},)"
              R"({"mac":null,"tracker_seed":null,"position":{"x":0.0,"y":0.0,"z":0.0}},null]})");
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
