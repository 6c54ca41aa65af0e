/*
 * Takes device data from the host through the Feed functions, checks it and passes it to the
 * engine, and carries the engine's requests back up through host callbacks. Most fed values wait
 * in members until frameSource runs in the player's frame and hands them to the service backends;
 * raycast answers and touches go straight on. Install puts a backend only where none is present
 * and ties the feed to one player, and the Installed flags then decide what frameSource may write
 * and what the destructor may take out. Reference images travel the other way, as copies owned by
 * the feed whose pointers the host may hold. Detach has to run while the player still exists,
 * because it calls into the player.
 */
#include "bindings/HostFeed.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "bindings/CameraImageConversion.hpp"
#include "bindings/HostAnchors.hpp"
#include "bindings/HostAudioOutput.hpp"
#include "bindings/HostFeaturePoints.hpp"
#include "bindings/HostHaptics.hpp"
#include "bindings/HostImageTracking.hpp"
#include "bindings/HostRaycasts.hpp"
#include "bindings/HostStateObserver.hpp"
#include "bindings/HostWorldTracking.hpp"
#include "engine/core/Camera.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/SystemInfo.hpp"
#include "engine/platform/CameraFrames.hpp"
#include "engine/platform/MemoryCameraFrames.hpp"
#include "engine/platform/ReferenceImageLibrary.hpp"

