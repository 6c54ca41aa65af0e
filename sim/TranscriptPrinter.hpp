#pragma once
// Prints a run's transcript as it grows, for a person or for a program.
//
// Text: one line per entry (Transcript::Format), detail entries only when verbose. A line that
// comes again in the next frame (a warning logged every frame) is printed the first time only;
// when it stops, one line says how often and for how long it repeated:
//   [  20.117s #1207 ] log            (repeated 1180 times over 19.7 s) warning: ...
// JSON lines: every entry as one JSON object {"t", "frame", "kind", "text"[, "payload"]}, no
// repeats folded; the summary and expectations follow as {"kind": "summary"|"expect", ...}.

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "sim/RunReport.hpp"
#include "sim/Transcript.hpp"

namespace Halvorn::Sim {

class TranscriptPrinter {
  public:
    enum class Format { Text, JsonLines };

    struct Options {
        Format format = Format::Text;
        // Detail entries too.
        bool verbose = false;
        // Payloads longer than this are cut in text (0: whole).
        size_t maxPayloadBytes = 160;
    };

    TranscriptPrinter(std::ostream& out, Options options);

    // The transcript's sink.
    void Print(const Transcript::Entry& entry);
    // Ends pending repeats, then prints the summary and the expectations (if any).
    void Finish(const RunReport& report, const std::vector<RunReport::Expectation>& expectations);
    // Ends pending repeats.
    void Flush();

  private:
    struct Repeat {
        Transcript::Entry last;
        double firstTime = 0.0;
        int count = 0;
    };

    void printLine(const Transcript::Entry& entry);
    // Ends the repeats not seen since before `frame - 1`.
    void endRepeats(int64_t frame);
    void printRepeat(const Repeat& repeat);

    std::ostream& out_;
    Options options_;
    std::map<std::string, Repeat> recent_;
};

}  // namespace Halvorn::Sim
