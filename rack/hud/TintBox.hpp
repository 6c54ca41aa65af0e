#pragma once
// Marks the tint box: the full-screen image in front of the camera view that tints it while the
// image is enabled.

#include "engine/core/Component.hpp"

namespace Halvorn::VazizuvIR {

class TintBox : public engine::Component {};

}  // namespace Halvorn::VazizuvIR
