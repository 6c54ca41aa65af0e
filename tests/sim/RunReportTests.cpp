/*
 * Feeds hand-written transcripts, stored-record JSON and a panel count to RunReport and checks
 * what it reads out of them, sums up in text and decides about expectations. sampleRun builds the
 * transcript that two of the tests share, so a changed entry there can shift the values expected
 * in both. A report is complete once constructed; the tests then query it or hand it a
 * Scenario::Expect, which comes back as a list of results.
 */
#include "sim/RunReport.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Player.hpp"

using namespace Halvorn::Sim;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Kind = Transcript::Kind;

namespace {

// A small run: three state changes, two recognitions of one image, requests, a screen text and
// an error line.
Transcript sampleRun() {
    Halvorn::engine::Player player;
    Transcript t;
    t.Add(Kind::State, "None -> FetchingDeviceList");
    t.Add(Kind::ToHost, "device_list", "[]");
    // The last entry below is added after both steps, so the run lasts 0.5 + 0.5 = 1.0 s, the
    // value the first test expects in seconds.
    player.Step(0.5f);
    t.Add(Kind::State, "FetchingDeviceList -> Calibration_CountFeaturePoints");
    t.Add(Kind::World, "image v2_tr-03 on aa recognised at (0.00, 1.00, 2.00)");
    t.AddDetail(Kind::World, "image v2_tr-03 on aa limited at (0.00, 1.00, 2.00)");
    t.Add(Kind::World, "image v2_tr-03 on aa recognised at (0.00, 1.00, 2.00)");
    t.Add(Kind::ToHost, "show_trackers", "");
    t.Add(Kind::Screen, "guidance title: Scan the rack");
    // Both log lines have the same kind; the prefix of the text tells a warning from an error.
    t.Add(Kind::Log, "warning: something odd");
    t.Add(Kind::Log, "error: something broke");
    player.Step(0.5f);
    t.Add(Kind::State, "Calibration_CountFeaturePoints -> Experience");
    return t;
}

}  // namespace

TEST(RunReport, ReadsTheStoryOfARun) {
    const RunReport r(sampleRun(), R"({"name":"AR_SR_1","devices":[{"mac":"aa"},{"mac":"bb"}]})",
                      3);
    // Three changes make four states, because the None before the first change counts as well.
    EXPECT_THAT(r.states, ElementsAre("None", "FetchingDeviceList",
                                      "Calibration_CountFeaturePoints", "Experience"));
    EXPECT_EQ(r.FinalState(), "Experience");
    // Recognised twice in the transcript, listed once.
    EXPECT_THAT(r.recognised, ElementsAre("v2_tr-03"));
    EXPECT_THAT(r.requests, ElementsAre("device_list", "show_trackers"));
    EXPECT_EQ(r.recordName, "AR_SR_1");
    // Counted in the stored record, not in the transcript, which mentions aa alone.
    EXPECT_EQ(r.storedDevices, 2);
    EXPECT_THAT(r.storedMacs, ElementsAre("aa", "bb"));
    EXPECT_EQ(r.warnings, 1);
    EXPECT_EQ(r.errors, 1);
    EXPECT_NEAR(r.seconds, 1.0, 1e-6);
    const auto lines = r.SummaryLines();
    EXPECT_THAT(lines,
                ::testing::Contains(HasSubstr("stored rack record: AR_SR_1 with 2 devices")));
    EXPECT_THAT(lines, ::testing::Contains("module log: 1 warning, 1 error"));
}

TEST(RunReport, AnUnreadableStoredRecordIsSaidAsSuch) {
    // Broken JSON does not stop the construction: the name becomes a placeholder and the device
    // count stays 0.
    const RunReport r(Transcript{}, std::string("{not json"), 0);
    EXPECT_EQ(r.recordName, "(unreadable)");
    EXPECT_EQ(r.storedDevices, 0);
    EXPECT_EQ(r.FinalState(), "None");
}

TEST(RunReport, ChecksEachExpectation) {
    const RunReport r(sampleRun(), R"({"name":"AR_SR_1","devices":[{"mac":"aa"}]})", 3);
    struct Case {
        const char* name;
        Scenario::Expect expect;
        bool met;
        // What the report says it found instead; empty when the expectation is met.
        const char* got;
    };
    // Builds an expectation with one demand. The sample holds an error line, so noErrors is off
    // unless a case turns it on; otherwise its result would join the one under test and the size
    // check below would fail.
    auto with = [](auto set) {
        Scenario::Expect e;
        e.noErrors = false;
        set(e);
        return e;
    };
    const Case cases[] = {
        {"final state", with([](auto& e) { e.finalState = "Experience"; }), true, ""},
        {"wrong final state", with([](auto& e) { e.finalState = "FindAP"; }), false, "Experience"},
        {"states in order with gaps", with([](auto& e) {
             // Calibration_CountFeaturePoints lies between these two and may be left out; the
             // order is what counts.
             e.statesPassed = {"FetchingDeviceList", "Experience"};
         }),
         true, ""},
        {"states out of order", with([](auto& e) {
             e.statesPassed = {"Experience", "FetchingDeviceList"};
         }),
         false, "None -> FetchingDeviceList -> Calibration_CountFeaturePoints -> Experience"},
        {"panels", with([](auto& e) { e.panelsPlaced = 3; }), true, ""},
        {"too few panels", with([](auto& e) { e.panelsPlaced = 7; }), false, "3"},
        {"stored devices", with([](auto& e) { e.storedDevices = 1; }), true, ""},
        {"stored devices missing", with([](auto& e) { e.storedDevices = 2; }), false, "1"},
        {"request sent", with([](auto& e) { e.requestsSent = {"show_trackers"}; }), true, ""},
        {"request never sent", with([](auto& e) { e.requestsSent = {"hide_trackers"}; }), false,
         "never sent"},
        {"request not sent", with([](auto& e) { e.requestsNotSent = {"device_list"}; }), false,
         "sent"},
        {"screen text as a part", with([](auto& e) { e.screenTexts = {"Scan the"}; }), true, ""},
        {"screen text never shown", with([](auto& e) { e.screenTexts = {"Done"}; }), false,
         "never shown"},
        {"no errors", with([](auto& e) {
             e.present = true;
             e.noErrors = true;
         }),
         false, "1 error, first: error: something broke"},
    };
    for (const Case& c : cases) {
        const auto results = r.Check(c.expect);
        // Ends the test on a wrong size, because the next lines read results[0].
        ASSERT_EQ(results.size(), 1u) << c.name;
        EXPECT_EQ(results[0].met, c.met) << c.name;
        EXPECT_EQ(results[0].got, c.got) << c.name;
    }
    // Nothing stored: zero devices expected is met, one is not.
    const RunReport none(sampleRun(), std::nullopt, 0);
    EXPECT_TRUE(none.Check(with([](auto& e) { e.storedDevices = 0; }))[0].met);
    EXPECT_EQ(none.Check(with([](auto& e) { e.storedDevices = 1; }))[0].got, "no record stored");
}
