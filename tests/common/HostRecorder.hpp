#pragma once
// A scripted host for tests: records every upstream call and can be told to fail.

#include "engine/platform/HostInterop.hpp"

#include <string>
#include <vector>

namespace halvorn_test {

struct UpstreamCall {
    std::string className, methodName, name, payload;
};

class HostRecorder {
  public:
    HostRecorder() {
        Halvorn::engine::HostInterop::SetBackend(
            [this](std::string_view cls, std::string_view method, std::string_view first,
                   std::string_view second) {
                calls.push_back({std::string(cls), std::string(method), std::string(first),
                                 std::string(second)});
                if (!failWith.empty()) return Halvorn::engine::HostCallResult{false, failWith};
                return Halvorn::engine::HostCallResult{true, {}};
            });
    }
    ~HostRecorder() { Halvorn::engine::HostInterop::ResetBackend(); }
    HostRecorder(const HostRecorder&) = delete;
    HostRecorder& operator=(const HostRecorder&) = delete;

    // Request names in order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.name);
        return out;
    }

    std::vector<UpstreamCall> calls;
    std::string failWith;  // non-empty: every call fails with this error
};

}  // namespace halvorn_test
