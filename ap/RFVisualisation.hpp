#pragma once
// The settings of the RF visualisation around the access point, carried as data: a stack of
// amountY layers, sizeY high each, whose horizontal size goes from sizeXZStart (bottom layer) to
// sizeXZEnd (top layer), each an instance of the layer template. Nothing is built or drawn here;
// Layers() gives the stack as data for whatever shows it.

#include "engine/core/Component.hpp"

#include <cstdint>
#include <vector>

namespace Halvorn::engine {
struct Template;
}

namespace Halvorn::AP_RF_AR {

class RFVisualisation : public engine::Component {
  public:
    struct Form {
        uint32_t amountY = 0;
        float sizeXZStart = 0.0f;
        float sizeXZEnd = 0.0f;
        float sizeY = 0.0f;
        // The layer template (named with a trailing underscore: `template` is a C++ keyword).
        const engine::Template* template_ = nullptr;
    };

    // One layer of the stack, in the visualisation's local space (metres).
    struct Layer {
        float bottom = 0.0f;  // height of its lower face
        float sizeXZ = 0.0f;  // width and depth
        float sizeY = 0.0f;   // height
        bool operator==(const Layer&) const = default;
    };

    // Set in the scene.
    Form form;

    const Form& CurrentForm() const { return form; }

    // The layers bottom up: layer i starts at i × sizeY; the sizes are spread evenly from
    // sizeXZStart to sizeXZEnd, both exactly (a single layer takes sizeXZStart).
    static std::vector<Layer> Layers(const Form& form);
};

}  // namespace Halvorn::AP_RF_AR
