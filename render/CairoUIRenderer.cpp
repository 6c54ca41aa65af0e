/*
 * Paints UI images and text onto a cairo image surface and reads the result back as Color32
 * pixels. Begin fills the surface and opens a context, draws and clips work on that context, and
 * End copies the pixels out and closes it; without a context the other calls return at once. Cairo
 * holds premultiplied pixels with the top row first, so Begin, surfaceFor and End convert colours
 * and row order. The target surface and the Pango context last across frames, the tinted texture
 * surfaces until End, and the font map is shared by the process.
 */
#include "render/CairoUIRenderer.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace Halvorn::Render {

namespace {

using engine::Color;
using engine::Color32;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, Clang through __has_feature. The nested test
// keeps a compiler without __has_feature from having to parse its call syntax.
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

// One font map for the process: fonts are found and loaded once.
PangoFontMap*& fontMapSlot() {
    static PangoFontMap* map = nullptr;
    return map;
}

PangoFontMap* fontMap() {
    static std::once_flag once;
    // Under AddressSanitizer the font data is released at exit, where its leak check could
    // otherwise report it. The once flag keeps the handler single even when the map is made again
    // after ReleaseStaticData.
    std::call_once(once, [] {
        if (Sanitized) std::atexit([] { CairoUIRenderer::ReleaseStaticData(); });
    });
    PangoFontMap*& map = fontMapSlot();
    if (!map) map = pango_cairo_font_map_new();
    return map;
}

constexpr float MaxFontPixels = 4096.0f;

uint8_t toByte(float v) {
    // Written as a negated comparison so that NaN gives 0 too. In between, values round to
    // nearest: 0.5 gives 127.5 and so 128.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

uint32_t premultiply(Color32 c) {
    const uint32_t a = c.a;
    if (a == 255) return 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    // Adding 127 rounds to the nearest byte: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    const auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (mul(c.r) << 16) | (mul(c.g) << 8) | mul(c.b);
}

Color32 unpremultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    // Zero alpha carries no colour and would divide by zero below.
    if (a == 0) return {0, 0, 0, 0};
    if (a == 255)
        return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                static_cast<uint8_t>(p), 255};
    // Reverses premultiply up to rounding: 100 at alpha 128 gives (25500 + 64) / 128 = 199, where
    // 200 went in. The cap at 255 covers a channel larger than its alpha.
    const auto div = [a](uint32_t v) {
        return static_cast<uint8_t>(std::min(255u, (v * 255 + a / 2) / a));
    };
    return {div((p >> 16) & 0xFF), div((p >> 8) & 0xFF), div(p & 0xFF), static_cast<uint8_t>(a)};
}

void setMatrix(cairo_t* cr, const engine::Affine2D& m) {
    cairo_matrix_t cm;
    // Cairo takes the coefficients column by column: xx, yx, then xy, yy. The matrix replaces the
    // current one, so toTarget has to lead straight to surface pixels.
    cairo_matrix_init(&cm, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
    cairo_set_matrix(cr, &cm);
}

bool invertible(const engine::Affine2D& m) {
    // A singular matrix would put the cairo context into an error state that lasts, and later
    // drawing would be lost. Callers therefore test before setMatrix.
    const float d = m.determinant();
    return d != 0.0f && std::isfinite(d);
}

void rectPath(cairo_t* cr, engine::Rect r) {
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
}

PangoAlignment horizontalOf(engine::TextAnchor a) {
    switch (a) {
        case engine::TextAnchor::UpperCenter:
        case engine::TextAnchor::MiddleCenter:
        case engine::TextAnchor::LowerCenter:
            return PANGO_ALIGN_CENTER;
        case engine::TextAnchor::UpperRight:
        case engine::TextAnchor::MiddleRight:
        case engine::TextAnchor::LowerRight:
            return PANGO_ALIGN_RIGHT;
        default:
            return PANGO_ALIGN_LEFT;
    }
}

// 0 top, 1 middle, 2 bottom.
int verticalOf(engine::TextAnchor a) {
    switch (a) {
        case engine::TextAnchor::MiddleLeft:
        case engine::TextAnchor::MiddleCenter:
        case engine::TextAnchor::MiddleRight:
            return 1;
        case engine::TextAnchor::LowerLeft:
        case engine::TextAnchor::LowerCenter:
        case engine::TextAnchor::LowerRight:
            return 2;
        default:
            return 0;
    }
}

guint16 channel16(float v) {
    // The added half makes the truncating cast round to nearest: 0.5 becomes 32768.
    return static_cast<guint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f + 0.5f);
}

