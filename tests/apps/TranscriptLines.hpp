#pragma once
// Reading a run's printed transcript in tests.

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The lines that contain `part`, with the time and frame stamp cut off.
inline std::vector<std::string> matching(const std::vector<std::string>& all,
                                         const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& l : all)
        if (l.find(part) != std::string::npos) out.push_back(l.substr(l.find("] ") + 2));
    return out;
}
