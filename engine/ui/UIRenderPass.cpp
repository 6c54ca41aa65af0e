/*
 * Paints root canvases into a picture: world-space ones first, from far to near, then screen-space
 * ones over them by sorting order. Each canvas is walked as a tree with a Walk, which carries the
 * target transform and the widget states gathered beforehand. A world-space canvas is walked
 * twice, once to measure its box and once to draw it into a flat layer, which is then projected
 * onto the screen pixel by pixel. The layer buffer is shared, so one canvas must be composited
 * before the next is drawn.
 */
#include "engine/ui/UIRenderPass.hpp"

#include "engine/core/Camera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/RawImage.hpp"
#include "engine/ui/RectPlacement.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace Halvorn::engine {

namespace {

constexpr float Pi = 3.14159265358979f;

Rect localRect(const RectTransform& rt) {
    const RectSize r = rt.rect();
    return {r.x, r.y, r.width, r.height};
}

// Flips picture rows: y up in pixels of a picture `height` tall to y down.
Affine2D flipRows(float height) {
    // Maps y to height - y: in a picture 100 tall, 30 becomes 70.
    return {1.0f, 0.0f, 0.0f, -1.0f, 0.0f, height};
}

UITexture textureOf(const Texture2D& t) {
    return {t.GetPixels32().data(), t.width(), t.height(), &t};
}

UITexture textureOf(const RenderTexture& t) {
    // A render texture without pixels gives an empty UITexture instead of a size with nothing
    // behind it.
    if (t.pixels().empty()) return {};
    return {t.pixels().data(), t.width(), t.height(), &t};
}

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The largest rectangle of the given aspect (width / height) inside r, centred.
Rect fitAspect(Rect r, float aspect) {
    // The negated test also catches a NaN aspect, and a zero height would break the division
    // below.
    if (!(aspect > 0.0f) || r.height == 0.0f) return r;
    const float inner = r.width / r.height;
    // A 200 by 100 rectangle has inner 2; for aspect 1 the width becomes 100 and x moves in by 50.
    if (inner > aspect) {
        const float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    const float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

// Where a ray from c at the angle leaves the rectangle (c inside or on its edge).
Vector2 exitPoint(Rect r, Vector2 c, float angle) {
    const Vector2 d{std::cos(angle), std::sin(angle)};
    // Each side the ray heads for gives a distance, and the smallest is where it leaves.
    // Directions almost parallel to a side skip it, which avoids dividing by nearly zero.
    float t = std::numeric_limits<float>::infinity();
    if (d.x > 1e-7f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-7f) t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > 1e-7f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-7f) t = std::min(t, (r.yMin() - c.y) / d.y);
    // With no side reached the result is c itself.
    if (!std::isfinite(t)) t = 0.0f;
    return c + d * t;
}

// The part of the rectangle a radial fill shows: the wedge from `start` sweeping `sweep`
// radians (negative: clockwise) about c.
std::vector<Vector2> wedge(Rect r, Vector2 c, float start, float sweep) {
    std::vector<Vector2> poly;
    // The polygon starts at the centre, then follows the rectangle's outline from the start ray to
    // the end ray, taking in the corners passed on the way.
    poly.push_back(c);
    const float span = std::fabs(sweep);
    const float dir = sweep < 0.0f ? -1.0f : 1.0f;
    struct Point {
        float along;
        Vector2 p;
    };
    std::vector<Point> points{{0.0f, exitPoint(r, c, start)},
                              {span, exitPoint(r, c, start + sweep)}};
    const Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    for (const Vector2& k : corners) {
        const Vector2 d = k - c;
        // A centre lying on a corner has no direction to it, and that corner is already in the
        // polygon.
        if (d.magnitude() < 1e-6f) continue;
        // Angle from the start ray, counted in the direction of the sweep. From the bottom of a
        // square, half a turn clockwise meets the bottom-left corner at Pi / 4 and the top-left at
        // 3 Pi / 4; the right corners come after Pi and are left out.
        float a = (std::atan2(d.y, d.x) - start) * dir;
        a = std::fmod(a, 2.0f * Pi);
        // std::fmod keeps the sign of its input, so negative angles are moved up into 0 to 2 Pi.
        if (a < 0.0f) a += 2.0f * Pi;
        // Corners on either end ray are left out because the exit points already stand there.
        if (a > 1e-5f && a < span - 1e-5f) points.push_back({a, k});
    }
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.along < b.along; });
    for (const Point& p : points) poly.push_back(p.p);
    return poly;
}

