/*
 * Keeps a run's entries in one growing list and renders them as text. Plain and detail entries
 * take the same private path, which stamps, stores and then forwards each one, so the sink sees
 * them in recording order. Rendering needs no transcript object: it works on a single entry and
 * leaves the payload's escaping and cutting to the quoting step.
 */
#include "sim/Transcript.hpp"

#include <fmt/format.h>

#include "engine/core/Time.hpp"

namespace Halvorn::Sim {

const Transcript::Entry& Transcript::Add(Kind kind, std::string text,
                                         std::optional<std::string> payload) {
    return add(kind, std::move(text), std::move(payload), false);
}

const Transcript::Entry& Transcript::AddDetail(Kind kind, std::string text) {
    return add(kind, std::move(text), std::nullopt, true);
}

// The returned reference points into a vector, as does the one given to the sink. Adding another
// entry can move the storage, so copy an entry that must outlive the next add.
const Transcript::Entry& Transcript::add(Kind kind, std::string text,
                                         std::optional<std::string> payload, bool detail) {
    Entry& e = entries_.emplace_back();
    e.time = engine::Time::time();
    e.frame = engine::Time::frameCount();
    e.kind = kind;
    e.text = std::move(text);
    e.payload = std::move(payload);
    e.detail = detail;
    if (sink_) sink_(e);
    return e;
}

std::vector<std::string> Transcript::texts(Kind kind) const {
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        if (e.kind == kind) out.push_back(e.text);
    return out;
}

std::string_view Transcript::KindLabel(Kind kind) {
    switch (kind) {
        case Kind::Scene:
            return "scene";
        case Kind::ToHost:
            return "module -> host";
        case Kind::ToModule:
            return "host -> module";
        case Kind::State:
            return "state";
        case Kind::Screen:
            return "screen";
        case Kind::ConsoleInput:
            return "console <";
        case Kind::ConsoleOutput:
            return "console >";
        case Kind::ConsoleError:
            return "console !";
        case Kind::Log:
            return "log";
        case Kind::Note:
            return "run";
        case Kind::World:
            return "world";
        case Kind::Storage:
            return "storage";
    }
    // Reached only by a value that is no enumerator. The switch has no default, so compilers can
    // warn about a new kind without a label.
    return "?";
}

std::string Transcript::Quote(std::string_view text, size_t maxBytes) {
    // A text of exactly maxBytes stays whole. The cut example "aé" (3 bytes) with maxBytes 2: byte
    // 2 continues the é, so end steps back to 1 and only "a" is kept.
    const bool cut = maxBytes > 0 && text.size() > maxBytes;
    // Cut at a character boundary: never inside a UTF-8 sequence.
    size_t end = cut ? maxBytes : text.size();
    while (cut && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    std::string out = "\"";
    for (size_t i = 0; i < end; ++i) {
        const char c = text[i];
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast keeps UTF-8 bytes from 0x80 up out of this branch; with a signed char
                // they would be negative and get escaped.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
                else
                    out.push_back(c);
        }
    }
    out += cut ? "\"..." : "\"";
    if (cut) out += fmt::format(" ({} bytes)", text.size());
    return out;
}

std::string Transcript::Format(const Entry& entry, size_t maxPayloadBytes) {
    std::string line = fmt::format("[{:8.3f}s #{:<5}] {:<14} {}", entry.time, entry.frame,
                                   KindLabel(entry.kind), entry.text);
    if (entry.payload) line += " " + Quote(*entry.payload, maxPayloadBytes);
    return line;
}

}  // namespace Halvorn::Sim
