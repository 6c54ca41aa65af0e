#pragma once
// The UI renderer on Cairo (shapes and images) and Pango (text). Text is set in the font family
// `fontFamily` ("DejaVu Sans" by default, Debian's fonts-dejavu-core), without hinting so that
// layouts scale smoothly and stay alike across machines.
//
// Textures are converted once per picture (and per tint) and sampled with bilinear filtering.
// One renderer draws one picture at a time; it is not shared between threads.

#include "engine/ui/UIRenderer.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoContext PangoContext;

namespace Halvorn::Render {

class CairoUIRenderer : public engine::UIRenderer {
  public:
    CairoUIRenderer();
    ~CairoUIRenderer() override;
    CairoUIRenderer(const CairoUIRenderer&) = delete;
    CairoUIRenderer& operator=(const CairoUIRenderer&) = delete;

    std::string fontFamily = "DejaVu Sans";

    void Begin(int width, int height, std::span<const engine::Color32> background,
               bool bottomRowFirst) override;
    void DrawImage(const engine::UIImageDraw& draw) override;
    void DrawText(const engine::UITextDraw& draw) override;
    void PushClip(const engine::Affine2D& toTarget, engine::Rect rect) override;
    void PopClip() override;
    void End(std::span<engine::Color32> out, bool bottomRowFirst,
             bool premultiplied = false) override;

    // Frees the process-wide font and drawing caches (the font map, fontconfig's and Cairo's
    // static data). For leak checks at exit: call it once no renderer is left. Sanitized builds
    // do so by themselves at exit.
    static void ReleaseStaticData();

  private:
    // A texture as a Cairo surface, tinted, for this picture.
    cairo_surface_t* surfaceFor(const engine::UITexture& texture, engine::Color tint);
    void clearCache();
    void ensureText();

    int width_ = 0, height_ = 0;
    cairo_surface_t* target_ = nullptr;
    cairo_t* cr_ = nullptr;
    PangoContext* pango_ = nullptr;
    int clipDepth_ = 0;
    std::map<std::tuple<const void*, uint32_t>, cairo_surface_t*> textures_;
};

}  // namespace Halvorn::Render
