/*
 * Feeds entries into a Transcript whose sink hands them to a TranscriptPrinter, then compares the
 * text collected in a string stream. The output is split into lines, so the checks cover how many
 * lines appear and in what order as well as their wording. Stepping a Player moves time on between
 * entries, which is where the durations in the repeat counts come from. Output held back for
 * counting is complete only after Flush, and the JSON closing lines come from Finish.
 */
#include "sim/TranscriptPrinter.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Player.hpp"

using namespace Halvorn::Sim;
using ::testing::HasSubstr;
using ::testing::Not;
using Kind = Transcript::Kind;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

// The first A and B print at once. The nine repeats in frames 1 to 9 are held back and come out as
// one counted line each, covering 9 x 0.1 s = 0.9 s.
TEST(TranscriptPrinter, ALineRepeatedEveryFrameIsPrintedOnceThenCounted) {
    Halvorn::engine::Player player;
    std::ostringstream out;
    TranscriptPrinter printer(out, {});
    Transcript t;
    t.SetSink([&](const Transcript::Entry& e) { printer.Print(e); });
    // Two warnings take turns every frame for 10 frames, then the run goes on.
    for (int frame = 0; frame < 10; ++frame) {
        t.Add(Kind::Log, "warning: A");
        t.Add(Kind::Log, "warning: B");
        player.Step(0.1f);
    }
    // A frame without either warning ends both runs, so their counts must land before the state
    // change and the later A must start afresh.
    player.Step(0.1f);
    t.Add(Kind::State, "None -> Experience");
    // The same line after a pause is news again.
    t.Add(Kind::Log, "warning: A");
    printer.Flush();
    const auto lines = linesOf(out.str());
    ASSERT_EQ(lines.size(), 6u) << out.str();
    EXPECT_THAT(lines[0], HasSubstr("warning: A"));
    EXPECT_THAT(lines[1], HasSubstr("warning: B"));
    EXPECT_THAT(lines[2], HasSubstr("(repeated 9 times over 0.9 s) warning: A"));
    EXPECT_THAT(lines[3], HasSubstr("(repeated 9 times over 0.9 s) warning: B"));
    EXPECT_THAT(lines[4], HasSubstr("None -> Experience"));
    EXPECT_THAT(lines[5], HasSubstr("warning: A"));
    EXPECT_THAT(lines[5], Not(HasSubstr("repeated")));
}

TEST(TranscriptPrinter, DetailOnlyWhenVerbose) {
    Halvorn::engine::Player player;
    for (const bool verbose : {false, true}) {
        std::ostringstream out;
        TranscriptPrinter printer(out, {TranscriptPrinter::Format::Text, verbose, 160});
        Transcript t;
        t.SetSink([&](const Transcript::Entry& e) { printer.Print(e); });
        t.Add(Kind::World, "image v2_tr-01 on aa recognised at (0, 0, 0)");
        // The detail entry reaches the sink like the other one; the verbose flag alone decides
        // whether it adds a second line.
        t.AddDetail(Kind::World, "image v2_tr-01 on aa limited at (0, 0, 0)");
        EXPECT_EQ(linesOf(out.str()).size(), verbose ? 2u : 1u);
    }
}

TEST(TranscriptPrinter, JsonLinesCarryEveryEntryAndTheEnd) {
    Halvorn::engine::Player player;
    std::ostringstream out;
    TranscriptPrinter printer(out, {TranscriptPrinter::Format::JsonLines, false, 160});
    Transcript t;
    t.SetSink([&](const Transcript::Entry& e) { printer.Print(e); });
    t.Add(Kind::ToHost, "device_list", std::string("[\"a\xff\"]"));  // not UTF-8
    // An exact duplicate, to show that JSON output does not fold repeats: two entries, a summary
    // and one expectation make the four lines.
    t.Add(Kind::ToHost, "device_list", std::string("[\"a\xff\"]"));
    const RunReport report(t, std::nullopt, 0);
    Scenario::Expect expect;
    // No state entry was added, so this expectation must fail, with "None" as the state reached.
    expect.finalState = "Experience";
    printer.Finish(report, report.Check(expect));
    const auto lines = linesOf(out.str());
    ASSERT_EQ(lines.size(), 4u) << out.str();
    for (const std::string& line : lines) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    const auto entry = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(entry["kind"], "module -> host");
    EXPECT_EQ(entry["text"], "device_list");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["kind"], "summary");
    const auto expectation = nlohmann::json::parse(lines[3]);
    EXPECT_EQ(expectation["met"], false);
    EXPECT_EQ(expectation["got"], "None");
}