// The fill of a filled image: cuts rect and uv (linear fills) or gives a clip polygon (radial).
void applyFill(const Image& image, UIImageDraw& draw) {
    const float amount = image.fillAmount();
    Rect& r = draw.rect;
    Rect& uv = draw.uv;
    const int origin = image.fillOrigin;
    switch (image.fillMethod) {
        case Image::FillMethod::Horizontal:
            // Origin 1 keeps the far end. At amount 0.25 a width of 200 moves x by 150 and leaves
            // 50. The shift needs the full width, so it comes before the cut, and uv is cut alike
            // so that the picture is uncovered, not squeezed.
            if (origin == 1) {
                r.x += r.width * (1.0f - amount);
                uv.x += uv.width * (1.0f - amount);
            }
            r.width *= amount;
            uv.width *= amount;
            return;
        case Image::FillMethod::Vertical:
            if (origin == 1) {
                r.y += r.height * (1.0f - amount);
                uv.y += uv.height * (1.0f - amount);
            }
            r.height *= amount;
            uv.height *= amount;
            return;
        default:
            break;
    }
    // A full radial fill shows the whole rectangle and needs no polygon.
    if (amount >= 1.0f) return;
    const float turn = image.fillClockwise ? -1.0f : 1.0f;
    Vector2 c;
    float start = 0.0f, sweep = 0.0f;
    if (image.fillMethod == Image::FillMethod::Radial360) {
        // Origins: bottom, right, top, left.
        static constexpr float starts[4] = {-0.5f * Pi, 0.0f, 0.5f * Pi, Pi};
        c = r.center();
        // The double remainder brings negative origins into 0 to 3 as well: -1 becomes 3.
        start = starts[((origin % 4) + 4) % 4];
        sweep = turn * 2.0f * Pi * amount;
    } else if (image.fillMethod == Image::FillMethod::Radial180) {
        // Origins: bottom, left, top, right edge; the fill starts along that edge.
        const int o = ((origin % 4) + 4) % 4;
        const Vector2 centres[4] = {{r.center().x, r.yMin()},
                                    {r.xMin(), r.center().y},
                                    {r.center().x, r.yMax()},
                                    {r.xMax(), r.center().y}};
        // Clockwise from the bottom edge's centre starts pointing left, and so on around.
        static constexpr float clockwiseStarts[4] = {Pi, 0.5f * Pi, 0.0f, -0.5f * Pi};
        c = centres[o];
        // Counter-clockwise fills start at the other end of the same edge: on the bottom edge Pi
        // becomes 0, and the sweep then runs upwards from the right.
        start = image.fillClockwise ? clockwiseStarts[o] : clockwiseStarts[o] - Pi;
        sweep = turn * Pi * amount;
    } else {
        // Radial90 origins: bottom-left, top-left, top-right, bottom-right corner.
        const int o = ((origin % 4) + 4) % 4;
        const Vector2 corners[4] = {
            {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        static constexpr float clockwiseStarts[4] = {0.5f * Pi, 0.0f, -0.5f * Pi, Pi};
        c = corners[o];
        // The two directions start on the two edges that meet in the corner: at the bottom-left,
        // clockwise starts pointing up and counter-clockwise pointing right.
        start = image.fillClockwise ? clockwiseStarts[o] : clockwiseStarts[o] - 0.5f * Pi;
        sweep = turn * 0.5f * Pi * amount;
    }
    if (amount <= 0.0f) {
        // The empty rectangle makes drawImage skip the image; a wedge without a sweep would have
        // no area.
        r.width = r.height = 0.0f;
        return;
    }
    draw.clipPolygon = wedge(r, c, start, sweep);
}

// Sprite pixels per local unit of sliced and tiled images.
float spriteScale(const Image& image, const Sprite& sprite) {
    // A sprite of 100 pixels per unit with multiplier 1 has scale 1; at 200 it has 2, so its
    // borders and tiles come out half as large.
    const float k = sprite.pixelsPerUnit() / 100.0f * image.pixelsPerUnitMultiplier;
    // Callers divide by this, so zero, negative and non-finite scales fall back to 1.
    return k > 0.0f && std::isfinite(k) ? k : 1.0f;
}

// What one drawing walk of a canvas needs.
struct Walk {
    UIRenderer* renderer = nullptr;
    // Takes a node's placement (screen or root coordinates) to pixels of the target, and is
    // applied after that placement.
    Affine2D toTarget;
    float fontSizeScale = 1.0f;
    const Canvas* root = nullptr;
    // World-space canvases: from the world to the root rectangle's local coordinates.
    bool world = false;
    // Used only when world is set.
    Matrix4x4 rootInverse = Matrix4x4::identity();
    // Measuring instead of drawing: the box of everything drawn, in the root's coordinates.
    bool measuring = false;
    // Meaningful only once any is true.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    // Counts graphics, not draw calls: a sliced image adds one.
    int drawn = 0;

    // The states below are looked up by address during the walk, so they must be collected before
    // it starts.
    std::map<const Graphic*, Color> tints;
    std::set<const Graphic*> hiddenPlaceholders;
    std::map<const Text*, const InputField*> carets;
    // Transforms that clip their children because they are a scroll view's window.
    std::set<const Transform*> viewports;

    // All four corners are needed, since a rotated rectangle's extremes can lie at any of them.
    void extend(const Affine2D& local, Rect r) {
        const Vector2 c[4] = {local.Apply({r.xMin(), r.yMin()}), local.Apply({r.xMax(), r.yMin()}),
                              local.Apply({r.xMin(), r.yMax()}), local.Apply({r.xMax(), r.yMax()})};
        for (const Vector2& p : c) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            // The first finite corner starts the box; growing it from the zeros above would
            // wrongly take in the origin.
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
};

// Scans the live widgets once per canvas, so that drawing a graphic needs only a lookup and not a
// search for the widget that refers to it.
void collectStates(Walk& walk) {
    for (Selectable* s : GameObject::FindObjectsOfType<Selectable>()) {
        if (!s->isActiveAndEnabled()) continue;
        // If two selectables tint the same graphic, the one found later wins.
        if (const Graphic* g = s->tintedGraphic()) walk.tints[g] = s->currentTint();
    }
    for (InputField* field : GameObject::FindObjectsOfType<InputField>()) {
        if (!field->isActiveAndEnabled()) continue;
        // A placeholder is hidden as soon as its field has text.
        if (const Graphic* p = field->placeholder.get(); p && !field->text().empty())
            walk.hiddenPlaceholders.insert(p);
        if (const Text* t = field->textComponent.get()) walk.carets[t] = field;
    }
    for (ScrollRect* scroll : GameObject::FindObjectsOfType<ScrollRect>()) {
        if (!scroll->isActiveAndEnabled()) continue;
        const RectTransform* view = scroll->viewport.get();
        // The set is searched with plain Transform addresses, hence the cast to the base type.
        walk.viewports.insert(view ? static_cast<const Transform*>(view) : &scroll->transform());
    }
}

// Sets up one draw with the whole rectangle and the sprite's part of the texture, then adjusts it
// for the image type. Sliced images with borders leave through their own branch, which issues up
// to nine draws.
void drawImage(Walk& walk, const Affine2D& local, const Image& image, Rect r, Color colour) {
    UIImageDraw draw;
    draw.toTarget = walk.toTarget * local;
    draw.rect = r;
    draw.color = colour;
    const Sprite* sprite = image.sprite.get();
    const Texture2D* texture = sprite ? sprite->texture().get() : nullptr;
    if (texture) {
        const Rect sr = sprite->rect();
        const float tw = static_cast<float>(texture->width());
        const float th = static_cast<float>(texture->height());
        draw.texture = textureOf(*texture);
        // Texture pixels become fractions of the texture: a 64 by 32 sprite at (64, 0) in a 128 by
        // 128 texture gives (0.5, 0, 0.5, 0.25).
        draw.uv = {sr.x / tw, sr.y / th, sr.width / tw, sr.height / th};
    }
    const bool aspect = image.preserveAspect && sprite &&
                        (image.type == Image::Type::Simple || image.type == Image::Type::Filled);
    // Fitting comes before the fill, so an amount of 0.5 uncovers half of the fitted picture, not
    // half of the original rectangle.
    if (aspect) draw.rect = fitAspect(r, sprite->rect().width / sprite->rect().height);

    if (image.type == Image::Type::Filled) applyFill(image, draw);
    if (image.type == Image::Type::Tiled && texture) {
        const float k = spriteScale(image, *sprite);
        // Tile size in local units: 64 sprite pixels at scale 2 make 32.
        draw.tileSize = {sprite->rect().width / k, sprite->rect().height / k};
    }
    if (image.type == Image::Type::Sliced && texture && sprite->hasBorder()) {
        const float k = spriteScale(image, *sprite);
        const Vector4 b = sprite->border();
        // Border sizes in local units, used for the positions only; the texture cuts below use the
        // sprite's pixels.
        float l = b.x / k, bo = b.y / k, ri = b.z / k, to = b.w / k;
        // Borders larger than the rectangle shrink together.
        if (l + ri > r.width && l + ri > 0.0f) {
            // Borders of 30 and 10 in a width of 20 give s 0.5, so 15 and 5, and the middle column
            // vanishes.
            const float s = r.width / (l + ri);
            l *= s;
            ri *= s;
        }
        if (bo + to > r.height && bo + to > 0.0f) {
            const float s = r.height / (bo + to);
            bo *= s;
            to *= s;
        }
        const Rect uv = draw.uv;
        const float tw = static_cast<float>(texture->width());
        const float th = static_cast<float>(texture->height());
        const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - ri, r.xMax()};
        const float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - to, r.yMax()};
        // These cuts ignore the shrinking above, so a corner squeezed on screen still shows its
        // whole part of the texture.
        const float us[4] = {uv.xMin(), uv.xMin() + b.x / tw, uv.xMax() - b.z / tw, uv.xMax()};
        const float vs[4] = {uv.yMin(), uv.yMin() + b.y / th, uv.yMax() - b.w / th, uv.yMax()};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !image.fillCenter) continue;
                // A border of zero leaves an empty row or column, which is not drawn.
                if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
                UIImageDraw part = draw;
                part.rect = Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]);
                part.uv = Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]);
                walk.renderer->DrawImage(part);
            }
        }
        ++walk.drawn;
        return;
    }
    // Catches fills with nothing to show as well as rectangles that are empty themselves.
    if (draw.rect.width == 0.0f || draw.rect.height == 0.0f) return;
    walk.renderer->DrawImage(draw);
    ++walk.drawn;
}

