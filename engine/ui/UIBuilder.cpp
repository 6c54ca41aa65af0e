/*
 * Creates UI elements and sets their rectangles, each helper returning what it made or changed so
 * that calls can be chained. Label and TextButton build on Element and Stretch, and objects passed
 * to the rectangle helpers must carry a RectTransform.
 */
#include "engine/ui/UIBuilder.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprite.hpp"

#include <utility>

namespace Halvorn::engine {

GameObject* UIBuilder::Element(std::string_view name, Transform& parent) {
    // The name is copied into a string of its own, so the caller's view need not outlive the call.
    return GameObject::Create(std::string(name), &parent, true);
}

GameObject* UIBuilder::Element(std::string_view name, GameObject& parent) {
    return Element(name, parent.transform());
}

RectTransform& UIBuilder::RectOf(GameObject& object) {
    // The cast is not checked: an object with a plain Transform must not be passed here.
    return *dynamic_cast<RectTransform*>(&object.transform());
}

RectTransform& UIBuilder::Stretch(GameObject& object, Vector2 anchorMin, Vector2 anchorMax) {
    RectTransform& rect = RectOf(object);
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    // The size delta is added to the span between the anchors, so zero makes the rectangle exactly
    // that span.
    rect.SetSizeDelta(Vector2(0.0f, 0.0f));
    rect.SetAnchoredPosition(Vector2(0.0f, 0.0f));
    return rect;
}

RectTransform& UIBuilder::Place(GameObject& object, Vector2 anchor, Vector2 position,
                                Vector2 size) {
    RectTransform& rect = RectOf(object);
    rect.SetAnchorMin(anchor);
    rect.SetAnchorMax(anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

RectTransform& UIBuilder::Pin(GameObject& object, Vector2 anchor, Vector2 size, Vector2 position) {
    RectTransform& rect = RectOf(object);
    rect.SetAnchorMin(anchor);
    rect.SetAnchorMax(anchor);
    // The rectangle's own anchor point meets the parent's: with (1, 1) and position zero its
    // upper-right corner sits in the parent's upper-right corner.
    rect.SetPivot(anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

Text* UIBuilder::Label(std::string_view name, Transform& parent, int fontSize, std::string text,
                       TextAnchor alignment) {
    auto* t = Element(name, parent)->AddComponent<Text>();
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->SetText(std::move(text));
    return t;
}

Button* UIBuilder::TextButton(std::string_view name, Transform& parent, std::string caption,
                              int fontSize, std::string_view captionName) {
    GameObject* object = Element(name, parent);
    object->AddComponent<Image>();
    auto* b = object->AddComponent<Button>();
    // The default anchors make the caption cover the whole button, whatever size that is given
    // later.
    Stretch(Label(captionName, object->transform(), fontSize, std::move(caption))->gameObject());
    return b;
}

std::shared_ptr<Sprite> UIBuilder::Icon(std::string name, Color32 colour, int size) {
    auto texture = std::make_shared<Texture2D>(size, size);
    texture->Fill(colour);
    // The name is copied here because it is needed again for the sprite, where it is moved.
    texture->name = name;
    std::shared_ptr<Sprite> sprite = Sprite::Create(std::move(texture));
    // Sprite::Create can refuse the texture, and the null then goes back to the caller.
    if (sprite) sprite->name = std::move(name);
    return sprite;
}

}  // namespace Halvorn::engine
