/*
 * Builds a line-based text log in string buffers and writes it to the file once a frame. What the
 * host and the user send goes to pending_, which BeginFrame puts at the head of the new block;
 * camera frames, image reports and raycasts wait in members of their own until EndFrame adds them
 * in a fixed order. Lines for standing values are compared as text with the last one written.
 * Intrinsics go straight into the block, so OnFieldOfView belongs between BeginFrame and EndFrame.
 * Nothing reaches the file before Open succeeds or after End.
 */
#include "sim/FeedRecorder.hpp"

#include <fmt/format.h>
#include <spng.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/RectTransform.hpp"
#include "engine/platform/ARPointCloud.hpp"
#include "engine/platform/Base64.hpp"
#include "engine/platform/FeaturePoints.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "engine/platform/WorldTracking.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "sim/CountingCameraFrames.hpp"

namespace Halvorn::Sim {

namespace {

// A string token: "=" and the bytes, those outside printable ASCII (and "%") as %XX.
std::string text(std::string_view s) {
    // The leading "=" keeps an empty string visible as a token of its own.
    std::string out = "=";
    out.reserve(s.size() + 1);
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        // Spaces and line breaks separate fields and lines in the record, so they must not appear
        // raw: "a b" becomes "=a%20b". Bytes from 0x7F up are escaped one by one, so a UTF-8
        // character gives several escapes.
        if (b <= 0x20 || b >= 0x7F || b == '%')
            out += fmt::format("%{:02X}", b);
        else
            out.push_back(c);
    }
    return out;
}

// Seven fields, position before rotation. The plain {} of fmt writes the shortest text that reads
// back as the same float, so no precision is lost and equal poses give equal text.
std::string pose(const engine::Pose& p) {
    return fmt::format("{} {} {} {} {} {} {}", p.position.x, p.position.y, p.position.z,
                       p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w);
}

// The picture as a PNG, rows from the top, quickly made (camera frames are many, and noisy): the
// fastest compression and no row filters. Empty when encoding fails.
std::vector<uint8_t> quickPng(const std::vector<engine::Color32>& pixels, int width, int height) {
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                       spng_ctx_free);
    if (!ctx) return {};
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(width);
    ihdr.height = static_cast<uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0) return {};
    // The pixels go in as raw memory, so the header above has to describe the layout of Color32
    // itself.
    if (spng_encode_image(ctx.get(), pixels.data(), pixels.size() * sizeof(engine::Color32),
                          SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
        return {};
    size_t length = 0;
    int error = 0;
    // The buffer now belongs to the caller and came from malloc, hence the std::free on both ways
    // out; freeing the context does not release it.
    void* buffer = spng_get_png_buffer(ctx.get(), &length, &error);
    if (!buffer || error != 0) {
        std::free(buffer);
        return {};
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    std::vector<uint8_t> out(bytes, bytes + length);
    std::free(buffer);
    return out;
}

}  // namespace

FeedRecorder::FeedRecorder(const engine::WorldTracking& tracking,
                           const engine::FeaturePoints& points, const engine::ImageTracking& images,
                           const CountingCameraFrames& frames)
    : tracking_(tracking), points_(points), images_(images), frames_(frames) {}

// An existing file at the path is emptied. The header lines are written at once, ahead of any
// frame block.
bool FeedRecorder::Open(const std::string& path, const Start& start, std::string& error) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = fmt::format("cannot write the record {}", path);
        return false;
    }
    open_ = true;
    out_ << FormatLine << '\n'
         << "scenario " << text(start.scenario) << '\n'
         << "seed " << start.seed << '\n'
         << "utc " << start.utcTicks << '\n'
         << fmt::format("screen {} {} {} 0 0 {} {}\n", start.screenWidth, start.screenHeight,
                        start.orientation, start.screenWidth, start.screenHeight)
         << "device " << text(start.deviceModel) << ' ' << text(start.operatingSystem) << '\n'
         << "scene " << text(start.scene) << '\n';
    return true;
}

// Queued in pending_ rather than block_, because BeginFrame starts block_ anew and would discard a
// message that came between two frames.
void FeedRecorder::OnHostMessage(std::string_view object, std::string_view entryPoint,
                                 std::string_view argument) {
    pending_ += fmt::format("message {} {} {}\n", text(object), text(entryPoint), text(argument));
}

