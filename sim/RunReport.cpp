/*
 * Condenses a finished transcript into counters and lists, then words them as a summary or
 * compares them with a scenario's expectations. The constructor does all the reading: one pass
 * over the entries sorts them by kind, and the stored record is parsed after that. FinalState,
 * SummaryLines and Check work on the resulting fields alone, so they can be called in any order
 * and repeatedly.
 */
#include "sim/RunReport.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "common/JsonReader.hpp"

namespace Halvorn::Sim {

namespace {

using Kind = Transcript::Kind;
using AR::Common::JsonReader;
using AR::Common::JsonValue;

// Keeps the order of first appearance, which a set would lose; the linear search is repeated for
// each added value.
void addOnce(std::vector<std::string>& list, std::string value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(std::move(value));
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out += separator;
        out += item;
    }
    return out;
}

// "image v2_tr-04 on f4:92:bf:10:05:75 recognised at (...)": the image's name.
std::optional<std::string> recognisedImage(const std::string& text) {
    constexpr std::string_view prefix = "image ";
    // rfind with position 0 tests for a prefix without scanning the rest. In the example above the
    // name starts at 6 and the next space is at 14, so the 8 characters "v2_tr-04" are returned.
    if (text.rfind(prefix, 0) != 0 || text.find(" recognised") == std::string::npos)
        return std::nullopt;
    const size_t end = text.find(' ', prefix.size());
    return text.substr(prefix.size(), end - prefix.size());
}

}  // namespace

RunReport::RunReport(const Transcript& transcript, const std::optional<std::string>& storedRecord,
                     int panels, bool rack)
    : panelsPlaced(panels), rackVisit(rack) {
    for (const Transcript::Entry& e : transcript.entries()) {
        // Takes the largest values seen instead of those of the last entry, so the result does not
        // depend on the entries' order.
        seconds = std::max(seconds, e.time);
        frames = std::max(frames, e.frame);
        switch (e.kind) {
            case Kind::State: {
                const size_t arrow = e.text.find(" -> ");
                if (arrow == std::string::npos) break;
                // Only the first change contributes its old state. "None -> Scan" followed by
                // "Scan -> Ready" gives None, Scan, Ready; adding every old state would list Scan
                // twice.
                if (states.empty()) states.push_back(e.text.substr(0, arrow));
                states.push_back(e.text.substr(arrow + 4));
                break;
            }
            case Kind::World:
                if (auto image = recognisedImage(e.text)) addOnce(recognised, std::move(*image));
                break;
            case Kind::ToHost:
                // The whole entry text is kept as the request, and Check compares it for equality,
                // so an expected request must match it exactly.
                addOnce(requests, e.text);
                break;
            case Kind::Screen:
                screenTexts.push_back(e.text);
                break;
            case Kind::Log:
                if (e.text.rfind("warning:", 0) == 0) ++warnings;
                if (e.text.rfind("error:", 0) == 0) {
                    ++errors;
                    errorLines.push_back(e.text);
                }
                break;
            default:
                break;
        }
    }

    // Leaves recordName empty, which the other methods take as "no record stored"; a record
    // without a name gets an empty string instead.
    if (!storedRecord) return;
    JsonReader reader;
    JsonReader::Error error;
    if (!reader.Parse(*storedRecord, error) || reader.Root().kind() != JsonValue::Kind::Object) {
        recordName = "(unreadable)";
        return;
    }
    recordName = "";
    reader.Root().ForEachMember([&](std::string_view key, JsonValue value) {
        if (key == "name" && value.kind() == JsonValue::Kind::String)
            recordName = std::string(value.GetString());
        if (key == "devices" && value.kind() == JsonValue::Kind::Array) {
            // Counts every element of the array, whereas storedMacs below takes only string "mac"
            // members of objects, so the two sizes can differ.
            storedDevices = static_cast<int>(value.Size());
            value.ForEachElement([&](size_t, JsonValue device) {
                if (device.kind() != JsonValue::Kind::Object) return true;
                device.ForEachMember([&](std::string_view field, JsonValue mac) {
                    if (field == "mac" && mac.kind() == JsonValue::Kind::String)
                        storedMacs.emplace_back(mac.GetString());
                    return true;
                });
                return true;
            });
        }
        return true;
    });
}

