#pragma once
// What happened in a simulated run, in order: scene loads, requests from the module to the host
// and messages from the host to the module, state changes, screen texts, developer-console traffic
// and selected log lines. Each entry is stamped with the game time and frame number it was recorded
// at; a sink (for example the command line's printer) sees each entry as it is added.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::Sim {

class Transcript {
  public:
    enum class Kind {
        Scene,          // a scene was loaded
        ToHost,         // upstream request: text = request name, payload
        ToModule,       // host message: text = "object.entryPoint", payload = argument
        State,          // state change: text = "Old -> New"
        Screen,         // what the screen shows changed: text = element and its text
        ConsoleInput,   // a developer-console line that was run
        ConsoleOutput,  // a console output line
        ConsoleError,   // a console error line
        Log,            // an engine log line: text = level and line
        Note,           // the run itself (start, stop)
        World,          // the simulated world: tracking, recognised images, the user's actions
        Storage,        // the host's storage: records and pairings kept, answered, deleted
    };

    struct Entry {
        double time = 0.0;
        int64_t frame = 0;
        Kind kind = Kind::Note;
        std::string text;
        std::optional<std::string> payload;
        // Detail a reader wants only when asking for everything (tracking chatter).
        bool detail = false;
    };

    using Sink = std::function<void(const Entry&)>;

    // Stamps the entry with the current game time and frame.
    const Entry& Add(Kind kind, std::string text,
                     std::optional<std::string> payload = std::nullopt);
    // The same, marked as detail.
    const Entry& AddDetail(Kind kind, std::string text);
    const std::vector<Entry>& entries() const { return entries_; }
    // Entries of one kind, texts only.
    std::vector<std::string> texts(Kind kind) const;
    void SetSink(Sink sink) { sink_ = std::move(sink); }

    static std::string_view KindLabel(Kind kind);
    // One line: time, frame, kind label, text and the payload quoted with escapes. With
    // maxPayloadBytes > 0 a longer payload is cut there and its full size follows.
    static std::string Format(const Entry& entry, size_t maxPayloadBytes = 0);
    // The payload as a double-quoted string with \n, \t, \", \\ and \u00XX escapes.
    static std::string Quote(std::string_view text, size_t maxBytes = 0);

  private:
    const Entry& add(Kind kind, std::string text, std::optional<std::string> payload, bool detail);

    std::vector<Entry> entries_;
    Sink sink_;
};

}  // namespace Halvorn::Sim