namespace Halvorn::AR::Bindings {

namespace {

// Gives std::isfinite a single float signature, so that it can be passed by name to std::all_of;
// the overloaded standard function can't be deduced there.
bool finite(float v) {
    return std::isfinite(v);
}

// A pose with finite numbers and a rotation of unit length (within rounding), normalised.
bool readPose(const halvorn_pose& p, Halvorn::engine::Pose& out) {
    // Leaves out untouched on refusal. Finiteness comes first because NaN compares false with
    // everything and would slip through the range and length tests that follow.
    const float v[] = {p.px, p.py, p.pz, p.qx, p.qy, p.qz, p.qw};
    if (!std::all_of(std::begin(v), std::end(v), finite)) return false;
    if (std::fabs(p.px) > 1e6f || std::fabs(p.py) > 1e6f || std::fabs(p.pz) > 1e6f) return false;
    const double n2 =
        double{p.qx} * p.qx + double{p.qy} * p.qy + double{p.qz} * p.qz + double{p.qw} * p.qw;
    // The test is on the squared length, so it allows about half a percent of error in the length
    // itself: length 1.004 gives 1.008 and passes, length 1.006 gives about 1.012 and is refused.
    // An all-zero quaternion gives 0 and is refused too, which keeps the division by n below away
    // from zero.
    if (std::fabs(n2 - 1.0) > 0.01) return false;
    const float n = static_cast<float>(std::sqrt(n2));
    out =
        Halvorn::engine::Pose{Halvorn::engine::Vector3(p.px, p.py, p.pz),
                              Halvorn::engine::Quaternion(p.qx / n, p.qy / n, p.qz / n, p.qw / n)};
    return true;
}

// Accepts a struct_size larger than the one known here, so a host built with a longer struct still
// works and its extra fields go unread. A smaller one is refused, since reading the later fields
// would run past the host's memory.
template <typename T>
bool sized(const T* p) {
    return p != nullptr && p->struct_size >= sizeof(T);
}

// Completes a message whose subject the caller supplies, as in "tracking: camera pose " or
// "raycast hit 3: pose ".
const char* poseFault = "not finite, too far, or its rotation is not a unit quaternion";

}  // namespace

// One flag for each service, true once Install has put this feed's backend there. A service that
// already had a backend keeps its flag false, and the feed then neither resets it nor, where
// frameSource tests the flag, writes to it.
struct HostFeed::Installed {
    bool tracking = false, frames = false, points = false, raycasts = false, anchors = false,
         images = false, haptics = false, audio = false;
    std::shared_ptr<Halvorn::engine::MemoryCameraFrames> cameraFrames =
        std::make_shared<Halvorn::engine::MemoryCameraFrames>();
};

// Wires the backends to the host callbacks. The lambdas capture this and look at the callback
// members when they run, so the host can set or clear a callback at any later time; while it is
// null the request is dropped. None of this makes the services active, which is left to Install.
HostFeed::HostFeed(HostCallDepth& depth)
    : depth_(depth),
      tracking_(std::make_shared<HostWorldTracking>()),
      points_(std::make_shared<HostFeaturePoints>()),
      raycasts_(std::make_shared<HostRaycasts>()),
      anchors_(std::make_shared<HostAnchors>()),
      images_(std::make_shared<HostImageTracking>()),
      haptics_(std::make_shared<HostHaptics>()),
      audio_(std::make_shared<HostAudioOutput>()),
      installed_(std::make_unique<Installed>()) {
    raycasts_->SetAsk(
        [this](uint64_t id, Halvorn::engine::Vector2 p, Halvorn::engine::TrackableType types) {
            if (!raycastCallback) return;
            // The scope object lives until the end of the lambda, so the host's function runs
            // entirely within it. The other callbacks follow the same pattern, and a new one
            // should as well.
            HostCallDepth::Callback inCallback(depth_);
            raycastCallback(raycastUser, id, p.x, p.y, static_cast<unsigned>(types));
        });
    anchors_->SetTell([this](uint64_t id, bool added, const Halvorn::engine::Pose& pose) {
        if (!anchorCallback) return;
        // The pose is a local of this lambda, so the pointer the host receives is good only until
        // its callback returns.
        const halvorn_pose p{pose.position.x, pose.position.y, pose.position.z, pose.rotation.x,
                             pose.rotation.y, pose.rotation.z, pose.rotation.w};
        HostCallDepth::Callback inCallback(depth_);
        anchorCallback(anchorUser, id, added ? 1 : 0, &p);
    });
    haptics_->tell = [this](Halvorn::engine::HapticImpulse impulse) {
        if (!hapticCallback) return;
        HostCallDepth::Callback inCallback(depth_);
        hapticCallback(hapticUser, static_cast<int>(impulse));
    };
    // This subscription is to a static event shared by all video players, not to one player, so it
    // stays in place when the feed moves to another engine Player. The token is kept for the
    // destructor.
    video_ = Halvorn::engine::VideoPlayer::PlaybackChanged().Subscribe(
        [this](Halvorn::engine::VideoPlayer& player, Halvorn::engine::VideoPlayer::Playback what) {
            onVideo(player, what);
        });
    audio_->tell = [this](std::string_view clip) {
        if (!soundCallback) return;
        // A string_view need not end in a null character, so the name is copied to get a C string.
        // The host must copy it in turn if it wants it after the callback.
        const std::string c(clip);
        HostCallDepth::Callback inCallback(depth_);
        soundCallback(soundUser, c.c_str());
    };
}

HostFeed::~HostFeed() {
    // The event is static and outlives the feed, so its lambda, which holds this, has to go before
    // the members it uses are destroyed.
    Halvorn::engine::VideoPlayer::PlaybackChanged().Unsubscribe(video_);
    Detach();
    Installed& in = *installed_;
    // Both conditions are needed: the flag says the feed installed a backend at some time, and the
    // comparison says it is still the current one. If other code has since put its own backend in
    // place, that one stays.
    auto reset = [](bool mine, auto installedNow, const auto& ours, auto resetFn) {
        if (mine && installedNow == ours) resetFn();
    };
    reset(in.tracking, Halvorn::engine::WorldTracking::InstalledBackend(),
          std::static_pointer_cast<Halvorn::engine::WorldTracking>(tracking_),
          [] { Halvorn::engine::WorldTracking::ResetBackend(); });
    reset(in.frames, Halvorn::engine::CameraFrames::InstalledBackend(),
          std::static_pointer_cast<Halvorn::engine::CameraFrames>(in.cameraFrames),
          [] { Halvorn::engine::CameraFrames::ResetBackend(); });
    reset(in.points, Halvorn::engine::FeaturePoints::InstalledBackend(),
          std::static_pointer_cast<Halvorn::engine::FeaturePoints>(points_),
          [] { Halvorn::engine::FeaturePoints::ResetBackend(); });
    reset(in.raycasts, Halvorn::engine::Raycasts::InstalledBackend(),
          std::static_pointer_cast<Halvorn::engine::Raycasts>(raycasts_),
          [] { Halvorn::engine::Raycasts::ResetBackend(); });
    reset(in.anchors, Halvorn::engine::Anchors::InstalledBackend(),
          std::static_pointer_cast<Halvorn::engine::Anchors>(anchors_),
          [] { Halvorn::engine::Anchors::ResetBackend(); });
    reset(in.images, Halvorn::engine::ImageTracking::InstalledBackend(),
          std::static_pointer_cast<Halvorn::engine::ImageTracking>(images_),
          [] { Halvorn::engine::ImageTracking::ResetBackend(); });
    reset(in.haptics, Halvorn::engine::Haptics::InstalledBackend(),
          std::static_pointer_cast<Halvorn::engine::Haptics>(haptics_),
          [] { Halvorn::engine::Haptics::ResetBackend(); });
    reset(in.audio, Halvorn::engine::AudioOutput::InstalledBackend(),
          std::static_pointer_cast<Halvorn::engine::AudioOutput>(audio_),
          [] { Halvorn::engine::AudioOutput::ResetBackend(); });
}

// Can be called again on each scene load. A second call finds the feed's own backends present and
// leaves them and their flags alone, and with the same player it adds no second frame source; only
// the staged screen and device values are applied again.
void HostFeed::Install(Halvorn::engine::Player& player) {
    Installed& in = *installed_;
    // Sets the flag only when it sets the backend and never clears it, so a repeated Install
    // doesn't lose the record of what the feed owns.
    auto install = [](bool& mine, auto installedNow, auto ours, auto setFn) {
        if (!installedNow) {
            setFn(ours);
            mine = true;
        }
    };
    install(in.tracking, Halvorn::engine::WorldTracking::InstalledBackend(), tracking_,
            [](auto b) { Halvorn::engine::WorldTracking::SetBackend(b); });
    install(in.frames, Halvorn::engine::CameraFrames::InstalledBackend(), in.cameraFrames,
            [](auto b) { Halvorn::engine::CameraFrames::SetBackend(b); });
    install(in.points, Halvorn::engine::FeaturePoints::InstalledBackend(), points_,
            [](auto b) { Halvorn::engine::FeaturePoints::SetBackend(b); });
    install(in.raycasts, Halvorn::engine::Raycasts::InstalledBackend(), raycasts_,
            [](auto b) { Halvorn::engine::Raycasts::SetBackend(b); });
    install(in.anchors, Halvorn::engine::Anchors::InstalledBackend(), anchors_,
            [](auto b) { Halvorn::engine::Anchors::SetBackend(b); });
    install(in.images, Halvorn::engine::ImageTracking::InstalledBackend(), images_,
            [](auto b) { Halvorn::engine::ImageTracking::SetBackend(b); });
    install(in.haptics, Halvorn::engine::Haptics::InstalledBackend(), haptics_,
            [](auto b) { Halvorn::engine::Haptics::SetBackend(b); });
    install(in.audio, Halvorn::engine::AudioOutput::InstalledBackend(), audio_,
            [](auto b) { Halvorn::engine::AudioOutput::SetBackend(b); });
    if (player_ != &player) {
        // Removes the frame source from the former player before player_ is overwritten;
        // afterwards its id could no longer be matched to the player that issued it.
        Detach();
        player_ = &player;
        frameSource_ = player.AddFrameSource([this] { frameSource(); });
        // A new observer is made for each player, so no state seen under the former one carries
        // over. Both names are copied to terminated strings that live only for the callback.
        observer_ = std::make_unique<HostStateObserver>(
            [this](std::string_view oldState, std::string_view newState) {
                if (!stateCallback) return;
                const std::string o(oldState), n(newState);
                HostCallDepth::Callback inCallback(depth_);
                stateCallback(stateUser, o.c_str(), n.c_str());
            });
    }
    applyScreen();
}

void HostFeed::onVideo(Halvorn::engine::VideoPlayer& player,
                       Halvorn::engine::VideoPlayer::Playback what) {
    if (!videoCallback) return;
    // A player without a clip is reported with an empty name, so the host never gets a null
    // pointer here.
    const std::string clip = player.clip() ? player.clip()->name : std::string();
    HostCallDepth::Callback inCallback(depth_);
    videoCallback(videoUser, clip.c_str(), static_cast<int>(what), player.length());
}

void HostFeed::AfterLoad() {
    // During a frame nothing is done, and the change is picked up by the Refresh at the start of
    // frameSource. The observer is missing until Install has run and again after Detach.
    if (observer_ && !Halvorn::engine::Player::InFrame()) observer_->Refresh();
}

// Safe to repeat: the null player and the zero id mark the detached state, so the destructor can
// call it after an explicit Detach. The backends stay installed, and Install can attach the feed
// to a player again.
void HostFeed::Detach() {
    if (player_ && frameSource_ != 0) player_->RemoveFrameSource(frameSource_);
    frameSource_ = 0;
    player_ = nullptr;
    observer_.reset();
}

// Returns the error code itself, so that a check can log and leave in one statement.
halvorn_result HostFeed::refuse(const std::string& why) const {
    Halvorn::engine::Debug::LogWarning("halvorn feed: " + why);
    return HALVORN_INVALID_ARGUMENT;
}

// ---- Feeding ----

halvorn_result HostFeed::FeedTracking(const halvorn_tracking* t) {
    // Nothing is stored until the last check has passed, so a refused call leaves the state,
    // reason and pose of the previous one in force.
    if (!sized(t)) return refuse("tracking: null or struct_size too small");
    if (t->session_state < HALVORN_SESSION_NONE || t->session_state > HALVORN_SESSION_TRACKING)
        return refuse(fmt::format("tracking: unknown session state {}", t->session_state));
    if (t->not_tracking_reason < HALVORN_NOT_TRACKING_NONE ||
        t->not_tracking_reason > HALVORN_NOT_TRACKING_CAMERA_UNAVAILABLE)
        return refuse(
            fmt::format("tracking: unknown not-tracking reason {}", t->not_tracking_reason));
    Halvorn::engine::Pose pose;
    if (!readPose(t->camera_pose, pose))
        return refuse(std::string("tracking: camera pose ") + poseFault);
    // The cast carries the number over unchanged, so the C constants and the engine enum must keep
    // the same values; the range check above covers only the C side.
    state_ = static_cast<Halvorn::engine::ARSessionState>(t->session_state);
    // While the session is tracking, a reason passed by the host is replaced by None, so the two
    // staged values can't contradict each other. The reason must still be a known one, even then.
    reason_ = state_ == Halvorn::engine::ARSessionState::SessionTracking
                  ? Halvorn::engine::NotTrackingReason::None
                  : static_cast<Halvorn::engine::NotTrackingReason>(t->not_tracking_reason);
    pose_ = pose;
    tracked_ = true;
    return HALVORN_OK;
}

halvorn_result HostFeed::FeedIntrinsics(const halvorn_camera_intrinsics* c) {
    if (!sized(c)) return refuse("intrinsics: null or struct_size too small");
    // All four numbers and both image sizes are checked, but only the vertical field of view is
    // derived and kept, from fy and the image height.
    const bool numbers = std::isfinite(c->fx) && std::isfinite(c->fy) && std::isfinite(c->cx) &&
                         std::isfinite(c->cy) && c->fx > 0.0 && c->fy > 0.0;
    if (!numbers || c->image_width <= 0 || c->image_height <= 0)
        return refuse(
            "intrinsics: focal lengths must be finite and positive, the image size "
            "positive");
    // Half the image height over the focal length is the tangent of half the angle. With a height
    // of 1440 and fy of 1440 that is atan(0.5), about 26.57 degrees, so the field of view is about
    // 53.13 degrees.
    const double fov =
        2.0 * std::atan(0.5 * c->image_height / c->fy) * 180.0 / 3.14159265358979323846;
    // Written as a negated range so that a NaN would be refused as well.
    if (!(fov > 1.0 && fov < 179.0))
        return refuse(fmt::format("intrinsics: a vertical field of view of {} degrees", fov));
    fieldOfView_ = static_cast<float>(fov);
    return HALVORN_OK;
}

halvorn_result HostFeed::FeedCameraImage(const halvorn_camera_image* image) {
    if (!sized(image)) return refuse("camera image: null or struct_size too small");
    // Check has to come before ToRgba, which is given the same image with no further test of its
    // result.
    if (const std::string fault = CameraImageConversion::Check(*image); !fault.empty())
        return refuse("camera image: " + fault);
    if (image->display_orientation < HALVORN_PORTRAIT ||
        image->display_orientation > HALVORN_LANDSCAPE_RIGHT)
        return refuse(fmt::format("camera image: unknown display orientation {}",
                                  image->display_orientation));
    // Each image gets a new buffer, because the previous one may already have been handed on with
    // PublishFrame. An image fed before the last one was published replaces it, so at most one
    // waits for the frame.
    auto pixels = std::make_shared<std::vector<Halvorn::engine::Color32>>();
    CameraImageConversion::ToRgba(*image, *pixels);
    frame_ = std::move(pixels);
    frameWidth_ = image->width;
    frameHeight_ = image->height;
    frameTimestamp_ = image->timestamp_ns;
    displayOrientation_ = image->display_orientation;
    return HALVORN_OK;
}

halvorn_result HostFeed::FeedFeaturePoints(uint64_t cloudId, const float* xyz, size_t count) {
    if (cloudId == 0) return refuse("feature points: cloud id 0");
    // This limit comes before the arithmetic on 3 * count, which therefore stays small: at most 3
    // * 1048576 floats.
    if (count > MaxPoints)
        return refuse(fmt::format("feature points: {} points, more than {}", count, MaxPoints));
    if (count > 0 && xyz == nullptr) return refuse("feature points: no points given");
    // An empty cloud may come with a null pointer: the range is then empty and the check passes.
    // It is staged as an update with no points, which is different from a removal.
    if (!std::all_of(xyz, xyz + 3 * count, finite))
        return refuse("feature points: a coordinate is not finite");
    CloudUpdate update{cloudId, false, {}};
    update.points.reserve(count);
    for (size_t i = 0; i < count; ++i)
        update.points.emplace_back(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
    // Keeps at most one pending entry for each cloud, the latest. A cloud fed twice between frames
    // reaches the backend once, with the second set of points, and feeding it after a removal
    // cancels that removal.
    std::erase_if(clouds_, [cloudId](const CloudUpdate& u) { return u.id == cloudId; });
    clouds_.push_back(std::move(update));
    return HALVORN_OK;
}

halvorn_result HostFeed::FeedFeaturePointsRemoved(uint64_t cloudId) {
    if (cloudId == 0) return refuse("feature points: cloud id 0");
    // A pending update for the same cloud is dropped, so a cloud fed and removed between two
    // frames arrives as a removal alone.
    std::erase_if(clouds_, [cloudId](const CloudUpdate& u) { return u.id == cloudId; });
    clouds_.push_back({cloudId, true, {}});
    return HALVORN_OK;
}

// Replaces the whole list instead of adding to it: an image left out is no longer reported, and a
// count of 0 empties the list. Results are built in local vectors, so a fault in the last entry
// leaves the former list standing.
halvorn_result HostFeed::FeedTrackedImages(const halvorn_tracked_image* images, size_t count) {
    if (count > MaxTrackedImages)
        return refuse(fmt::format("tracked images: {}, more than {}", count, MaxTrackedImages));
    if (count > 0 && images == nullptr) return refuse("tracked images: none given");
    const size_t library = ReferenceImageCount();
    std::vector<Halvorn::engine::TrackedImageReport> reports(count);
    std::vector<size_t> indices(count);
    for (size_t i = 0; i < count; ++i) {
        const halvorn_tracked_image& t = images[i];
        if (t.struct_size < sizeof(halvorn_tracked_image))
            return refuse(fmt::format("tracked image {}: struct_size too small", i));
        if (t.trackable_id == 0) return refuse(fmt::format("tracked image {}: trackable id 0", i));
        // Compares with the earlier entries only, whose struct_size has already been checked. The
        // cost grows with the square of the count, but the limit of 1024 keeps it to 523776
        // comparisons.
        for (size_t j = 0; j < i; ++j)
            if (images[j].trackable_id == t.trackable_id)
                return refuse(
                    fmt::format("tracked images: trackable id {} given twice", t.trackable_id));
        if (t.reference_index >= library)
            return refuse(
                fmt::format("tracked image {}: reference index {} outside the library "
                            "of {}",
                            i, t.reference_index, library));
        if (t.tracking_state < HALVORN_TRACKING_NONE ||
            t.tracking_state > HALVORN_TRACKING_TRACKING)
            return refuse(
                fmt::format("tracked image {}: unknown tracking state {}", i, t.tracking_state));
        if (!readPose(t.pose, reports[i].pose))
            return refuse(fmt::format("tracked image {}: pose {}", i, poseFault));
        reports[i].trackableId = t.trackable_id;
        reports[i].trackingState = static_cast<Halvorn::engine::TrackingState>(t.tracking_state);
        // The index is kept next to the report because the guid is looked up only in frameSource,
        // against the library present at that time. Both vectors must stay the same length and
        // order.
        indices[i] = t.reference_index;
    }
    reports_ = std::move(reports);
    reportIndices_ = std::move(indices);
    reportsFed_ = true;
    return HALVORN_OK;
}

// Unlike the staged data, a raycast answer is passed on within this call. A count of 0 is a valid
// answer meaning no hits, and hits may then be null.
halvorn_result HostFeed::FeedRaycastHits(uint64_t requestId, const halvorn_raycast_hit* hits,
                                         size_t count) {
    // Tested before the hits are read, so an unknown request is refused whatever its contents.
    if (!raycasts_->IsAnswerable(requestId))
        return refuse(fmt::format("raycast hits: no raycast {} to answer", requestId));
    if (count > MaxRaycastHits || (count > 0 && hits == nullptr))
        return refuse("raycast hits: none given, or too many");
    std::vector<Halvorn::engine::ARRaycastHit> out(count);
    for (size_t i = 0; i < count; ++i) {
        const halvorn_raycast_hit& h = hits[i];
        if (h.struct_size < sizeof(halvorn_raycast_hit))
            return refuse(fmt::format("raycast hit {}: struct_size too small", i));
        if (!readPose(h.pose, out[i].pose))
            return refuse(fmt::format("raycast hit {}: pose {}", i, poseFault));
        if (!std::isfinite(h.distance) || h.distance < 0.0f)
            return refuse(fmt::format("raycast hit {}: distance {}", i, h.distance));
        const unsigned known = HALVORN_TRACKABLE_PLANE_WITHIN_POLYGON |
                               HALVORN_TRACKABLE_PLANE_WITHIN_BOUNDS |
                               HALVORN_TRACKABLE_PLANE_INFINITE |
                               HALVORN_TRACKABLE_PLANE_ESTIMATED | HALVORN_TRACKABLE_FEATURE_POINT;
        // Requires exactly one known bit. Clearing the lowest set bit with type & (type - 1)
        // leaves 0 only for a single bit: 4 & 3 is 0 and passes, while 6 & 5 is 4 and is refused.
        if (h.type == 0 || (h.type & ~known) != 0 || (h.type & (h.type - 1)) != 0)
            return refuse(
                fmt::format("raycast hit {}: type {} is not one trackable kind", i, h.type));
        out[i].distance = h.distance;
        out[i].hitType = static_cast<Halvorn::engine::TrackableType>(h.type);
        out[i].trackableId = h.trackable_id;
    }
    raycasts_->Answer(requestId, std::move(out));
    return HALVORN_OK;
}

halvorn_result HostFeed::FeedAnchor(uint64_t anchorId, const halvorn_pose* pose,
                                    int trackingState) {
    Halvorn::engine::Pose p;
    if (pose == nullptr || !readPose(*pose, p))
        return refuse(std::string("anchor: pose null or ") + poseFault);
    if (trackingState < HALVORN_TRACKING_NONE || trackingState > HALVORN_TRACKING_TRACKING)
        return refuse(fmt::format("anchor: unknown tracking state {}", trackingState));
    // The id is looked up when fed, so the host learns at once of an id it has wrong, not a frame
    // later.
    if (!anchors_->Find(anchorId))
        return refuse(fmt::format("anchor: the module has no anchor {}", anchorId));
    // Updates are not merged by id. Two for the same anchor are both applied in the order fed, so
    // the later one decides.
    anchorUpdates_.push_back(
        {anchorId, p, static_cast<Halvorn::engine::TrackingState>(trackingState)});
    return HALVORN_OK;
}

halvorn_result HostFeed::FeedTouch(const halvorn_touch* touch) {
    if (!sized(touch)) return refuse("touch: null or struct_size too small");
    if (touch->phase < HALVORN_TOUCH_BEGAN || touch->phase > HALVORN_TOUCH_CANCELED)
        return refuse(fmt::format("touch: unknown phase {}", touch->phase));
    if (!finite(touch->x) || !finite(touch->y) || std::fabs(touch->x) > 1e6f ||
        std::fabs(touch->y) > 1e6f)
        return refuse("touch: position not finite");
    // Goes directly to touches_ and not through frameSource, so several touches between two frames
    // are each passed on in the order they were fed.
    touches_.Feed(touch->finger_id, static_cast<HostTouches::Phase>(touch->phase),
                  Halvorn::engine::Vector2(touch->x, touch->y));
    return HALVORN_OK;
}

halvorn_result HostFeed::FeedScreen(const halvorn_screen* s) {
    if (!sized(s)) return refuse("screen: null or struct_size too small");
    if (s->width <= 0 || s->height <= 0 || s->width > 32768 || s->height > 32768)
        return refuse(fmt::format("screen: size {} x {}", s->width, s->height));
    if (s->orientation < HALVORN_PORTRAIT || s->orientation > HALVORN_LANDSCAPE_RIGHT)
        return refuse(fmt::format("screen: unknown orientation {}", s->orientation));
    const float a[] = {s->safe_x, s->safe_y, s->safe_width, s->safe_height};
    // The half unit of slack lets rounded host values through: on a screen 1170 wide, a safe area
    // from 0.3 with a width of 1170.1 ends at 1170.4 and is accepted, while one ending at 1170.6
    // is not. The finite test runs first, ahead of the comparisons.
    const bool inside = std::all_of(std::begin(a), std::end(a), finite) && s->safe_x >= 0.0f &&
                        s->safe_y >= 0.0f && s->safe_width >= 0.0f && s->safe_height >= 0.0f &&
                        s->safe_x + s->safe_width <= static_cast<float>(s->width) + 0.5f &&
                        s->safe_y + s->safe_height <= static_cast<float>(s->height) + 0.5f;
    if (!inside) return refuse("screen: safe area not inside the screen");
    screen_ = *s;
    // Outside a frame the values take effect at once, so code that reads the screen before the
    // next frame sees them. During a frame they wait for the next frameSource, and the screen
    // doesn't change halfway through.
    if (!Halvorn::engine::Player::InFrame()) applyScreen();
    return HALVORN_OK;
}

halvorn_result HostFeed::FeedDevice(const char* model, const char* os) {
    // A null argument means no change, so the host can set the model and the system separately.
    if (model) model_ = model;
    if (os) os_ = os;
    if (!Halvorn::engine::Player::InFrame()) applyScreen();
    return HALVORN_OK;
}

// Applies what is staged and then empties it, so each fed value is set once and a call with
// nothing staged has no effect. That lets Install, the feeding functions and frameSource all call
// it freely.
void HostFeed::applyScreen() {
    if (screen_) {
        Halvorn::engine::Screen::SetResolution(screen_->width, screen_->height);
        Halvorn::engine::Screen::SetOrientation(
            static_cast<Halvorn::engine::ScreenOrientation>(screen_->orientation));
        Halvorn::engine::Screen::SetSafeArea(Halvorn::engine::Rect(
            screen_->safe_x, screen_->safe_y, screen_->safe_width, screen_->safe_height));
        screen_.reset();
    }
    if (model_) Halvorn::engine::SystemInfo::SetDeviceModel(std::move(*model_));
    if (os_) Halvorn::engine::SystemInfo::SetOperatingSystem(std::move(*os_));
    // An optional that was moved from still counts as holding a value. Without these resets the
    // next call would set the device names again from the moved-from strings.
    model_.reset();
    os_.reset();
}

// ---- The reference library ----

size_t HostFeed::ReferenceImageCount() const {
    const auto& library = Halvorn::engine::ImageTracking::Instance().referenceLibrary();
    return library ? static_cast<size_t>(library->count()) : 0;
}

// Gives a number that changes whenever the library is replaced or its count changes, and brings
// copies_ in line as it does so. For example, a first library of 3 images gives 1, growing to 5
// gives 2, and another library gives 3; with no library from the start it stays 0.
uint64_t HostFeed::ReferenceImageGeneration() {
    const auto& library = Halvorn::engine::ImageTracking::Instance().referenceLibrary();
    const size_t count = library ? static_cast<size_t>(library->count()) : 0;
    // Comparing through the weak pointer also catches a new library placed at the address of a
    // destroyed one: lock then returns null, which differs from the new pointer. The feed doesn't
    // keep the library alive by watching it.
    const bool replaced = seenLibrary_.lock() != library;
    if (replaced || count != seenCount_) {
        // Replacing the library ends the life of the pointers handed out by ReferenceImageAt, so
        // the host has to fetch the images again when the generation changes. Growth alone keeps
        // the existing copies and only adds empty ones.
        if (replaced) copies_.clear();
        seenLibrary_ = library;
        seenCount_ = count;
        while (copies_.size() < count) copies_.push_back(std::make_unique<ReferenceCopy>());
        ++generation_;
    }
    return generation_;
}

halvorn_result HostFeed::ReferenceImageAt(size_t index, halvorn_reference_image* image) {
    if (!sized(image)) return HALVORN_INVALID_ARGUMENT;
    // Called for its effect on copies_, not for its result: without it the index could be tested
    // against, and the data taken from, copies of a former library.
    ReferenceImageGeneration();
    const auto& library = Halvorn::engine::ImageTracking::Instance().referenceLibrary();
    if (!library || index >= copies_.size()) return HALVORN_INVALID_ARGUMENT;
    ReferenceCopy& copy = *copies_[index];
    // The copy is filled on the first request and reused afterwards, so repeated calls return the
    // same pointers and the pixels are converted only once.
    if (!copy.made) {
        const Halvorn::engine::ReferenceImage& entry = (*library)[static_cast<int>(index)];
        copy.name = entry.name;
        copy.guid = entry.guid;
        copy.physicalWidth = entry.size.x;
        if (entry.texture) {
            const Halvorn::engine::Texture2D& t = *entry.texture;
            copy.width = t.width();
            copy.height = t.height();
            const std::span<const uint8_t> raw = t.GetRawTextureData();
            // Each pixel takes four bytes. In an image 4 rows high, output row 0 is read from
            // source row 3 and output row 3 from source row 0.
            const size_t row = static_cast<size_t>(copy.width) * 4;
            copy.rgba.resize(raw.size());
            // Texture rows count from the bottom; the host gets them from the top.
            for (size_t y = 0; y < static_cast<size_t>(copy.height); ++y)
                std::copy_n(raw.data() + (static_cast<size_t>(copy.height) - 1 - y) * row, row,
                            copy.rgba.data() + y * row);
        }
        copy.made = true;
    }
    image->name = copy.name.c_str();
    image->guid = copy.guid.c_str();
    // An entry without a texture gives a null pixel pointer with width and height 0; its name,
    // guid and physical width are still valid.
    image->rgba = copy.rgba.empty() ? nullptr : copy.rgba.data();
    image->width = copy.width;
    image->height = copy.height;
    image->physical_width = copy.physicalWidth;
    return HALVORN_OK;
}

// ---- The frame ----

void HostFeed::frameSource() {
    if (observer_) observer_->Refresh();
    applyScreen();
    // Applied in every frame, whether or not something new was fed, so the last pose stands.
    // Before the first feed this is the None state with the identity pose.
    if (installed_->tracking) tracking_->Apply(state_, reason_, pose_);
    // Written again each frame because the main camera can change with the scene; setting it once
    // would leave a new camera with its own value. With no main camera the value is simply kept
    // for later.
    if (fieldOfView_)
        if (Halvorn::engine::Camera* camera = Halvorn::engine::Camera::main())
            camera->fieldOfView = *fieldOfView_;
    for (CloudUpdate& u : clouds_) {
        // With another backend in charge of feature points the updates are discarded by the clear
        // below, so they can't pile up from frame to frame.
        if (!installed_->points) break;
        if (u.removed)
            points_->Remove(u.id);
        else
            points_->Update(u.id, u.points);
    }
    clouds_.clear();
    if (frame_ && installed_->frames)
        installed_->cameraFrames->PublishFrame(frameWidth_, frameHeight_, std::move(frame_),
                                               frameTimestamp_);
    // Drops an image that wasn't published because the camera service belongs to another backend.
    // After a publish the pointer has already been moved away.
    frame_.reset();
    if (installed_->images) {
        const auto& library = images_->referenceLibrary();
        std::vector<Halvorn::engine::TrackedImageReport> reports;
        reports.reserve(reports_.size());
        for (size_t i = 0; i < reports_.size(); ++i) {
            // A scene load replaced the library since these were fed.
            if (!library || reportIndices_[i] >= static_cast<size_t>(library->count())) continue;
            // Works on a copy, so reports_ and its indices stay as fed and the guid is looked up
            // afresh in the next frame.
            Halvorn::engine::TrackedImageReport r = reports_[i];
            r.referenceGuid = (*library)[static_cast<int>(reportIndices_[i])].guid;
            reports.push_back(std::move(r));
        }
        // Once a list has been fed it is applied in each frame, even when empty, since that is how
        // the service learns that no image is tracked any more. Before the first feed the service
        // isn't called.
        if (reportsFed_ || !reports.empty()) images_->ApplyFrame(reports);
    }
    for (const AnchorUpdate& u : anchorUpdates_) anchors_->Update(u.id, u.pose, u.state);
    anchorUpdates_.clear();
}

}  // namespace Halvorn::AR::Bindings