std::string RunReport::FinalState() const {
    return states.empty() ? "None" : states.back();
}

std::vector<std::string> RunReport::SummaryLines() const {
    std::vector<std::string> lines;
    lines.push_back(fmt::format("{:.3f} s of game time, {} frames", seconds, frames));
    // Lines about patterns and panels are left out when there were none, and a missing record is
    // mentioned only for a rack visit.
    lines.push_back(states.empty() ? "no state change"
                                   : fmt::format("states: {}", joined(states, " -> ")));
    if (!recognised.empty() || panelsPlaced > 0)
        lines.push_back(fmt::format(
            "patterns recognised: {}{}; device panels placed: {}", recognised.size(),
            recognised.empty() ? "" : " (" + joined(recognised, ", ") + ")", panelsPlaced));
    if (recordName)
        lines.push_back(fmt::format("stored rack record: {} with {} device{}",
                                    recordName->empty() ? "(unnamed)" : *recordName, storedDevices,
                                    storedDevices == 1 ? "" : "s"));
    else if (rackVisit)
        lines.push_back("stored rack record: none");
    lines.push_back(fmt::format("module log: {} warning{}, {} error{}", warnings,
                                warnings == 1 ? "" : "s", errors, errors == 1 ? "" : "s"));
    return lines;
}

std::vector<RunReport::Expectation> RunReport::Check(const Scenario::Expect& expect) const {
    std::vector<Expectation> out;
    // The "got" text is built by the caller either way but kept only for an expectation that was
    // not met.
    auto add = [&out](std::string what, bool met, std::string got = {}) {
        out.push_back(Expectation{std::move(what), met, met ? std::string() : std::move(got)});
    };
    if (expect.finalState)
        add(fmt::format("final state {}", *expect.finalState), FinalState() == *expect.finalState,
            FinalState());
    if (!expect.statesPassed.empty()) {
        // In order, others may come between.
        size_t next = 0;
        // Expecting Scan, Ready against None, Scan, Lost, Ready moves next to 1 at Scan, leaves it
        // at Lost and moves it to 2 at Ready, so it is met. A state expected twice must also occur
        // twice.
        for (const std::string& state : states)
            if (next < expect.statesPassed.size() && state == expect.statesPassed[next]) ++next;
        add(fmt::format("states passed {}", joined(expect.statesPassed, " -> ")),
            next == expect.statesPassed.size(),
            states.empty() ? "no state change" : joined(states, " -> "));
    }
    if (expect.panelsPlaced)
        add(fmt::format("{} device panels placed", *expect.panelsPlaced),
            panelsPlaced == *expect.panelsPlaced, std::to_string(panelsPlaced));
    if (expect.storedDevices) {
        // No record counts as zero devices, so an expectation of 0 is met by an absent record as
        // well as by an empty one.
        const int stored = recordName ? storedDevices : 0;
        add(fmt::format("{} devices in the stored record", *expect.storedDevices),
            stored == *expect.storedDevices,
            recordName ? std::to_string(storedDevices) : "no record stored");
    }
    auto sent = [this](const std::string& name) {
        return std::find(requests.begin(), requests.end(), name) != requests.end();
    };
    for (const std::string& name : expect.requestsSent)
        add(fmt::format("request \"{}\" sent", name), sent(name), "never sent");
    for (const std::string& name : expect.requestsNotSent)
        add(fmt::format("request \"{}\" never sent", name), !sent(name), "sent");
    for (const std::string& text : expect.screenTexts) {
        // A part of an entry is enough. The entries are those RackScreenTexts wrote, area name and
        // quotes included, so an expected text may name the area too.
        const bool seen = std::any_of(screenTexts.begin(), screenTexts.end(), [&](const auto& s) {
            return s.find(text) != std::string::npos;
        });
        add(fmt::format("screen showed \"{}\"", text), seen, "never shown");
    }
    // Applies only when the scenario has an "expect" section. The message is built even when there
    // are no errors, so the first line may be taken only after the empty check.
    if (expect.present && expect.noErrors)
        add("no error lines", errors == 0,
            fmt::format("{} error{}, first: {}", errors, errors == 1 ? "" : "s",
                        errorLines.empty() ? "" : errorLines.front()));
    return out;
}

}  // namespace Halvorn::Sim