// start and end are byte offsets into the UTF-8 text, as Pango counts them. The list takes
// ownership of the inserted attributes.
void addColour(PangoAttrList* list, Color c, guint start, guint end) {
    PangoAttribute* fg = pango_attr_foreground_new(channel16(c.r), channel16(c.g), channel16(c.b));
    fg->start_index = start;
    fg->end_index = end;
    pango_attr_list_insert(list, fg);
    // Alpha 0 means "unset" to Pango: the faintest alpha it knows stands for none.
    PangoAttribute* alpha = pango_attr_foreground_alpha_new(std::max<guint16>(1, channel16(c.a)));
    alpha->start_index = start;
    alpha->end_index = end;
    pango_attr_list_insert(list, alpha);
}

}  // namespace

CairoUIRenderer::CairoUIRenderer() = default;

CairoUIRenderer::~CairoUIRenderer() {
    // Textures can still be cached here when the renderer goes away between Begin and End.
    clearCache();
    if (pango_) g_object_unref(pango_);
    if (cr_) cairo_destroy(cr_);
    if (target_) cairo_surface_destroy(target_);
}

void CairoUIRenderer::ReleaseStaticData() {
    PangoFontMap*& map = fontMapSlot();
    if (map) {
        // The first font map of a process starts fontconfig in a worker thread that holds a
        // reference to the map until it is done. Dropping ours first would leave the map to be
        // finalised in that thread, perhaps while the static data below is being reset.
        constexpr int WaitSteps = 2000;  // 1 ms each
        int steps = 0;
        // A count of 1 means that our reference is the last one. The wait gives up after about
        // 2000 steps of 1 ms, two seconds.
        while (g_atomic_int_get(&G_OBJECT(map)->ref_count) > 1 && steps++ < WaitSteps)
            g_usleep(1000);
        const bool lastReference = g_atomic_int_get(&G_OBJECT(map)->ref_count) == 1;
        g_object_unref(map);
        // Cleared in both outcomes, so that a later text makes a new map instead of using the
        // released one.
        map = nullptr;
        // Something still holds fonts (a renderer alive at exit): resetting would abort.
        if (!lastReference) return;
    }
    // Goes before FcFini because cairo's font caches may still hold fontconfig objects.
    cairo_debug_reset_static_data();
    FcFini();
}

void CairoUIRenderer::clearCache() {
    for (auto& [key, surface] : textures_) cairo_surface_destroy(surface);
    textures_.clear();
}

void CairoUIRenderer::Begin(int width, int height, std::span<const Color32> background,
                            bool bottomRowFirst) {
    // A size of 0 x 0 becomes 1 x 1, and the background is measured against the raised size: an
    // empty one then yields a single transparent pixel.
    width = std::max(1, width);
    height = std::max(1, height);
    // A context left over from a Begin without End would carry its clips and matrix into the new
    // picture.
    if (cr_) {
        cairo_destroy(cr_);
        cr_ = nullptr;
    }
    if (!target_ || width != width_ || height != height_) {
        if (target_) cairo_surface_destroy(target_);
        target_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        width_ = width;
        height_ = height;
    }
    // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards;
    // otherwise it may work from outdated copies.
    cairo_surface_flush(target_);
    unsigned char* data = cairo_image_surface_get_data(target_);
    const int stride = cairo_image_surface_get_stride(target_);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        // A background that does not have exactly width x height pixels, an empty one included,
        // means a transparent start.
        if (background.size() != count) {
            std::memset(row, 0, static_cast<size_t>(width) * 4);
            continue;
        }
        // With height 4 and the bottom row first, surface row 0 reads background row 3.
        const int src = bottomRowFirst ? height - 1 - y : y;
        const Color32* in =
            background.data() + static_cast<size_t>(src) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) row[x] = premultiply(in[x]);
    }
    cairo_surface_mark_dirty(target_);
    cr_ = cairo_create(target_);
    clipDepth_ = 0;
}

