#pragma once
// The engine log: three levels written to a sink. The default sink prints to stderr; tests and the
// simulator install their own sink (LogCapture) to see exact lines.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::engine {

enum class LogLevel { Log, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

class Debug {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // {fmt} forms; the quoted texts use positional placeholders ({0}, {1}).
    template <typename... Args>
    static void LogFormat(fmt::format_string<Args...> f, Args&&... args) {
        Log(fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void LogWarningFormat(fmt::format_string<Args...> f, Args&&... args) {
        LogWarning(fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void LogErrorFormat(fmt::format_string<Args...> f, Args&&... args) {
        LogError(fmt::format(f, std::forward<Args>(args)...));
    }

    // Replaces the sink; returns the previous one. An empty sink drops every line.
    static Sink SetSink(Sink sink);
    static void ResetSink();
};

// Captures every log line while alive (and optionally still forwards to the previous sink).
class LogCapture {
  public:
    explicit LogCapture(bool forward = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<std::string> texts() const;
    std::vector<std::string> texts(LogLevel level) const;
    bool contains(std::string_view text) const;
    bool contains(LogLevel level, std::string_view text) const;
    size_t count(std::string_view text) const;
    size_t count(LogLevel level) const;
    void clear() { lines_.clear(); }

  private:
    std::vector<LogLine> lines_;
    Debug::Sink previous_;
    bool forward_;
};

}  // namespace Halvorn::engine