void drawRawImage(Walk& walk, const Affine2D& local, const RawImage& raw, Rect r, Color colour) {
    UIImageDraw draw;
    draw.toTarget = walk.toTarget * local;
    draw.rect = r;
    draw.color = colour;
    // A Texture2D takes precedence over a render texture; with neither, the draw carries no
    // texture.
    if (const auto& t = raw.texture2D())
        draw.texture = textureOf(*t);
    else if (const auto& rt = raw.renderTexture())
        draw.texture = textureOf(*rt);
    draw.uv = raw.uvRect;
    walk.renderer->DrawImage(draw);
    ++walk.drawn;
}

// Runs without a colour of their own take the given colour, which already holds tint and group
// alpha. Coloured runs replace the text's colour, so tint and alphaFactor are applied to them
// separately.
void drawText(Walk& walk, const Affine2D& local, const Text& text, Rect r, Color colour,
              float alphaFactor, Color tint) {
    UITextDraw draw;
    draw.toTarget = walk.toTarget * local;
    draw.rect = r;
    draw.runs = text.runs();
    for (RichTextRun& run : draw.runs) {
        if (run.color) {
            Color c = multiply(*run.color, tint);
            // Set anew because multiply has already put the tint's alpha in, and alphaFactor holds
            // it too. Run alpha 0.8 with tint 0.5 and group 0.5 gives 0.2.
            c.a = run.color->a * alphaFactor;
            run.color = c;
        }
        // Sizes set by markup scale like the base size, which keeps their proportion to it.
        if (run.size) run.size = *run.size * walk.fontSizeScale;
    }
    draw.fontSize = static_cast<float>(text.fontSize) * walk.fontSizeScale;
    draw.color = colour;
    draw.fontStyle = text.fontStyle;
    draw.alignment = text.alignment;
    draw.horizontalOverflow = text.horizontalOverflow;
    draw.verticalOverflow = text.verticalOverflow;
    draw.lineSpacing = text.lineSpacing;
    if (auto it = walk.carets.find(&text); it != walk.carets.end()) {
        const InputField& field = *it->second;
        if (field.caretVisible(Time::time())) {
            draw.caret = true;
            draw.caretColor = field.caretColor;
            // The caret has its own colour and follows the group's alpha, but not the text's
            // colour or tint.
            draw.caretColor.a *= CanvasGroup::GroupAlpha(field.transform());
            // The caret's width is in screen-canvas units of the field's font.
            draw.caretWidth =
                static_cast<float>(std::max(1, field.caretWidth)) * walk.fontSizeScale;
        }
    }
    // An empty input field has no runs but must still show its caret.
    if (draw.runs.empty() && !draw.caret) return;
    walk.renderer->DrawText(draw);
    ++walk.drawn;
}