void CairoUIRenderer::ensureText() {
    // Made on the first text only: pictures without text never start the font machinery (whose
    // set-up runs on a thread of its own that a short run would leave unfinished).
    if (!pango_) {
        pango_ = pango_font_map_create_context(fontMap());
        cairo_font_options_t* options = cairo_font_options_create();
        // Without hinting, glyph shapes and advances scale in proportion instead of snapping to
        // the pixel grid, so a text's line breaks hardly depend on its size on screen.
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        // Pango copies the options, so ours can be destroyed right after.
        pango_cairo_context_set_font_options(pango_, options);
        cairo_font_options_destroy(options);
    }
}

cairo_surface_t* CairoUIRenderer::surfaceFor(const engine::UITexture& texture, Color tint) {
    // The tint's alpha stays out of the surface and its key. DrawImage applies it when painting,
    // so a fading image goes on using the same cached surface.
    const Color32 t{toByte(tint.r), toByte(tint.g), toByte(tint.b), 255};
    const uint32_t tintKey = (uint32_t{t.r} << 16) | (uint32_t{t.g} << 8) | t.b;
    // A hit is decided by identity and tint, not by content: pixels changed under the same key
    // show up once End has emptied the cache.
    const auto key = std::make_tuple(texture.key ? texture.key : texture.pixels, tintKey);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, texture.width, texture.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const bool white = t.r == 255 && t.g == 255 && t.b == 255;
    for (int y = 0; y < texture.height; ++y) {
        // Texture rows count from the bottom.
        const Color32* in = texture.pixels + static_cast<size_t>(texture.height - 1 - y) *
                                                 static_cast<size_t>(texture.width);
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < texture.width; ++x) {
            Color32 c = in[x];
            if (!white) {
                // Tinting works on straight colours and so has to come before premultiply; the
                // rounding is the same as there.
                c.r = static_cast<uint8_t>((c.r * t.r + 127) / 255);
                c.g = static_cast<uint8_t>((c.g * t.g + 127) / 255);
                c.b = static_cast<uint8_t>((c.b * t.b + 127) / 255);
            }
            row[x] = premultiply(c);
        }
    }
    cairo_surface_mark_dirty(s);
    // The map owns the surface. Callers borrow it and must not destroy it.
    textures_[key] = s;
    return s;
}

