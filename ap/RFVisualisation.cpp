/*
 * Computes the layer stack from the form's numbers alone.
 */
#include "ap/RFVisualisation.hpp"

namespace Halvorn::AP_RF_AR {

std::vector<RFVisualisation::Layer> RFVisualisation::Layers(const Form& form) {
    std::vector<Layer> layers;
    layers.reserve(form.amountY);
    // The divisor 1 avoids 0 / 0 for a single layer; three layers give t = 0, 0.5 and 1.
    const float steps = form.amountY > 1 ? static_cast<float>(form.amountY - 1) : 1.0f;
    for (uint32_t i = 0; i < form.amountY; ++i) {
        const float t = static_cast<float>(i) / steps;
        layers.push_back(Layer{static_cast<float>(i) * form.sizeY,
                               form.sizeXZStart * (1.0f - t) + form.sizeXZEnd * t, form.sizeY});
    }
    return layers;
}

}  // namespace Halvorn::AP_RF_AR