void FeedRecorder::OnFocus(bool focused) {
    pending_ += fmt::format("focus {}\n", focused ? 1 : 0);
}

void FeedRecorder::OnTap(engine::Vector2 p) {
    // A tap: the finger goes down and up at the point (touch phases 0 and 3).
    pending_ += fmt::format("touch 0 0 {} {}\ntouch 0 3 {} {}\n", p.x, p.y, p.x, p.y);
}

// The rectangle is in the button's local space, so its middle is taken there and then converted: x
// -50 with width 100 gives 0. A button without a RectTransform yields a default vector.
engine::Vector2 FeedRecorder::ButtonCentre(const engine::Button& button) {
    const auto* rect = button.GetComponent<engine::RectTransform>();
    if (!rect) return {};
    const engine::RectSize r = rect->rect();
    return engine::RectTransformUtility::LocalToScreenPoint(
        *rect, engine::Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f));
}

// Only keeps the picture and the acquisition count as it stands now; writeCamera compares that
// count later to learn whether the frame was read. It must therefore be called before the module
// can acquire this frame. A second frame before EndFrame replaces the first.
void FeedRecorder::OnCameraFrame(int width, int height,
                                 std::shared_ptr<const std::vector<engine::Color32>> pixels,
                                 int64_t timestampNs) {
    framePixels_ = std::move(pixels);
    frameWidth_ = width;
    frameHeight_ = height;
    frameTimestamp_ = timestampNs;
    acquisitionsAtFrame_ = frames_.acquisitions();
}

// The angle is the vertical one. Dividing by 360 instead of 180 halves it while converting to
// radians: 60 degrees at 480 rows gives 240 / tan(30°), about 415.7 pixels. The same focal length
// serves both axes, which means square pixels, with the principal point in the middle of the
// image.
void FeedRecorder::OnFieldOfView(float degrees, int imageWidth, int imageHeight) {
    const double fy =
        0.5 * imageHeight / std::tan(double{degrees} * 3.14159265358979323846 / 360.0);
    const std::string line = fmt::format("intrinsics {} {} {} {} {} {}\n", fy, fy, 0.5 * imageWidth,
                                         0.5 * imageHeight, imageWidth, imageHeight);
    if (line == lastIntrinsics_) return;
    lastIntrinsics_ = line;
    block_ += line;
}

// Each entry names its image by its index in the reference library, so the record depends on the
// library's order. The count is put in front only after the loop, since skipped reports must not
// be counted. Without a library the result is "images 0".
void FeedRecorder::OnReports(const std::vector<engine::TrackedImageReport>& reports) {
    const auto& library = images_.referenceLibrary();
    std::string line = "images";
    std::string entries;
    size_t n = 0;
    for (const engine::TrackedImageReport& r : reports) {
        if (!library) break;
        const auto& all = library->images();
        const auto it = std::find_if(all.begin(), all.end(), [&](const engine::ReferenceImage& e) {
            return e.guid == r.referenceGuid;
        });
        // Not in the library: image tracking drops it, and so does the host.
        if (it == all.end()) continue;
        entries += fmt::format(" {} {} {} {}", r.trackableId, it - all.begin(),
                               static_cast<int>(r.trackingState), pose(r.pose));
        ++n;
    }
    imagesLine_ = fmt::format("images {}{}\n", n, entries);
}

// Every raycast gets a line, even one without hits or one equal to the last, in the order of the
// calls.
void FeedRecorder::OnRaycast(engine::Vector2 p, engine::TrackableType types,
                             std::span<const engine::ARRaycastHit> hits) {
    std::string line =
        fmt::format("raycast {} {} {} {}", p.x, p.y, static_cast<uint32_t>(types), hits.size());
    for (const engine::ARRaycastHit& h : hits)
        line += fmt::format(" {} {} {} {}", pose(h.pose), h.distance,
                            static_cast<uint32_t>(h.hitType), h.trackableId);
    raycasts_ += line + '\n';
}

void FeedRecorder::BeginFrame(float deltaSeconds) {
    ++frame_;
    block_ = fmt::format("frame {} {}\n", frame_, deltaSeconds);
    block_ += pending_;
    pending_.clear();
}