void CairoUIRenderer::DrawImage(const engine::UIImageDraw& draw) {
    // An empty rectangle has to leave here, because its width and height are divisors in the scale
    // factors below.
    if (!cr_ || !invertible(draw.toTarget) || draw.rect.width == 0.0f || draw.rect.height == 0.0f)
        return;
    if (draw.color.a <= 0.0f) return;
    cairo_save(cr_);
    setMatrix(cr_, draw.toTarget);
    // The polygon is in the same local space as the rectangle, since the matrix is already set. It
    // narrows the clip in force and ends with cairo_restore.
    if (!draw.clipPolygon.empty()) {
        cairo_move_to(cr_, draw.clipPolygon[0].x, draw.clipPolygon[0].y);
        for (size_t i = 1; i < draw.clipPolygon.size(); ++i)
            cairo_line_to(cr_, draw.clipPolygon[i].x, draw.clipPolygon[i].y);
        cairo_close_path(cr_);
        cairo_clip(cr_);
    }
    const engine::Rect r = draw.rect;
    if (!draw.texture.valid()) {
        cairo_set_source_rgba(cr_, draw.color.r, draw.color.g, draw.color.b, draw.color.a);
        rectPath(cr_, r);
        cairo_fill(cr_);
        cairo_restore(cr_);
        return;
    }
    cairo_surface_t* surface = surfaceFor(draw.texture, draw.color);
    const double tw = draw.texture.width, th = draw.texture.height;
    const engine::Rect uv = draw.uv;
    cairo_pattern_t* pattern = nullptr;
    cairo_surface_t* part = nullptr;
    cairo_matrix_t m;
    if (draw.tileSize.x > 0.0f && draw.tileSize.y > 0.0f) {
        // The uv part alone, repeated from the rectangle's lower-left corner.
        const double px = uv.x * tw, pw = uv.width * tw, ph = uv.height * th;
        // Converts the upper uv edge to a row counted from the top: height 100, uv.y 0.25 and
        // uv.height 0.5 give 100 - 75 = row 25.
        const double py = th - (uv.y + uv.height) * th;
        part = cairo_surface_create_for_rectangle(surface, px, py, std::max(1.0, pw),
                                                  std::max(1.0, ph));
        pattern = cairo_pattern_create_for_surface(part);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        // A pattern matrix leads from local units to texture pixels. A 64-pixel part with a tile
        // width of 32 gives sx = 2, so it repeats every 32 units. The rectangle's lower edge maps
        // to ph, the bottom of the part, and y runs upwards from there.
        const double sx = pw / draw.tileSize.x, sy = ph / draw.tileSize.y;
        cairo_matrix_init(&m, sx, 0, 0, -sy, -r.x * sx, ph + r.y * sy);
    } else {
        // Sampled from the uv part alone (its edge pixels repeat outwards), so that neighbouring
        // pixels of the texture do not bleed in through the filtering.
        const double u0 = std::floor(uv.xMin() * tw + 1e-4), u1 = std::ceil(uv.xMax() * tw - 1e-4);
        const double v0 = std::floor((1.0 - uv.yMax()) * th + 1e-4);
        const double v1 = std::ceil((1.0 - uv.yMin()) * th - 1e-4);
        const double pw = std::max(1.0, u1 - u0), ph = std::max(1.0, v1 - v0);
        part = cairo_surface_create_for_rectangle(surface, u0, v0, pw, ph);
        pattern = cairo_pattern_create_for_surface(part);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        const double sx = uv.width * tw / r.width, sy = uv.height * th / r.height;
        // The part has its own origin, hence the subtraction of u0 and v0. With tw 256, uv.x 0.25
        // and r.x 0 the left edge lies at 64 - 0 - 64 = 0.
        cairo_matrix_init(&m, sx, 0, 0, -sy, uv.x * tw - r.x * sx - u0,
                          th - uv.y * th + r.y * sy - v0);
    }
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_set_source(cr_, pattern);
    rectPath(cr_, r);
    // cairo_fill takes no opacity, so the rectangle becomes the clip and the pattern is painted
    // through it with the draw's alpha.
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, std::clamp(draw.color.a, 0.0f, 1.0f));
    // The context keeps its own reference to the pattern, and the pattern one to the part, until
    // cairo_restore drops the source.
    cairo_pattern_destroy(pattern);
    if (part) cairo_surface_destroy(part);
    cairo_restore(cr_);
}