// Serves both walks: while measuring it only grows the box, otherwise it works out the final
// colour and passes the graphic to the drawing function for its type.
void drawGraphic(Walk& walk, const Affine2D& local, const Graphic& g, Rect r) {
    if (!g.enabled() || walk.hiddenPlaceholders.count(&g)) return;
    Color tint = Color::white();
    if (auto it = walk.tints.find(&g); it != walk.tints.end()) tint = it->second;
    const float groupAlpha = CanvasGroup::GroupAlpha(g.transform());
    Color colour = multiply(g.color, tint);
    colour.a *= groupAlpha;
    const auto* text = dynamic_cast<const Text*>(&g);
    // The text of an active input field goes on even when fully transparent, because its caret is
    // coloured separately.
    const bool caretOnly = text && walk.carets.count(text);
    if (colour.a <= 0.0f && !caretOnly) return;
    if (walk.measuring) {
        // Invisible graphics have returned by now, so they do not enlarge the layer.
        walk.extend(local, r);
        return;
    }
    if (const auto* image = dynamic_cast<const Image*>(&g))
        drawImage(walk, local, *image, r, colour);
    else if (const auto* raw = dynamic_cast<const RawImage*>(&g))
        drawRawImage(walk, local, *raw, r, colour);
    else if (text)
        drawText(walk, local, *text, r, colour, tint.a * groupAlpha, tint);
}

