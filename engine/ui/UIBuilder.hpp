#pragma once
// The building blocks of UI templates written in code: elements under a parent, their rectangles
// (stretched, placed, pinned), labels, text buttons and one-colour icons. Templates compose these
// and set whatever else their widgets need.

#include "engine/core/Color.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/ui/Text.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace Halvorn::engine {

class Button;
class GameObject;
class RectTransform;
class Sprite;
class Transform;

class UIBuilder {
  public:
    UIBuilder() = delete;

    // A new active UI element (with a RectTransform) under parent.
    static GameObject* Element(std::string_view name, Transform& parent);
    static GameObject* Element(std::string_view name, GameObject& parent);
    // The element's rectangle.
    static RectTransform& RectOf(GameObject& object);

    // The rectangle stretched over the part of its parent between the anchors, with no inset.
    static RectTransform& Stretch(GameObject& object, Vector2 anchorMin = {0.0f, 0.0f},
                                  Vector2 anchorMax = {1.0f, 1.0f});
    // Anchored at one point of the parent, at position from it, of the given size.
    static RectTransform& Place(GameObject& object, Vector2 anchor, Vector2 position, Vector2 size);
    // As Place, with the pivot at the anchor too.
    static RectTransform& Pin(GameObject& object, Vector2 anchor, Vector2 size,
                              Vector2 position = {});

    // A text element: font size, alignment and text.
    static Text* Label(std::string_view name, Transform& parent, int fontSize,
                       std::string text = {}, TextAnchor alignment = TextAnchor::MiddleCenter);
    // A button with an image and a centred caption label child named captionName.
    static Button* TextButton(std::string_view name, Transform& parent, std::string caption,
                              int fontSize, std::string_view captionName = "Label");

    // A small square sprite of one colour, its texture and itself named name.
    static std::shared_ptr<Sprite> Icon(std::string name, Color32 colour, int size = 8);
};

}  // namespace Halvorn::engine