void CairoUIRenderer::DrawText(const engine::UITextDraw& draw) {
    if (!cr_ || !invertible(draw.toTarget) || !(draw.fontSize > 0.0f)) return;
    // Glyphs far below a pixel show nothing, and the font engine refuses huge ones.
    const float pixels = draw.fontSize * std::sqrt(std::fabs(draw.toTarget.determinant()));
    if (!(pixels >= 0.5f) || pixels > MaxFontPixels) return;
    ensureText();
    // Text is laid out in about-pixel units (Pango's metrics lose precision at tiny sizes): k of
    // them to a local unit.
    const float k = std::sqrt(std::fabs(draw.toTarget.determinant()));
    const engine::Rect r{draw.rect.x * k, draw.rect.y * k, draw.rect.width * k,
                         draw.rect.height * k};
    const float fontSize = draw.fontSize * k;
    cairo_save(cr_);
    // Text space: origin at the rectangle's top-left corner, y down.
    setMatrix(cr_, draw.toTarget * engine::Affine2D::Scale({1.0f / k, 1.0f / k}) *
                       engine::Affine2D{1.0f, 0.0f, 0.0f, -1.0f, r.x, r.yMax()});
    // Takes over the matrix and font settings of cr_, so it must follow setMatrix and precede the
    // layout's measuring.
    pango_cairo_update_context(cr_, pango_);
    PangoLayout* layout = pango_layout_new(pango_);

    std::string text;
    PangoAttrList* attrs = pango_attr_list_new();
    for (const engine::RichTextRun& run : draw.runs) {
        // The runs are joined into one string, and the byte positions before and after the append
        // bound the attributes of this run.
        const auto start = static_cast<guint>(text.size());
        text += run.text;
        const auto end = static_cast<guint>(text.size());
        if (run.color) addColour(attrs, *run.color, start, end);
        if (run.size && *run.size > 0.0f) {
            // Scaled by the same k as the layout: a run size of 0.1 at k = 200 is 20 pixels,
            // passed as 20480 Pango units.
            PangoAttribute* a = pango_attr_size_new_absolute(
                static_cast<int>(std::lround(*run.size * k * PANGO_SCALE)));
            a->start_index = start;
            a->end_index = end;
            pango_attr_list_insert(attrs, a);
        }
        if (run.bold) {
            PangoAttribute* a = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
            a->start_index = start;
            a->end_index = end;
            pango_attr_list_insert(attrs, a);
        }
        if (run.italic) {
            PangoAttribute* a = pango_attr_style_new(PANGO_STYLE_ITALIC);
            a->start_index = start;
            a->end_index = end;
            pango_attr_list_insert(attrs, a);
        }
    }
    // The base colour goes in front of the runs' own colours, which win over it.
    {
        // A new attribute spans the whole text by default. Inserted before those with the same
        // start, it still yields to a coloured run that begins at byte 0.
        PangoAttribute* fg = pango_attr_foreground_new(
            channel16(draw.color.r), channel16(draw.color.g), channel16(draw.color.b));
        pango_attr_list_insert_before(attrs, fg);
        PangoAttribute* alpha =
            pango_attr_foreground_alpha_new(std::max<guint16>(1, channel16(draw.color.a)));
        pango_attr_list_insert_before(attrs, alpha);
    }

    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, fontFamily.c_str());
    // An absolute size is free of any dots-per-inch factor, which would make text differ from the
    // rectangle's scale.
    pango_font_description_set_absolute_size(font, fontSize * PANGO_SCALE);
    // The draw's style sets the base font; a run can add bold or italic to it but cannot take them
    // away.
    const bool bold = draw.fontStyle == engine::FontStyle::Bold ||
                      draw.fontStyle == engine::FontStyle::BoldAndItalic;
    const bool italic = draw.fontStyle == engine::FontStyle::Italic ||
                        draw.fontStyle == engine::FontStyle::BoldAndItalic;
    if (bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    if (italic) pango_font_description_set_style(font, PANGO_STYLE_ITALIC);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);

    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    const bool wrap = draw.horizontalOverflow == engine::HorizontalWrapMode::Wrap;
    const PangoAlignment align = horizontalOf(draw.alignment);
    if (wrap) {
        // Held at 0 or above because Pango reads a width of -1 as no wrapping at all.
        pango_layout_set_width(layout, static_cast<int>(std::max(0.0f, r.width) * PANGO_SCALE));
        // Breaks between words, and inside a word that does not fit on a line by itself.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout, align);
    }
    if (draw.lineSpacing > 0.0f && draw.lineSpacing != 1.0f)
        pango_layout_set_line_spacing(layout, draw.lineSpacing);

    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const double unit = 1.0 / PANGO_SCALE;
    double height = logical.height * unit;
    // Negative means no clipping; otherwise this is the height of the lines that stay visible.
    double clipHeight = -1.0;
    // The 0.01 keeps rounding in the metrics from cutting a line that just fits.
    if (draw.verticalOverflow == engine::VerticalWrapMode::Truncate && height > r.height + 0.01) {
        // Only whole lines that fit are shown.
        double fits = 0.0;
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        do {
            PangoRectangle line;
            pango_layout_iter_get_line_extents(it, nullptr, &line);
            const double bottom = (line.y + line.height) * unit;
            // The first line always shows, even when it is taller than the rectangle.
            if (bottom > r.height + 0.01 && fits > 0.0) break;
            fits = bottom;
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        // Vertical alignment below goes by the visible lines, not by the full text.
        height = fits;
        clipHeight = fits;
    }
    double x = 0.0;
    // Without a layout width the block is placed by hand: 60 wide in a rectangle of 100 starts at
    // 20 when centred and at 40 when right-aligned.
    if (!wrap) {
        const double w = logical.width * unit;
        if (align == PANGO_ALIGN_CENTER) x = (r.width - w) * 0.5;
        if (align == PANGO_ALIGN_RIGHT) x = r.width - w;
        x -= logical.x * unit;
    }
    const int v = verticalOf(draw.alignment);
    // Text taller than the rectangle gets a negative y: 60 in 40 starts at -10 when centred and
    // sticks out equally at both ends.
    const double y = v == 0 ? 0.0 : (v == 1 ? (r.height - height) * 0.5 : r.height - height);

    if (clipHeight != 0.0) {
        if (clipHeight > 0.0) {
            // Cuts by height alone; the huge width leaves horizontal overflow visible.
            cairo_rectangle(cr_, -1e6, y, 2e6, clipHeight);
            cairo_clip(cr_);
        }
        cairo_move_to(cr_, x, y);
        pango_cairo_show_layout(cr_, layout);
        if (draw.caret && draw.caretColor.a > 0.0f) {
            PangoRectangle pos;
            // The byte offset behind the last character gives the place after the text. The caret
            // is drawn inside the clip, so it vanishes along with a line that was cut.
            pango_layout_index_to_pos(layout, static_cast<int>(text.size()), &pos);
            cairo_set_source_rgba(cr_, draw.caretColor.r, draw.caretColor.g, draw.caretColor.b,
                                  draw.caretColor.a);
            cairo_rectangle(cr_, x + pos.x * unit, y + pos.y * unit, draw.caretWidth * k,
                            std::max(1, pos.height) * unit);
            cairo_fill(cr_);
        }
    }
    g_object_unref(layout);
    cairo_restore(cr_);
}

