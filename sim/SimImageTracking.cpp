/*
 * Keeps one record per device whose shown pattern matches a library image, and turns the records
 * into reports once a frame. Update first drops records whose pattern or entry changed, then uses
 * InView to choose between a fresh noisy pose and the last one held as Limited, and finally
 * rebuilds reports_ and hands it to onReports and ApplyFrame. ReplayLastReports sends that same
 * list again without touching records or noise. The noise generator is shared by all devices, so
 * the order of draws decides every later pose.
 */
#include "sim/SimImageTracking.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.hpp"
#include "sim/SimWorld.hpp"

namespace Halvorn::Sim {

namespace {
constexpr float kPi = 3.14159265358979f;
}

SimImageTracking::SimImageTracking(SimWorld& world, uint32_t noiseSeed)
    : world_(world), noise_(noiseSeed) {}

void SimImageTracking::Restart() {
    // nextId_ keeps counting, so a pattern recognised again in the new session gets an id that was
    // not used before.
    known_.clear();
}

bool SimImageTracking::InView(size_t index, const engine::Pose& cameraPose) const {
    if (index >= world_.devices().size()) return false;
    const SimWorld::Device& d = world_.devices()[index];
    const Scenario& s = world_.scenario();
    const engine::Vector3 toCamera = cameraPose.position - d.patternCenter;
    if (engine::Vector3::Angle(d.normal, toCamera) > s.imageTracking.maxAngleDegrees) return false;
    // Needed beside the angle test: a limit above 90 degrees would otherwise admit a pattern seen
    // from behind.
    if (engine::Vector3::Dot(d.normal, toCamera) <= 0.0f) return false;

    const int sw = engine::Screen::width(), sh = engine::Screen::height();
    const engine::CameraProjection camera = world_.Projection(cameraPose, sw, sh);
    const float half = d.layout.patternWidth / 2.0f;
    engine::Vector3 corners[4];
    for (int c = 0; c < 4; ++c) {
        const engine::Vector3 world =
            d.patternCenter + d.right * ((c & 1) ? half : -half) + d.up * ((c & 2) ? half : -half);
        corners[c] = camera.WorldToScreenPoint(world);
        // Depth is tested first because a point behind the camera can still project inside the
        // screen. Written as a negation, the test also rejects NaN.
        if (!(corners[c].z > camera.nearClipPlane)) return false;
        if (corners[c].x < 0.0f || corners[c].y < 0.0f || corners[c].x > static_cast<float>(sw) ||
            corners[c].y > static_cast<float>(sh))
            return false;
    }
    // The longer of its projected edges.
    auto edge = [&](int a, int b) {
        return engine::Vector2::Distance(engine::Vector2(corners[a]), engine::Vector2(corners[b]));
    };
    // Bit 0 of a corner's number means right and bit 1 means up, so the pairs are the bottom, top,
    // left and right edges. With a fraction of 0.1 on a 1080 x 1920 screen the longest must reach
    // 108 pixels.
    const float size = std::max({edge(0, 1), edge(2, 3), edge(0, 2), edge(1, 3)});
    return size >= s.imageTracking.minScreenFraction * static_cast<float>(std::min(sw, sh));
}

const engine::ReferenceImage* SimImageTracking::entryFor(int pattern) {
    const auto& library = referenceLibrary();
    if (!library) return nullptr;
    const uint64_t want = world_.PatternHash(pattern);
    for (const engine::ReferenceImage& entry : library->images()) {
        const engine::Texture2D* texture = entry.texture.get();
        if (!texture) continue;
        auto& cached = entryHashes_[entry.guid];
        // A new guid starts with a null texture, so its first visit hashes; later only an entry
        // that points to another texture is hashed again.
        if (cached.first != texture) cached = {texture, texture->ContentHash()};
        if (cached.second == want) return &entry;
    }
    return nullptr;
}

float SimImageTracking::gaussian() {
    // Box-Muller on the generator's own output, so runs agree everywhere.
    const float u1 = (static_cast<float>(noise_() >> 8) + 1.0f) * (1.0f / 16777217.0f);
    const float u2 = static_cast<float>(noise_() >> 8) * (1.0f / 16777216.0f);
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(2.0f * kPi * u2);
}

engine::Pose SimImageTracking::noisy(const engine::Pose& pose) {
    const Scenario::ImageTracking& rules = world_.scenario().imageTracking;
    engine::Pose out = pose;
    if (rules.positionNoise > 0.0f) {
        // Drawn into named values because declarators run left to right; as arguments of one call
        // the draws could come in any order, and a seed would no longer give one fixed run.
        const float x = gaussian(), y = gaussian(), z = gaussian();
        out.position += engine::Vector3(x, y, z) * rules.positionNoise;
    }
    if (rules.rotationNoiseDegrees > 0.0f) {
        const float ax = gaussian(), ay = gaussian(), az = gaussian();
        const float angle = gaussian() * rules.rotationNoiseDegrees;
        out.rotation =
            engine::Quaternion::AngleAxis(angle, engine::Vector3(ax, ay, az)) * pose.rotation;
    }
    return out;
}

void SimImageTracking::note(const Known& k, const char* what) {
    if (!onChange) return;
    const auto& devices = world_.devices();
    onChange(fmt::format("image {} on {} {} at {}", k.entryName, devices[k.device].layout.mac, what,
                         k.pose.position.ToString()));
}

void SimImageTracking::Update(double time, const engine::Pose& cameraPose, bool tracking) {
    const double forget = world_.scenario().imageTracking.forgetSeconds;
    for (size_t i = 0; i < world_.devices().size(); ++i) {
        const std::optional<int> pattern = world_.ShownPattern(i);
        const engine::ReferenceImage* entry = pattern ? entryFor(*pattern) : nullptr;
        auto it = std::find_if(known_.begin(), known_.end(),
                               [i](const Known& k) { return k.device == i; });
        // A device that switches patterns loses its old record here and, if in view, gets a new
        // one with a new id in the same pass. entry is non-null only when pattern has a value, so
        // *pattern is valid once !entry has failed.
        if (it != known_.end() && (!entry || it->pattern != *pattern || it->guid != entry->guid)) {
            note(*it, "removed");
            known_.erase(it);
            it = known_.end();
        }
        if (!entry) continue;
        if (tracking && InView(i, cameraPose)) {
            if (it == known_.end()) {
                Known k;
                k.trackableId = nextId_++;
                k.device = i;
                k.pattern = *pattern;
                k.guid = entry->guid;
                k.entryName = entry->name;
                known_.push_back(std::move(k));
                it = known_.end() - 1;
                it->pose = noisy(world_.PatternPose(i));
                note(*it, "recognised");
            } else {
                it->pose = noisy(world_.PatternPose(i));
                if (it->state != engine::TrackingState::Tracking) note(*it, "tracked again");
            }
            it->state = engine::TrackingState::Tracking;
            it->lastSeen = time;
        } else if (it != known_.end()) {
            // With a forget time of 2 s, a pattern last seen at 10.0 goes at the first update from
            // 12.0 on. Zero or less keeps it as Limited for as long as the device shows it.
            if (forget > 0.0 && time - it->lastSeen >= forget) {
                note(*it, "removed");
                known_.erase(it);
                continue;
            }
            if (it->state == engine::TrackingState::Tracking) note(*it, "limited");
            it->state = engine::TrackingState::Limited;
        }
    }
    reports_.clear();
    for (const Known& k : known_) {
        engine::TrackedImageReport r;
        r.trackableId = k.trackableId;
        r.referenceGuid = k.guid;
        r.pose = k.pose;
        r.trackingState = k.state;
        reports_.push_back(std::move(r));
    }
    if (onReports) onReports(reports_);
    ApplyFrame(reports_);
}

void SimImageTracking::ReplayLastReports() {
    ApplyFrame(reports_);
}

}  // namespace Halvorn::Sim
