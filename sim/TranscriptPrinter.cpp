/*
 * Writes transcript entries as they arrive, then the closing report. JSON entries go straight out,
 * while text entries pass a table keyed by content: the first sighting is printed, later ones are
 * counted, and the count is reported once a whole frame has gone by without the entry. That relies
 * on entries coming in frame order. The closing report ends what is still pending before it writes
 * the summary.
 */
#include "sim/TranscriptPrinter.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace Halvorn::Sim {

namespace {

// Indent -1 keeps the object on one line. The replace handler writes U+FFFD where the default one
// would throw.
std::string dump(const nlohmann::json& j) {
    // Payloads come from the module and the host: never let bad UTF-8 break the stream.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The separator keeps text "a" with payload "b" apart from text "ab" without one. Time and frame
// stay out because they differ between repeats.
std::string repeatKey(const Transcript::Entry& e) {
    std::string key = std::to_string(static_cast<int>(e.kind));
    key += '\x1f';
    key += e.text;
    if (e.payload) {
        key += '\x1f';
        key += *e.payload;
    }
    return key;
}

}  // namespace

TranscriptPrinter::TranscriptPrinter(std::ostream& out, Options options)
    : out_(out), options_(options) {}

void TranscriptPrinter::Print(const Transcript::Entry& entry) {
    if (options_.format == Format::JsonLines) {
        printLine(entry);
        return;
    }
    if (entry.detail && !options_.verbose) return;
    // This comes before the lookup, so an entry that returns after a gap is closed and printed
    // afresh instead of counted as continuing.
    endRepeats(entry.frame);
    const std::string key = repeatKey(entry);
    auto it = recent_.find(key);
    if (it != recent_.end()) {
        // Counts sightings after the printed one, including a second one within the same frame; 0
        // means there is nothing to report.
        ++it->second.count;
        it->second.last = entry;
        return;
    }
    printLine(entry);
    recent_.emplace(key, Repeat{entry, entry.time, 0});
}

void TranscriptPrinter::printLine(const Transcript::Entry& e) {
    if (options_.format == Format::JsonLines) {
        nlohmann::json j = {{"t", e.time},
                            {"frame", e.frame},
                            {"kind", Transcript::KindLabel(e.kind)},
                            {"text", e.text}};
        if (e.payload) j["payload"] = *e.payload;
        if (e.detail) j["detail"] = true;
        out_ << dump(j) << '\n' << std::flush;
        return;
    }
    out_ << Transcript::Format(e, options_.maxPayloadBytes) << '\n' << std::flush;
}

// The line carries the stamp of the last sighting. First seen at 2.0 s and last at 5.0 s with
// count 3, it reads "(repeated 3 times over 3.0 s)". The payload is dropped, as the first line
// showed it.
void TranscriptPrinter::printRepeat(const Repeat& r) {
    Transcript::Entry e = r.last;
    e.text = fmt::format("(repeated {} over {:.1f} s) {}",
                         r.count == 1 ? std::string("once") : fmt::format("{} times", r.count),
                         r.last.time - r.firstTime, r.last.text);
    e.payload.reset();
    printLine(e);
}

void TranscriptPrinter::endRepeats(int64_t frame) {
    for (auto it = recent_.begin(); it != recent_.end();) {
        // An entry last seen in frame 10 survives frame 11 (11 >= 11) and ends in frame 12 (11 <
        // 12).
        if (it->second.last.frame + 1 >= frame) {
            ++it;
            continue;
        }
        if (it->second.count > 0) printRepeat(it->second);
        it = recent_.erase(it);
    }
}

void TranscriptPrinter::Flush() {
    endRepeats(INT64_MAX);
}

void TranscriptPrinter::Finish(const RunReport& report,
                               const std::vector<RunReport::Expectation>& expectations) {
    Flush();
    int met = 0;
    for (const auto& e : expectations) met += e.met ? 1 : 0;
    if (options_.format == Format::JsonLines) {
        nlohmann::json summary = {{"kind", "summary"},
                                  {"seconds", report.seconds},
                                  {"frames", report.frames},
                                  {"states", report.states},
                                  {"final_state", report.FinalState()},
                                  {"recognised", report.recognised},
                                  {"panels_placed", report.panelsPlaced},
                                  {"warnings", report.warnings},
                                  {"errors", report.errors}};
        if (report.recordName) {
            summary["stored_record"] = *report.recordName;
            summary["stored_devices"] = report.storedDevices;
        }
        out_ << dump(summary) << '\n';
        for (const auto& e : expectations) {
            nlohmann::json j = {{"kind", "expect"}, {"what", e.what}, {"met", e.met}};
            if (!e.met) j["got"] = e.got;
            out_ << dump(j) << '\n';
        }
        out_ << std::flush;
        return;
    }
    out_ << "summary:\n";
    for (const std::string& line : report.SummaryLines()) out_ << "  " << line << '\n';
    if (!expectations.empty()) {
        out_ << "expectations:\n";
        for (const auto& e : expectations) {
            out_ << "  " << (e.met ? "pass" : "FAIL") << "  " << e.what;
            if (!e.met) out_ << " (got: " << e.got << ')';
            out_ << '\n';
        }
        out_ << fmt::format("  {} of {} met\n", met, expectations.size());
    }
    out_ << std::flush;
}

}  // namespace Halvorn::Sim