void CairoUIRenderer::PushClip(const engine::Affine2D& toTarget, engine::Rect rect) {
    if (!cr_) return;
    // Saved before the matrix is tested, so that a PopClip has its match in either case.
    cairo_save(cr_);
    ++clipDepth_;
    if (!invertible(toTarget)) {
        // A collapsed transform shows nothing, so an empty clip hides the drawing until PopClip
        // brings the outer clip back.
        cairo_reset_clip(cr_);
        cairo_rectangle(cr_, 0, 0, 0, 0);
        cairo_clip(cr_);
        return;
    }
    setMatrix(cr_, toTarget);
    rectPath(cr_, rect);
    // The path was converted to target pixels when it was built, so resetting the matrix does not
    // move it. cairo_clip then intersects it with the outer clips.
    cairo_identity_matrix(cr_);
    cairo_clip(cr_);
}

void CairoUIRenderer::PopClip() {
    // A surplus PopClip is ignored, since a restore without a save would put the context into an
    // error state.
    if (!cr_ || clipDepth_ == 0) return;
    --clipDepth_;
    cairo_restore(cr_);
}

void CairoUIRenderer::End(std::span<Color32> out, bool bottomRowFirst, bool premultiplied) {
    if (!cr_) return;
    while (clipDepth_ > 0) PopClip();
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_flush(target_);
    const unsigned char* data = cairo_image_surface_get_data(target_);
    const int stride = cairo_image_surface_get_stride(target_);
    // A buffer of any other size receives nothing, but the picture is still closed properly.
    if (out.size() == static_cast<size_t>(width_) * static_cast<size_t>(height_)) {
        for (int y = 0; y < height_; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            const int dst = bottomRowFirst ? height_ - 1 - y : y;
            Color32* o = out.data() + static_cast<size_t>(dst) * static_cast<size_t>(width_);
            if (premultiplied) {
                // Surface pixels are 0xAARRGGBB words; here the channels are merely sorted into
                // place, with the colours left multiplied by alpha.
                for (int x = 0; x < width_; ++x)
                    o[x] = {static_cast<uint8_t>(row[x] >> 16), static_cast<uint8_t>(row[x] >> 8),
                            static_cast<uint8_t>(row[x]), static_cast<uint8_t>(row[x] >> 24)};
            } else {
                for (int x = 0; x < width_; ++x) o[x] = unpremultiply(row[x]);
            }
        }
    }
    // Cache keys can be pixel addresses, which another texture may occupy by the next picture, so
    // no entry outlives this one.
    clearCache();
}

}  // namespace Halvorn::Render
