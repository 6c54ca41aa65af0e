// The platform feed of the C interface (halvorn_ar.h, "The platform feed") over HostFeed.

#include <cstring>
#include <exception>
#include <span>
#include <string>

#include "bindings/HostFeed.hpp"
#include "bindings/ModuleAccess.hpp"
#include "bindings/halvorn_ar.h"
#include "engine/core/Clock.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/ui/UIRenderPass.hpp"
#include "render/CairoUIRenderer.hpp"

using Halvorn::AR::Bindings::FeedOf;
using Halvorn::AR::Bindings::HostFeed;

namespace {

// Runs `body` on the module's feed; null modules are refused, exceptions become
// HALVORN_INTERNAL_ERROR, and a destruction a callback asked for meanwhile happens last.
template <typename F>
halvorn_result withFeed(halvorn_module* module, F body) {
    // A null feed ends the call before the try block, so neither the body nor RunPendingDestroy
    // runs for it.
    HostFeed* feed = FeedOf(module);
    if (feed == nullptr) return HALVORN_INVALID_ARGUMENT;
    // Starts as the error value, so both catch branches only have to log; it changes only when the
    // body returns normally.
    halvorn_result result = HALVORN_INTERNAL_ERROR;
    try {
        result = body(*feed);
    } catch (const std::exception& e) {
        Halvorn::engine::Debug::LogError(std::string("halvorn feed: internal error: ") + e.what());
    } catch (...) {
        Halvorn::engine::Debug::LogError("halvorn feed: internal error");
    }
    // Must stay after the try block: a body may still be using the feed when a callback asks for
    // destruction. The module may be gone after this line, so the result sits in a local and
    // nothing below touches the module or the feed.
    Halvorn::AR::Bindings::RunPendingDestroy(module);
    return result;
}

// Setting a callback is not allowed from a callback.
template <typename F>
halvorn_result setCallback(halvorn_module* module, F body) {
    // Checked here although withFeed refuses null too, because Reentrant is asked about the module
    // first.
    if (module == nullptr) return HALVORN_INVALID_ARGUMENT;
    // Refused before the body runs, so the callback and user data set earlier stay as they are.
    if (Halvorn::AR::Bindings::Reentrant(module)) return HALVORN_NOT_AVAILABLE;
    // The bodies given to setCallback return nothing; this wrapper supplies the result that
    // withFeed expects.
    return withFeed(module, [&](HostFeed& feed) {
        body(feed);
        return HALVORN_OK;
    });
}

}  // namespace

