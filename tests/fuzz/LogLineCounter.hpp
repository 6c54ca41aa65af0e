#pragma once
// Counts the engine log lines of one fuzz input: warnings, and everything else.

#include "engine/core/Debug.hpp"

#include <cstddef>
#include <string_view>

struct LogLineCounter {
    size_t warnings = 0;
    size_t otherLines = 0;

    // Installs the counting sink once per process and zeroes the counts for the next input.
    static LogLineCounter& ForNextInput() {
        static LogLineCounter counter;
        static const bool installed = [] {
            Halvorn::engine::Debug::SetSink([](Halvorn::engine::LogLevel level, std::string_view) {
                if (level == Halvorn::engine::LogLevel::Warning)
                    ++counter.warnings;
                else
                    ++counter.otherLines;
            });
            return true;
        }();
        (void)installed;
        counter.warnings = counter.otherLines = 0;
        return counter;
    }
};
