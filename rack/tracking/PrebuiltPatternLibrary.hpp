#pragma once
// The rack scene's prebuilt reference-image library: the version-2 patterns of tracker numbers 0
// to PreLoadedV2PatternCount - 1, named "v2_tr-00" ... "v2_tr-19", each PatternPhysicalWidth wide.
// The images are drawn with PatternGenerator on first use and shared for the rest of the process
// (a pattern depends on its tracker number alone), so a scene reload does not draw them again.
// Entry identities are stable: the same library is built the same way in every run.
//
// Main thread only, like PatternGenerator.

#include "engine/platform/ReferenceImageLibrary.hpp"

#include <memory>
#include <string_view>

namespace Halvorn::VazizuvIR {

class PrebuiltPatternLibrary {
  public:
    PrebuiltPatternLibrary() = delete;

    static constexpr std::string_view Name = "VazizuvIRPatterns";

    // The shared library, drawn on the first call.
    static std::shared_ptr<const engine::ReferenceImageLibrary> Get();
    // A library named Name with the patterns of tracker numbers 0 to count - 1.
    static std::shared_ptr<const engine::ReferenceImageLibrary> Build(int count);
};

}  // namespace Halvorn::VazizuvIR
