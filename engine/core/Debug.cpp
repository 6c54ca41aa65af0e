/*
 * Sends every log line through one replaceable sink, which starts out printing to stderr. The
 * level methods all end in Write. LogCapture installs itself as the sink when built and puts the
 * previous one back when destroyed, so nested captures must end in reverse order of creation.
 */
#include "engine/core/Debug.hpp"

#include <algorithm>
#include <cstdio>

namespace Halvorn::engine {

namespace {

void stderrSink(LogLevel level, std::string_view text) {
    // A string_view need not end in a null character, so its length is passed as the precision,
    // which printf takes as an int.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                 text.data());
}

Debug::Sink& sink() {
    static Debug::Sink s = stderrSink;
    return s;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Log:
            return "log";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

void Debug::Log(std::string_view text) {
    Write(LogLevel::Log, text);
}
void Debug::LogWarning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Debug::LogError(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Debug::Write(LogLevel level, std::string_view text) {
    // Calling an empty std::function throws, so this test is what lets an empty sink drop lines.
    if (sink()) sink()(level, text);
}

Debug::Sink Debug::SetSink(Sink s) {
    Sink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

void Debug::ResetSink() {
    sink() = stderrSink;
}

LogCapture::LogCapture(bool forward) : forward_(forward) {
    // The sink holds this object's address, which is why a capture can't be copied and must
    // restore the old sink before it goes away.
    previous_ = Debug::SetSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
        if (forward_ && previous_) previous_(level, text);
    });
}

LogCapture::~LogCapture() {
    Debug::SetSink(std::move(previous_));
}

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
}

// Compares whole lines, not parts of them: "failed" does not count a line reading "load failed".
size_t LogCapture::count(std::string_view text) const {
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                             [&](const LogLine& l) { return l.text == text; }));
}

size_t LogCapture::count(LogLevel level) const {
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                             [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace Halvorn::engine
