/*
 * Drains the descriptor with zero-timeout polls into a buffer, then cuts the complete lines out of
 * it, so a half-typed line waits there for a later call.
 */
#include "apps/ConsoleInput.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

ConsoleInput::ConsoleInput(int fd) : fd_(fd) {}

std::vector<std::string> ConsoleInput::TakeLines() {
    while (!ended_) {
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;  // nothing more yet (or poll failed: try again next time)
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Zero bytes mean the end of the input; a remaining read error ends it too.
        if (n <= 0) {
            ended_ = true;
            break;
        }
        pending_.append(buffer, static_cast<size_t>(n));
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = pending_.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(pending_.substr(start, nl - start));
    // With "a\r\nb" pending, "a" is returned and "b" stays until its line end or the end of the
    // input.
    pending_.erase(0, start);
    if (ended_ && !pending_.empty()) {
        lines.push_back(pending_);
        pending_.clear();
    }
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
}