// A rectangle's local coordinates to the screen (screen-space canvases) or to the root
// rectangle's (world-space canvases).
Affine2D placementOf(const Walk& walk, const RectTransform& rt) {
    Matrix4x4 m = RectPlacement::Of(rt).matrix();
    if (walk.world) m = walk.rootInverse * m;
    // Takes the x and y columns and the translation. The z column is left out because a
    // rectangle's own points have z 0, and the z row is dropped, so a tilted child of a world
    // canvas is flattened onto the root's plane.
    return {m(0, 0), m(1, 0), m(0, 1), m(1, 1), m(0, 3), m(1, 3)};
}

// Draws a node's own graphics first and then its children over them. The early returns leave out
// the whole subtree, and they all come before PushClip, so pushes and pops stay paired.
void walkNode(Walk& walk, const Transform& t) {
    const GameObject& object = t.gameObject();
    if (!object.activeSelf()) return;
    const auto* rt = dynamic_cast<const RectTransform*>(&t);
    // A plain Transform ends the branch, even if rectangles lie below it.
    if (!rt) return;
    const Affine2D local = placementOf(walk, *rt);
    if (const Canvas* nested = object.GetComponent<Canvas>();
        nested && nested != walk.root && !nested->enabled())
        return;
    const Rect r = localRect(*rt);
    const Mask* mask = object.GetComponent<Mask>();
    const bool maskOn = mask && mask->enabled();
    // A mask with its graphic switched off hides the graphics of this object but still clips the
    // children.
    if (!maskOn || mask->showMaskGraphic)
        for (const Graphic* g : object.GetComponents<Graphic>()) drawGraphic(walk, local, *g, r);
    // The clip starts after the object's own graphics, so it affects the children alone. Measuring
    // ignores clips, so the box may be larger than what finally shows.
    const bool clip = (maskOn || walk.viewports.count(&t)) && !walk.measuring;
    if (clip) walk.renderer->PushClip(walk.toTarget * local, r);
    for (const Transform* child : t.children()) walkNode(walk, *child);
    if (clip) walk.renderer->PopClip();
}

// The RectTransform test is what permits the unchecked casts in cameraOf and renderWorldCanvas.
bool drawable(const Canvas& c) {
    return c.isActiveAndEnabled() && c.isRootCanvas() &&
           dynamic_cast<const RectTransform*>(&c.transform());
}

std::optional<CameraProjection> cameraOf(const Canvas& c) {
    return RectPlacement::Of(static_cast<const RectTransform&>(c.transform())).camera();
}

}  // namespace

