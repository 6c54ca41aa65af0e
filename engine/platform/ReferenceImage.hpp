#pragma once
// An entry of a reference-image library: an image that image tracking can recognise.

#include "engine/core/Texture2D.hpp"
#include "engine/core/Vector2.hpp"

#include <memory>
#include <string>

namespace Halvorn::engine {

struct ReferenceImage {
    std::string name;
    // The entry's identity in its library, lower-case hexadecimal in the 8-4-4-4-12 form with
    // hyphens. It names the entry (the pattern), not a physical copy of it.
    std::string guid;
    // Physical size in metres; zero when not given.
    Vector2 size;
    std::shared_ptr<const Texture2D> texture;

    bool specifySize() const { return size.x > 0.0f && size.y > 0.0f; }
};

}  // namespace Halvorn::engine