// The reason is forced to None while the session tracks, so a reason left over from earlier
// neither shows up in the record nor makes an unchanged line look new.
void FeedRecorder::writeTracking() {
    const engine::ARSessionState state = tracking_.sessionState();
    const std::string line =
        fmt::format("tracking {} {} {}\n", static_cast<int>(state),
                    static_cast<int>(state == engine::ARSessionState::SessionTracking
                                         ? engine::NotTrackingReason::None
                                         : tracking_.notTrackingReason()),
                    pose(tracking_.cameraPose()));
    if (line == lastTracking_) return;
    lastTracking_ = line;
    block_ += line;
}

// Follows the first cloud only. If the cloud is the same and its old points are an unchanged
// prefix, just the new ones are written as "points+": 100 points growing to 120 gives a count of
// 20. Any other change, such as a moved or dropped point or a new cloud id, rewrites the whole
// cloud as "points".
void FeedRecorder::writePoints() {
    const std::vector<engine::ARPointCloud*> clouds = points_.pointClouds();
    const engine::ARPointCloud* cloud = clouds.empty() ? nullptr : clouds.front();
    static const std::vector<engine::Vector3> none;
    const std::vector<engine::Vector3>& now =
        cloud && cloud->positions() ? *cloud->positions() : none;
    if (!cloud) {
        // A lastCloud_ of 0 means that no cloud stands in the record, so the removal is written
        // once and not again in each frame without a cloud.
        if (lastCloud_ != 0) block_ += fmt::format("points- {}\n", lastCloud_);
        lastCloud_ = 0;
        lastPoints_.clear();
        return;
    }
    const bool sameCloud = cloud->trackableId == lastCloud_;
    // The size test has to come first: std::equal reads as many elements from `now` as lastPoints_
    // holds.
    const bool appended = sameCloud && now.size() >= lastPoints_.size() &&
                          std::equal(lastPoints_.begin(), lastPoints_.end(), now.begin(),
                                     [](const engine::Vector3& a, const engine::Vector3& b) {
                                         return a.x == b.x && a.y == b.y && a.z == b.z;
                                     });
    if (appended && now.size() == lastPoints_.size()) return;
    const size_t from = appended ? lastPoints_.size() : 0;
    std::string line = fmt::format("{} {} {}", appended ? "points+" : "points", cloud->trackableId,
                                   now.size() - from);
    for (size_t i = from; i < now.size(); ++i)
        line += fmt::format(" {} {} {}", now[i].x, now[i].y, now[i].z);
    block_ += line + '\n';
    lastCloud_ = cloud->trackableId;
    lastPoints_ = now;
}

void FeedRecorder::writeCamera() {
    if (!framePixels_) return;
    std::string pixels = "-";
    // Encoding is costly, so it is done only if the count has risen since the frame arrived. The
    // "-" also stands when encoding fails.
    if (frames_.acquisitions() > acquisitionsAtFrame_) {
        // Camera rows and PNG rows both run from the top.
        const std::vector<uint8_t> png = quickPng(*framePixels_, frameWidth_, frameHeight_);
        if (!png.empty()) pixels = engine::Base64::Encode(png);
    }
    block_ +=
        fmt::format("camera {} {} {} 0 {}\n", frameWidth_, frameHeight_, frameTimestamp_, pixels);
    // Letting go of the pixels marks the frame as written, so a step without a new camera frame
    // adds no camera line.
    framePixels_.reset();
}

// An empty imagesLine_ means that no reports came in this frame, which is different from "images
// 0", a report that nothing is tracked.
void FeedRecorder::writeImages() {
    if (imagesLine_.empty()) return;
    if (imagesLine_ != lastImages_) {
        lastImages_ = imagesLine_;
        block_ += imagesLine_;
    }
    imagesLine_.clear();
}

// Raycasts come last, so that on replay the tracking, points and images of the frame are already
// known when their hits are read.
void FeedRecorder::EndFrame() {
    if (!open_) return;
    writeTracking();
    writePoints();
    writeCamera();
    writeImages();
    block_ += raycasts_;
    raycasts_.clear();
    out_ << block_;
    block_.clear();
}

// Clearing open_ makes a second End, and any EndFrame after it, do nothing, so the end line stays
// the last one.
void FeedRecorder::End(std::string_view why) {
    if (!open_) return;
    out_ << "end " << text(why) << '\n';
    out_.flush();
    open_ = false;
}

}  // namespace Halvorn::Sim
