#pragma once
// How a web request ended.

#include <cstdint>

namespace Halvorn::engine {

enum class WebRequestResult : int32_t {
    // Not sent yet, or not finished.
    InProgress = 0,
    Success = 1,
    // No answer: unreachable host, refused connection, time-out, refused redirect, aborted.
    ConnectionError = 2,
    // The server answered with an error status (400 and up).
    ProtocolError = 3,
    // An answer arrived but could not be used: too large, or not an image.
    DataProcessingError = 4,
};

constexpr const char* WebRequestResultName(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress:
            return "InProgress";
        case WebRequestResult::Success:
            return "Success";
        case WebRequestResult::ConnectionError:
            return "ConnectionError";
        case WebRequestResult::ProtocolError:
            return "ProtocolError";
        case WebRequestResult::DataProcessingError:
            return "DataProcessingError";
    }
    return "?";
}

}  // namespace Halvorn::engine