void UIRenderPass::Render(UIRenderer& renderer, Texture2D& screen, const WorldDepth* depth) {
    drawn_ = 0;
    std::vector<Canvas*> world, flat;
    for (Canvas* c : GameObject::FindObjectsOfType<Canvas>()) {
        if (!drawable(*c)) continue;
        (c->isScreenSpace() ? flat : world).push_back(c);
    }

    // World-space canvases, far ones first.
    std::vector<std::pair<float, Canvas*>> byDistance;
    for (Canvas* c : world) {
        const std::optional<CameraProjection> camera = cameraOf(*c);
        // Without a camera there is no depth to sort by and nothing to project with.
        if (!camera) continue;
        const float z = camera->WorldToScreenPoint(c->transform().position()).z;
        // NaN would break the ordering the sort relies on, so such depths count as 0.
        byDistance.emplace_back(std::isfinite(z) ? z : 0.0f, c);
    }
    // Far canvases go first so that nearer ones blend over them.
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [z, c] : byDistance) renderWorldCanvas(renderer, *c, screen, depth);

    std::stable_sort(flat.begin(), flat.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    const int w = screen.width(), h = screen.height();
    // A picture smaller than the screen shows it scaled down.
    const float scaleX = static_cast<float>(w) / static_cast<float>(std::max(1, Screen::width()));
    const float scaleY = static_cast<float>(h) / static_cast<float>(std::max(1, Screen::height()));
    // Called after the world-space canvases are in the picture, since its pixels are the
    // background here.
    renderer.Begin(w, h, screen.GetPixels32(), true);
    for (Canvas* c : flat) {
        Walk walk;
        walk.renderer = &renderer;
        walk.root = c;
        walk.fontSizeScale = c->fontSizeScale;
        // Read from right to left: screen coordinates are scaled to the picture first, then
        // flipped by the picture's height.
        walk.toTarget = flipRows(static_cast<float>(h)) * Affine2D::Scale({scaleX, scaleY});
        collectStates(walk);
        walkNode(walk, c->transform());
        drawn_ += walk.drawn;
    }
    renderer.End(screen.pixels(), true);
}