extern "C" {

// Like the other feed functions below, this adds only the guard of withFeed. The pointer goes on
// unchecked, and the result of the HostFeed method is what the host receives.
halvorn_result halvorn_feed_tracking(halvorn_module* module, const halvorn_tracking* tracking) {
    return withFeed(module, [&](HostFeed& f) { return f.FeedTracking(tracking); });
}

halvorn_result halvorn_feed_camera_intrinsics(halvorn_module* module,
                                              const halvorn_camera_intrinsics* intrinsics) {
    return withFeed(module, [&](HostFeed& f) { return f.FeedIntrinsics(intrinsics); });
}

halvorn_result halvorn_feed_camera_image(halvorn_module* module,
                                         const halvorn_camera_image* image) {
    return withFeed(module, [&](HostFeed& f) { return f.FeedCameraImage(image); });
}

halvorn_result halvorn_feed_feature_points(halvorn_module* module, unsigned long long cloud_id,
                                           const float* xyz, size_t count) {
    // The pointer and the count travel together and unchanged; this layer neither reads the floats
    // nor compares the count with anything.
    return withFeed(module, [&](HostFeed& f) { return f.FeedFeaturePoints(cloud_id, xyz, count); });
}

halvorn_result halvorn_feed_feature_points_removed(halvorn_module* module,
                                                   unsigned long long cloud_id) {
    return withFeed(module, [&](HostFeed& f) { return f.FeedFeaturePointsRemoved(cloud_id); });
}

size_t halvorn_reference_image_count(const halvorn_module* module) {
    // FeedOf is given a non-const module, so the const of the C signature is cast away. These
    // queries do not go through withFeed and so never run a pending destruction.
    HostFeed* feed = FeedOf(const_cast<halvorn_module*>(module));
    return feed ? feed->ReferenceImageCount() : 0;
}

unsigned long long halvorn_reference_image_generation(const halvorn_module* module) {
    HostFeed* feed = FeedOf(const_cast<halvorn_module*>(module));
    // Without a feed the answer is 0, and the count above is 0 as well, so a host cannot tell a
    // null module from these numbers alone.
    return feed ? feed->ReferenceImageGeneration() : 0;
}

halvorn_result halvorn_reference_image_at(const halvorn_module* module, size_t index,
                                          halvorn_reference_image* image) {
    HostFeed* feed = FeedOf(const_cast<halvorn_module*>(module));
    if (feed == nullptr) return HALVORN_INVALID_ARGUMENT;
    // Catches by itself because it bypasses withFeed: an exception must not leave a C function.
    // Unlike withFeed, it logs nothing.
    try {
        return feed->ReferenceImageAt(index, image);
    } catch (...) {
        return HALVORN_INTERNAL_ERROR;
    }
}

halvorn_result halvorn_feed_tracked_images(halvorn_module* module,
                                           const halvorn_tracked_image* images, size_t count) {
    return withFeed(module, [&](HostFeed& f) { return f.FeedTrackedImages(images, count); });
}

halvorn_result halvorn_set_raycast_callback(halvorn_module* module, halvorn_raycast_fn callback,
                                            void* user_data) {
    // The function and its user data are replaced in one step, outside any callback, so a new
    // function is not paired with old user data. The setters below follow the same pattern.
    return setCallback(module, [&](HostFeed& f) {
        f.raycastCallback = callback;
        f.raycastUser = user_data;
    });
}

halvorn_result halvorn_feed_raycast_hits(halvorn_module* module, unsigned long long request_id,
                                         const halvorn_raycast_hit* hits, size_t count) {
    return withFeed(module,
                    [&](HostFeed& f) { return f.FeedRaycastHits(request_id, hits, count); });
}

halvorn_result halvorn_set_anchor_callback(halvorn_module* module, halvorn_anchor_fn callback,
                                           void* user_data) {
    return setCallback(module, [&](HostFeed& f) {
        f.anchorCallback = callback;
        f.anchorUser = user_data;
    });
}

halvorn_result halvorn_feed_anchor(halvorn_module* module, unsigned long long anchor_id,
                                   const halvorn_pose* pose, int tracking_state) {
    return withFeed(module,
                    [&](HostFeed& f) { return f.FeedAnchor(anchor_id, pose, tracking_state); });
}

halvorn_result halvorn_feed_touch(halvorn_module* module, const halvorn_touch* touch) {
    return withFeed(module, [&](HostFeed& f) { return f.FeedTouch(touch); });
}

halvorn_result halvorn_feed_screen(halvorn_module* module, const halvorn_screen* screen) {
    return withFeed(module, [&](HostFeed& f) { return f.FeedScreen(screen); });
}

halvorn_result halvorn_feed_device(halvorn_module* module, const char* model, const char* os) {
    return withFeed(module, [&](HostFeed& f) { return f.FeedDevice(model, os); });
}

halvorn_result halvorn_feed_utc_time(halvorn_module* module, long long ticks) {
    // The time is set through the static interface of Clock, not stored in the feed. The module is
    // needed only for the guard of withFeed, so a null module leaves the clock unchanged.
    return withFeed(module, [&](HostFeed&) {
        Halvorn::engine::Clock::SetUtcNow(
            Halvorn::engine::Clock::TimePoint(Halvorn::engine::Clock::Ticks(ticks)));
        return HALVORN_OK;
    });
}

halvorn_result halvorn_feed_random_seed(halvorn_module* module, unsigned seed) {
    // As with the clock, the seed goes to a static interface and the feed is unused.
    return withFeed(module, [&](HostFeed&) {
        Halvorn::engine::Random::InitState(seed);
        return HALVORN_OK;
    });
}

halvorn_result halvorn_set_haptic_callback(halvorn_module* module, halvorn_haptic_fn callback,
                                           void* user_data) {
    return setCallback(module, [&](HostFeed& f) {
        f.hapticCallback = callback;
        f.hapticUser = user_data;
    });
}

halvorn_result halvorn_set_sound_callback(halvorn_module* module, halvorn_sound_fn callback,
                                          void* user_data) {
    return setCallback(module, [&](HostFeed& f) {
        f.soundCallback = callback;
        f.soundUser = user_data;
    });
}

halvorn_result halvorn_set_video_callback(halvorn_module* module, halvorn_video_fn callback,
                                          void* user_data) {
    return setCallback(module, [&](HostFeed& f) {
        f.videoCallback = callback;
        f.videoUser = user_data;
    });
}

halvorn_result halvorn_set_state_callback(halvorn_module* module, halvorn_state_fn callback,
                                          void* user_data) {
    return setCallback(module, [&](HostFeed& f) {
        f.stateCallback = callback;
        f.stateUser = user_data;
    });
}

// Draws the UI into the caller's buffer as four bytes per pixel, top row first. A host can call it
// with a null buffer to learn the size: width and height are filled in even though the result is
// HALVORN_INVALID_ARGUMENT. It then calls again with at least width * height * 4 bytes.
halvorn_result halvorn_draw_overlay(halvorn_module* module, unsigned char* rgba, size_t buffer_size,
                                    int* width, int* height) {
    if (module == nullptr || width == nullptr || height == nullptr) return HALVORN_INVALID_ARGUMENT;
    // Refused before the size is written, so a call from a callback leaves width and height
    // untouched.
    if (Halvorn::AR::Bindings::Reentrant(module)) return HALVORN_NOT_AVAILABLE;
    return withFeed(module, [&](HostFeed&) {
        // Read once, so the reported size, the buffer check, the texture and the copy loop all use
        // the same numbers.
        const int w = Halvorn::engine::Screen::width(), h = Halvorn::engine::Screen::height();
        *width = w;
        *height = h;
        // Each factor is widened before multiplying, so the product is not computed in int. A 1080
        // by 1920 screen needs 8294400 bytes.
        const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        // Comes after the size is written and before anything is drawn. A larger buffer is
        // accepted, and the bytes past the image stay untouched.
        if (rgba == nullptr || buffer_size < bytes) return HALVORN_INVALID_ARGUMENT;
        // The UI alone, over nothing: the host composites it over its camera preview.
        Halvorn::engine::Texture2D screen(w, h);
        // Alpha 0 everywhere first, so pixels the UI does not draw stay transparent when the host
        // composites the result.
        screen.Fill(Halvorn::engine::Color32{0, 0, 0, 0});
        Halvorn::Render::CairoUIRenderer renderer;
        Halvorn::engine::UIRenderPass pass;
        // Has to follow the fill, which would otherwise wipe out the drawn UI.
        pass.Render(renderer, screen);
        // Texture rows count from the bottom; the overlay's from the top.
        const std::span<const uint8_t> raw = screen.GetRawTextureData();
        // The rows are packed without padding, in the texture data and in the output alike.
        const size_t row = static_cast<size_t>(w) * 4;
        // Copies the rows in reverse order. With a height of 3, output rows 0, 1 and 2 come from
        // texture rows 2, 1 and 0. Since y is always below the height, the unsigned subtraction
        // cannot wrap.
        for (size_t y = 0; y < static_cast<size_t>(h); ++y)
            std::memcpy(rgba + y * row, raw.data() + (static_cast<size_t>(h) - 1 - y) * row, row);
        return HALVORN_OK;
    });
}

}  // extern "C"