// Works in three steps: measure the canvas, draw it into layer_ at a suitable resolution, then
// cast a ray through each screen pixel and sample the layer where the ray meets the canvas plane.
void UIRenderPass::renderWorldCanvas(UIRenderer& renderer, Canvas& canvas, Texture2D& screen,
                                     const WorldDepth* depth) {
    const RectPlacement placement =
        RectPlacement::Of(static_cast<const RectTransform&>(canvas.transform()));
    if (!placement.camera() || !placement.worldSpace()) return;
    const CameraProjection& cam = *placement.camera();
    const Matrix4x4 toWorld = placement.matrix();
    const Matrix4x4 inverse = toWorld.inverse();
    // A canvas flattened by a zero scale, for example, has no way back from world to local
    // coordinates.
    if (inverse == Matrix4x4::zero()) return;

    Walk walk;
    walk.renderer = &renderer;
    walk.root = &canvas;
    walk.world = true;
    walk.rootInverse = inverse;
    walk.fontSizeScale = canvas.fontSizeScale;
    collectStates(walk);
    walk.measuring = true;
    walkNode(walk, canvas.transform());
    // The measuring walk found nothing visible, or only a box without area.
    if (!walk.any || walk.maxX <= walk.minX || walk.maxY <= walk.minY) return;
    const float bx0 = walk.minX, by0 = walk.minY, bx1 = walk.maxX, by1 = walk.maxY;

    // The layer's resolution: about one layer pixel per screen pixel where the canvas is nearest.
    const Matrix4x4 worldToCamera = cam.worldToCameraMatrix();
    const Matrix4x4 toCamera = worldToCamera * toWorld;
    const int sw = screen.width(), sh = screen.height();
    const float tanHalf = std::tan(cam.fieldOfView * 0.5f * Pi / 180.0f);
    // With a height of 1000 and a field of view of 90 degrees the tangent is 1 and focal is 500.
    const float focal = static_cast<float>(sh) * 0.5f / tanHalf;  // pixels per unit at depth 1
    const Vector2 corners[4] = {{bx0, by0}, {bx1, by0}, {bx1, by1}, {bx0, by1}};
    float nearest = std::numeric_limits<float>::infinity();
    bool anyInFront = false;
    for (const Vector2& k : corners) {
        const float z = toCamera.MultiplyPoint3x4(Vector3(k.x, k.y, 0.0f)).z;
        if (z > cam.nearClipPlane) anyInFront = true;
        // Corners behind the near plane count as lying on it, which keeps the division below from
        // blowing up.
        nearest = std::min(nearest, std::max(z, cam.nearClipPlane));
    }
    if (!anyInFront) return;
    const Vector3 ex = toCamera.MultiplyVector(Vector3::right());
    const Vector3 ey = toCamera.MultiplyVector(Vector3::up());
    // The longer axis decides, so a canvas scaled unevenly is not too coarse in either direction.
    const float unit = std::max(ex.magnitude(), ey.magnitude());
    // Focal 500, unit 0.01 and nearest 5 give 1 layer pixel per canvas unit.
    float ppu = focal * unit / nearest;
    const float bw = bx1 - bx0, bh = by1 - by0;
    // Limits the longer side to MaxLayerSize, less the two pixels of margin added below.
    ppu = std::min(ppu, static_cast<float>(MaxLayerSize - 2) / std::max(bw, bh));
    if (!(ppu > 0.0f) || !std::isfinite(ppu)) return;
    const int lw = std::max(1, static_cast<int>(std::ceil(bw * ppu)) + 2);
    const int lh = std::max(1, static_cast<int>(std::ceil(bh * ppu)) + 2);

    walk.measuring = false;
    // Puts the box's upper-left corner at (1, 1), leaving a one-pixel margin, with y pointing
    // down. With bx0 -50 and ppu 2 the offset is 101, so x -50 lands at 1.
    walk.toTarget = Affine2D{ppu, 0.0f, 0.0f, -ppu, 1.0f - bx0 * ppu, 1.0f + by1 * ppu};
    renderer.Begin(lw, lh, {}, false);
    walkNode(walk, canvas.transform());
    // The renderer writes into this buffer, so it must have its size before End.
    layer_.resize(static_cast<size_t>(lw) * static_cast<size_t>(lh));
    renderer.End(layer_, false, true);
    drawn_ += walk.drawn;

    // Onto the screen: each pixel's ray meets the canvas plane at camera depth t.
    const Vector3 o = toCamera.MultiplyPoint3x4(Vector3::zero());
    // The plane's normal in camera space. A ray d * t meets the plane where n . d * t equals n .
    // o, so t is nO / nd; d has z 1, which makes t the camera depth.
    const Vector3 n = Vector3::Cross(ex, ey);
    const float nO = Vector3::Dot(n, o);
    const Vector3 eyn = Vector3::Cross(ey, n), nex = Vector3::Cross(n, ex);
    const float ea = Vector3::Dot(ex, eyn), eb = Vector3::Dot(ey, nex);
    // Gives up when the axes span no area or the camera lies in the canvas plane and sees it edge
    // on.
    if (std::fabs(ea) < 1e-20f || std::fabs(eb) < 1e-20f || std::fabs(nO) < 1e-12f) return;
    // Scaled so that a . ex is 1 and a . ey is 0, and the reverse for b. Their products with a
    // point, less aO and bO, are its canvas x and y, even if the axes are not at right angles.
    const Vector3 a = eyn / ea, b = nex / eb;
    const float aO = Vector3::Dot(a, o), bO = Vector3::Dot(b, o);

    // Screen box of the layer (the whole screen when part of it is behind the camera).
    int px0 = 0, px1 = sw - 1, py0 = 0, py1 = sh - 1;
    bool allInFront = true;
    float sx0 = 1e30f, sx1 = -1e30f, sy0 = 1e30f, sy1 = -1e30f;
    for (const Vector2& k : corners) {
        const Vector3 p = toCamera.MultiplyPoint3x4(Vector3(k.x, k.y, 0.0f));
        // Such a corner has no usable projection, so the box stays the whole screen.
        if (p.z <= cam.nearClipPlane) {
            allInFront = false;
            break;
        }
        // With x 1, depth 5, focal 500 and a width of 800 the corner falls at 100 + 400 = 500.
        const float x = p.x / p.z * focal + static_cast<float>(sw) * 0.5f;
        const float y = p.y / p.z * focal + static_cast<float>(sh) * 0.5f;
        sx0 = std::min(sx0, x);
        sx1 = std::max(sx1, x);
        sy0 = std::min(sy0, y);
        sy1 = std::max(sy1, y);
    }
    if (allInFront) {
        if (sx1 < 0.0f || sy1 < 0.0f || sx0 > static_cast<float>(sw) ||
            sy0 > static_cast<float>(sh))
            return;
        // One pixel more on each side leaves room for the soft edge of the layer.
        px0 = std::max(0, static_cast<int>(std::floor(sx0)) - 1);
        px1 = std::min(sw - 1, static_cast<int>(std::ceil(sx1)) + 1);
        py0 = std::max(0, static_cast<int>(std::floor(sy0)) - 1);
        py1 = std::min(sh - 1, static_cast<int>(std::ceil(sy1)) + 1);
    }
    // Depth values of another size would not match the pixels, so they are ignored and the canvas
    // is drawn unoccluded.
    const bool useDepth = depth && depth->width == sw && depth->height == sh &&
                          depth->depth.size() == static_cast<size_t>(sw) * static_cast<size_t>(sh);
    std::span<Color32> out = screen.pixels();
    const float inv = 1.0f / focal;
    const float lwf = static_cast<float>(lw), lhf = static_cast<float>(lh);
    // n . d, a . d and b . d move linearly along a row (d = (dx, dy, 1)).
    const float ndStep = n.x * inv, adStep = a.x * inv, bdStep = b.x * inv;
    for (int py = py0; py <= py1; ++py) {
        const float dy = (static_cast<float>(py) + 0.5f - static_cast<float>(sh) * 0.5f) * inv;
        const float dx0 = (static_cast<float>(px0) + 0.5f - static_cast<float>(sw) * 0.5f) * inv;
        float nd = n.x * dx0 + n.y * dy + n.z;
        float ad = a.x * dx0 + a.y * dy + a.z;
        float bd = b.x * dx0 + b.y * dy + b.z;
        const size_t row = static_cast<size_t>(py) * static_cast<size_t>(sw);
        // The depth rows run opposite to the picture's: of 100 rows, py 0 reads row 99.
        const size_t depthRow = static_cast<size_t>(sh - 1 - py) * static_cast<size_t>(sw);
        // The products advance in the loop header, so pixels skipped with continue still move them
        // along.
        for (int px = px0; px <= px1; ++px, nd += ndStep, ad += adStep, bd += bdStep) {
            // The ray runs parallel to the canvas and never meets it.
            if (std::fabs(nd) < 1e-12f) continue;
            const float t = nO / nd;
            if (t <= cam.nearClipPlane || t >= cam.farClipPlane) continue;
            // Layer pixel centres sit at half pixels.
            const float lx = (t * ad - aO - bx0) * ppu + 0.5f;
            // The 0.5 is the margin of 1 less half a pixel, which turns a position into an index.
            // The box's edge lands at 0.5, midway between the margin pixel and the first drawn
            // one.
            const float ly = (by1 - (t * bd - bO)) * ppu + 0.5f;
            // Above -1 and below the size, at least one of the four samples lies in the layer. The
            // negated form also drops NaN.
            if (!(lx > -1.0f && ly > -1.0f && lx < lwf && ly < lhf)) continue;
            // Something in the world is nearer here; the tolerance keeps a canvas lying on a
            // surface visible.
            if (useDepth && t > depth->depth[depthRow + static_cast<size_t>(px)] + DepthTolerance)
                continue;
            // Bilinear over the layer's premultiplied pixels (transparent outside it).
            const int ix = static_cast<int>(std::floor(lx)), iy = static_cast<int>(std::floor(ly));
            const float fx = lx - static_cast<float>(ix), fy = ly - static_cast<float>(iy);
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                // The low bit of k picks the column and the high bit the row: k 2 is (ix, iy + 1).
                const int sx = ix + (k & 1), sy = iy + (k >> 1);
                if (sx < 0 || sy < 0 || sx >= lw || sy >= lh) continue;
                const Color32 c = layer_[static_cast<size_t>(sy) * static_cast<size_t>(lw) +
                                         static_cast<size_t>(sx)];
                if (c.a == 0) continue;
                const float wgt = ((k & 1) ? fx : 1.0f - fx) * ((k >> 1) ? fy : 1.0f - fy);
                acc[0] += static_cast<float>(c.r) * wgt;
                acc[1] += static_cast<float>(c.g) * wgt;
                acc[2] += static_cast<float>(c.b) * wgt;
                acc[3] += static_cast<float>(c.a) * wgt;
            }
            // Nothing to blend, and past this point oa is above zero, so it can be divided by.
            if (acc[3] <= 0.0f) continue;
            // Over the screen's straight-alpha pixel.
            Color32& dst = out[row + static_cast<size_t>(px)];
            const float sa = acc[3] * (1.0f / 255.0f);
            // The share of the screen pixel that still shows. Over an opaque pixel sa 0.25 leaves
            // 0.75, so a premultiplied 50 over 100 gives 125.
            const float keep = static_cast<float>(dst.a) * (1.0f / 255.0f) * (1.0f - sa);
            const float oa = sa + keep;
            const float scale = 1.0f / oa;
            auto channel = [&](float premultiplied, uint8_t d) {
                const float v = (premultiplied + static_cast<float>(d) * keep) * scale + 0.5f;
                // Adding 0.5 rounds to nearest, and the cap matters because converting a float too
                // large for uint8_t is undefined.
                return static_cast<uint8_t>(v >= 255.0f ? 255.0f : v);
            };
            dst = {channel(acc[0], dst.r), channel(acc[1], dst.g), channel(acc[2], dst.b),
                   static_cast<uint8_t>(std::min(255.0f, oa * 255.0f + 0.5f))};
        }
    }
}

}  // namespace Halvorn::engine
