/*
 * Builds a scene of flat surfaces from a scenario and draws it in software. The constructor lays
 * out surfaces_ and devices_ and scatters candidates_ over them; the rest reads these lists, and
 * only the pairing of devices changes later, through SetPairing. ShownPattern decides what a
 * device displays, for Render as well as for image tracking, and the textures, hashes and mip
 * chains behind it are made on first use and kept by pattern number. Render also leaves its depth
 * buffer in place, which DepthAt reads until the next picture.
 */
#include "sim/SimWorld.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "engine/core/Quaternion.hpp"
#include "rack/tracking/PatternGenerator.hpp"

namespace Halvorn::Sim {

namespace {

using engine::Vector3;

constexpr float kNear = 0.01f;
// The rack's frame sits this far behind the devices' fronts.
constexpr float kRackDepth = 0.004f;
// The most feature points one plane offers.
constexpr int kMaxPointsPerPlane = 4000;

// A float in [0, 1) from 24 bits of the generator's output (the same on every platform).
float unit(std::mt19937& gen) {
    // Dropping 8 bits leaves a 24-bit integer, which a float holds exactly, so the result cannot
    // round up to 1.
    return static_cast<float>(gen() >> 8) * (1.0f / 16777216.0f);
}

// Right and up axes of a plane with this normal: vertical planes keep the world's up, horizontal
// ones the world's +X as their right.
void planeAxes(Vector3 n, Vector3& right, Vector3& up) {
    // World up projected onto a nearly horizontal plane shrinks towards zero length and gives no
    // direction, hence the switch to +X. Both branches give axes of the same handedness: a wall
    // with normal -Z gets right +X and up +Y, a floor with normal +Y gets right +X and up +Z.
    if (std::fabs(n.y) < 0.9f) {
        up = (Vector3::up() - n * Vector3::Dot(n, Vector3::up())).normalized();
        right = Vector3::Cross(up, -n).normalized();
    } else {
        right = (Vector3::right() - n * Vector3::Dot(n, Vector3::right())).normalized();
        up = Vector3::Cross(right, n).normalized();
    }
}

engine::Color32 shade(engine::Color32 c, float f) {
    auto s = [f](uint8_t v) {
        // Clamped before the cast, because converting a float outside 0 to 255 to uint8_t is
        // undefined.
        return static_cast<uint8_t>(std::clamp(static_cast<float>(v) * f, 0.0f, 255.0f));
    };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

}  // namespace

SimWorld::SimWorld(const Scenario& scenario) : scenario_(scenario), shading_(scenario.lighting) {
    // Surfaces come first because the candidates are scattered over them.
    buildSurfaces();
    buildFeatureCandidates();
}

void SimWorld::buildSurfaces() {
    for (size_t i = 0; i < scenario_.planes.size(); ++i) {
        const Scenario::Plane& p = scenario_.planes[i];
        Surface s;
        s.kind = Surface::Kind::Plane;
        s.index = static_cast<int>(i);
        s.center = p.center;
        s.normal = p.normal;
        planeAxes(p.normal, s.right, s.up);
        s.halfSize = {p.size.x / 2.0f, p.size.y / 2.0f};
        s.color = p.color;
        surfaces_.push_back(s);
    }

    const Scenario::Rack& rack = scenario_.rack;
    if (rack.present) {
        const Vector3 n = rack.frontNormal;
        const Vector3 up = Vector3::up();
        const Vector3 right = Vector3::Cross(up, -n).normalized();
        // The frame stands on the floor and ends 5 cm above the top unit. With a base of 0.1, 42
        // units and a unit height of 0.045 it is 2.04 m high, and its centre lies at half of that.
        const float height = rack.baseHeight + rack.units * rack.unitHeight + 0.05f;
        Surface frame;
        frame.kind = Surface::Kind::Rack;
        // Set back along the normal so that the devices' fronts are nearer to a camera before the
        // rack and win the depth test.
        frame.center = rack.position + up * (height / 2.0f) - n * kRackDepth;
        frame.right = right;
        frame.up = up;
        frame.normal = n;
        frame.halfSize = {rack.width / 2.0f + 0.02f, height / 2.0f};
        frame.color = rack.color;
        surfaces_.push_back(frame);

        for (const Scenario::Device& layout : rack.devices) {
            Device d;
            d.layout = layout;
            d.right = right;
            d.up = up;
            d.normal = n;
            // Units count from 1 at the bottom, and a device fills upwards from its own. Unit 3, 2
            // units high, with a base of 0.1 and a unit height of 0.045: (2 + 1) * 0.045 + 0.1 =
            // 0.235 m, the middle of 0.19 to 0.28.
            const float centreHeight =
                rack.baseHeight +
                (static_cast<float>(layout.unit - 1) + layout.heightUnits / 2.0f) * rack.unitHeight;
            d.faceCenter = rack.position + up * centreHeight;
            d.patternCenter =
                d.faceCenter + right * layout.patternOffset.x + up * layout.patternOffset.y;
            Surface s;
            s.kind = Surface::Kind::Device;
            // Taken before the device is pushed below, so the size is the index the device is
            // about to get; Render uses it to find the device again.
            s.index = static_cast<int>(devices_.size());
            s.center = d.faceCenter;
            s.right = right;
            s.up = up;
            s.normal = n;
            // A hair's gap between neighbours.
            s.halfSize = {rack.width / 2.0f, layout.heightUnits * rack.unitHeight / 2.0f - 0.0008f};
            s.color = layout.color;
            surfaces_.push_back(s);
            devices_.push_back(std::move(d));
        }
    }

    buildAccessPoint();
    buildDistractors();
}

namespace {

// The axes of a surface with this normal, turned about it by `degrees`.
void turnedAxes(Vector3 n, float degrees, Vector3& right, Vector3& up) {
    // Positive degrees turn right towards up, which is counterclockwise for someone facing the
    // surface.
    planeAxes(n, right, up);
    if (degrees == 0.0f) return;
    const float t = degrees * 3.14159265358979f / 180.0f;
    // Both old axes are needed for both new ones, so they are copied before right is overwritten.
    const Vector3 r = right, u = up;
    right = r * std::cos(t) + u * std::sin(t);
    up = u * std::cos(t) - r * std::sin(t);
}

// defaultsOf fills this by position. The three bools in a row would swap meaning without a compile
// error if the fields were reordered.
struct DistractorDefaults {
    engine::Vector2 size;
    engine::Color32 color;
    SurfaceLook::Pattern pattern;
    bool disc;
    bool glossy;
    bool emissive;
};

DistractorDefaults defaultsOf(Scenario::Distractor::Kind kind) {
    using K = Scenario::Distractor::Kind;
    using P = SurfaceLook::Pattern;
    switch (kind) {
        case K::Whiteboard:
            return {{1.2f, 0.9f}, {240, 242, 240, 255}, P::Whiteboard, false, true, false};
        case K::Paper:
            return {{0.21f, 0.297f}, {238, 238, 232, 255}, P::Paper, false, false, false};
        case K::CeilingLightRound:
            return {{0.3f, 0.3f}, {255, 255, 250, 255}, P::CeilingLightRound, true, true, true};
        case K::CeilingLightSquare:
            return {{0.6f, 0.6f}, {252, 252, 248, 255}, P::CeilingLightSquare, false, true, true};
        case K::SmokeDetector:
            return {{0.11f, 0.11f}, {236, 236, 230, 255}, P::SmokeDetector, true, true, false};
        case K::CableTray:
            return {{2.0f, 0.1f}, {232, 232, 228, 255}, P::CableTray, false, false, false};
        case K::Poster:
            return {{0.6f, 0.8f}, {245, 245, 245, 255}, P::Poster, false, true, false};
    }
    // Reached by a kind without a case above: a plain grey-white square of 20 cm.
    return {{0.2f, 0.2f}, {240, 240, 240, 255}, P::Flat, false, false, false};
}

}  // namespace

void SimWorld::buildAccessPoint() {
    const Scenario::AccessPoint& ap = scenario_.accessPoint;
    if (!ap.present) return;
    const bool disc = ap.shape == Scenario::AccessPoint::Shape::Disc;
    Surface s;
    s.kind = Surface::Kind::AccessPoint;
    s.center = ap.position;
    s.normal = ap.normal;
    turnedAxes(s.normal, ap.rotationDegrees, s.right, s.up);
    // For a disc both halves are the radius; otherwise the diameter serves as the side of a
    // square.
    s.halfSize = {ap.diameter / 2.0f, ap.diameter / 2.0f};
    s.disc = disc;
    s.color = ap.color;
    s.look.pattern = SurfaceLook::Pattern::AccessPoint;
    s.look.cornerRadius = disc ? 0.0f : ap.cornerRadius;
    s.look.glossy = true;
    s.look.ledOn = ap.ledOn;
    s.look.accent = ap.ledColor;
    s.look.logo = ap.logo;
    surfaces_.push_back(s);

    if (ap.mountMargin > 0.0f) {
        // The plate sits between the access point and what it is mounted on.
        Surface m = s;
        // The copy brings the axes, normal and disc flag along, so the plate is turned exactly
        // like the access point.
        m.kind = Surface::Kind::Mount;
        m.center = ap.position - ap.normal * 0.004f;
        m.halfSize = {s.halfSize.x + ap.mountMargin, s.halfSize.y + ap.mountMargin};
        m.color = ap.mountColor;
        // A fresh look drops the light, logo and gloss copied from the access point.
        m.look = SurfaceLook{};
        m.look.pattern = SurfaceLook::Pattern::Mount;
        // Adding the margin to the radius keeps the visible rim equally wide round the corners:
        // 0.02 with a margin of 0.01 becomes 0.03.
        m.look.cornerRadius = disc ? 0.0f : ap.cornerRadius + ap.mountMargin;
        surfaces_.push_back(m);
    }
}

void SimWorld::buildDistractors() {
    for (size_t i = 0; i < scenario_.distractors.size(); ++i) {
        const Scenario::Distractor& d = scenario_.distractors[i];
        const DistractorDefaults def = defaultsOf(d.kind);
        Surface s;
        s.kind = Surface::Kind::Distractor;
        s.index = static_cast<int>(i);
        s.center = d.position;
        s.normal = d.normal;
        turnedAxes(s.normal, d.rotationDegrees, s.right, s.up);
        // A size counts only when both sides are positive; 0.5 x 0 takes the default for both.
        const engine::Vector2 size = d.size.x > 0.0f && d.size.y > 0.0f ? d.size : def.size;
        s.halfSize = {size.x / 2.0f, size.y / 2.0f};
        s.disc = def.disc;
        // Zero alpha stands for a colour that was not given.
        s.color = d.color.a == 0 ? def.color : d.color;
        s.look.pattern = def.pattern;
        s.look.glossy = def.glossy;
        s.look.emissive = def.emissive;
        s.look.variant = d.variant;
        surfaces_.push_back(s);
    }
}

void SimWorld::buildFeatureCandidates() {
    // Local and seeded from the scenario alone, so a scenario gives the same points in the same
    // order. Draws follow surfaces_, and kinds without points draw nothing, so adding a distractor
    // leaves the points where they were.
    std::mt19937 gen(scenario_.seed ^ 0x9e3779b9u);
    for (const Surface& s : surfaces_) {
        int count = 0;
        // Stays -1 for device points, which therefore do not help any plane to be detected.
        int plane = -1;
        if (s.kind == Surface::Kind::Plane) {
            const Scenario::Plane& p = scenario_.planes[static_cast<size_t>(s.index)];
            const float area = p.size.x * p.size.y;
            // The cap is applied while still a float, so a huge density cannot overflow the int. A
            // density of 50 on 3 x 4 m gives 600 points; 1000 on 10 x 10 m is cut to 4000.
            // Fractions are dropped.
            count = static_cast<int>(std::min<float>(p.featureDensity * area, kMaxPointsPerPlane));
            plane = s.index;
        } else if (s.kind == Surface::Kind::Device) {
            count = scenario_.featurePoints.pointsPerDevice;
        }
        for (int i = 0; i < count; ++i) {
            // Maps 0..1 to -0.98..0.98 of the half size, which keeps points off the very edge; a
            // draw of 0.75 lands at 0.49. a is drawn before b in its own statement to fix the
            // order.
            const float a = (unit(gen) * 2.0f - 1.0f) * 0.98f * s.halfSize.x;
            const float b = (unit(gen) * 2.0f - 1.0f) * 0.98f * s.halfSize.y;
            candidates_.push_back(
                FeatureCandidate{s.center + s.right * a + s.up * b, s.normal, plane});
        }
    }
}

int SimWorld::FindDevice(std::string_view mac) const {
    for (size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i].layout.mac == mac) return static_cast<int>(i);
    return -1;
}

void SimWorld::SetPairing(const std::map<std::string, int>& trackerByMac) {
    for (Device& d : devices_) {
        const auto it = trackerByMac.find(d.layout.mac);
        // The map replaces the whole pairing: a device it does not name loses the pattern it had.
        d.pairedPattern = it == trackerByMac.end() ? std::nullopt : std::optional<int>(it->second);
    }
}

std::optional<int> SimWorld::ShownPattern(size_t index) const {
    if (index >= devices_.size() || !trackersShown_) return std::nullopt;
    const Device& d = devices_[index];
    if (!d.layout.showsPattern) return std::nullopt;
    // A pattern fixed in the layout wins over the paired one. With neither, the result is empty
    // and Render draws the display as off.
    return d.layout.pattern ? d.layout.pattern : d.pairedPattern;
}

const std::shared_ptr<engine::Texture2D>& SimWorld::PatternTexture(int number) {
    auto& texture = patterns_[number];
    if (!texture) texture = VazizuvIR::PatternGenerator::GeneratePattern(number);
    return texture;
}

uint64_t SimWorld::PatternHash(int number) {
    // Image tracking asks for the hash of each shown pattern on every update, so the pixels are
    // hashed once per number.
    const auto it = patternHashes_.find(number);
    if (it != patternHashes_.end()) return it->second;
    const uint64_t hash = PatternTexture(number)->ContentHash();
    patternHashes_.emplace(number, hash);
    return hash;
}

const std::vector<SimWorld::MipLevel>& SimWorld::patternMips(int number) {
    auto& chain = mips_[number];
    // An empty chain means not built yet, since a finished one has at least the full-size level.
    if (!chain.empty()) return chain;
    const engine::Texture2D& texture = *PatternTexture(number);
    MipLevel level;
    level.width = texture.width();
    level.height = texture.height();
    level.rgb.reserve(static_cast<size_t>(level.width) * static_cast<size_t>(level.height) * 3);
    for (const engine::Color32& c : texture.GetPixels32()) {
        level.rgb.push_back(c.r);
        level.rgb.push_back(c.g);
        level.rgb.push_back(c.b);
    }
    chain.push_back(std::move(level));
    // Halves, rounding down, until both sides are 1: 200 x 200 goes on to 100, 50, 25, 12, 6, 3
    // and 1, eight levels in all.
    while (chain.back().width > 1 || chain.back().height > 1) {
        // Refers into chain, so it must not be used after the push_back below, which may move the
        // levels.
        const MipLevel& up = chain.back();
        MipLevel down;
        down.width = std::max(1, up.width / 2);
        down.height = std::max(1, up.height / 2);
        down.rgb.assign(static_cast<size_t>(down.width) * static_cast<size_t>(down.height) * 3,
                        0.0f);
        for (int y = 0; y < down.height; ++y)
            for (int x = 0; x < down.width; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    float sum = 0.0f;
                    for (int k = 0; k < 4; ++k) {
                        // The clamp matters once a side is down to 1: the second column or row
                        // does not exist and the first is averaged in twice.
                        const int sx = std::min(up.width - 1, x * 2 + (k & 1));
                        const int sy = std::min(up.height - 1, y * 2 + (k >> 1));
                        sum += up.rgb[(static_cast<size_t>(sy) * static_cast<size_t>(up.width) +
                                       static_cast<size_t>(sx)) *
                                          3 +
                                      static_cast<size_t>(ch)];
                    }
                    down.rgb[(static_cast<size_t>(y) * static_cast<size_t>(down.width) +
                              static_cast<size_t>(x)) *
                                 3 +
                             static_cast<size_t>(ch)] = sum * 0.25f;
                }
        chain.push_back(std::move(down));
    }
    return chain;
}

namespace {

// Bilinear sample of a mip level at texel coordinates (u, v) of level 0 (texel centres at
// half-integers), clamped at the edges.
void bilinear(const std::vector<float>& rgb, int w, int h, float u, float v, float* out) {
    // Shifts to a grid where whole numbers are texel centres. u = 2.0 becomes 1.5, halfway between
    // texels 1 and 2, so fx is 0.5.
    const float x = u - 0.5f, y = v - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // At the border both neighbours become the same texel: u = 0.2 gives x0 = -1, and xa and xb
    // are both 0.
    const int xa = std::clamp(x0, 0, w - 1), xb = std::clamp(x0 + 1, 0, w - 1);
    const int ya = std::clamp(y0, 0, h - 1), yb = std::clamp(y0 + 1, 0, h - 1);
    const auto at = [&](int px, int py) {
        return &rgb[(static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) *
                    3];
    };
    const float *a = at(xa, ya), *b = at(xb, ya), *c = at(xa, yb), *d = at(xb, yb);
    for (int ch = 0; ch < 3; ++ch) {
        const float top = a[ch] + (b[ch] - a[ch]) * fx;
        const float bottom = c[ch] + (d[ch] - c[ch]) * fx;
        out[ch] = top + (bottom - top) * fy;
    }
}

}  // namespace

float SimWorld::DepthAt(int col, int row) const {
    if (col < 0 || row < 0 || depth_.empty()) return std::numeric_limits<float>::infinity();
    const size_t i =
        static_cast<size_t>(row) * static_cast<size_t>(depthWidth_) + static_cast<size_t>(col);
    // The column needs its own test, because one past the right edge would read the next row: in a
    // picture 640 wide, column 640 of row 0 is index 640, the start of row 1. The size test
    // catches rows past the bottom.
    return col < depthWidth_ && i < depth_.size() ? depth_[i]
                                                  : std::numeric_limits<float>::infinity();
}

engine::Pose SimWorld::PatternPose(size_t index) const {
    // at() throws on a bad index, unlike ShownPattern, which answers with nothing.
    const Device& d = devices_.at(index);
    // The pose's up is the pattern's normal and its forward the pattern's top, so a pattern on a
    // wall has its pose lying on its back.
    return {d.patternCenter, engine::Quaternion::LookRotation(d.up, d.normal)};
}

CameraPath SimWorld::BuildCameraPath() const {
    std::vector<CameraPath::Key> keys;
    for (const Scenario::CameraKey& k : scenario_.path) {
        CameraPath::Key key;
        key.time = k.time;
        // An aimed key ignores its own position and angles: the camera stands aimDistance in front
        // of the pattern, looking straight back at it.
        if (!k.aimDevice.empty()) {
            const int index = FindDevice(k.aimDevice);
            if (index < 0) continue;  // the scenario checked this
            const Device& d = devices_[static_cast<size_t>(index)];
            key.pose.position = d.patternCenter + d.normal * k.aimDistance;
            key.pose.rotation = engine::Quaternion::LookRotation(-d.normal, Vector3::up());
        } else {
            key.pose.position = k.position.value_or(Vector3::zero());
            key.pose.rotation =
                k.lookAt
                    ? engine::Quaternion::LookRotation(*k.lookAt - key.pose.position, Vector3::up())
                    : engine::Quaternion::Euler(k.eulerDegrees.value_or(Vector3::zero()));
        }
        keys.push_back(key);
    }
    return CameraPath(std::move(keys));
}

engine::CameraProjection SimWorld::Projection(const engine::Pose& pose, int width,
                                              int height) const {
    engine::CameraProjection p;
    p.fieldOfView = scenario_.camera.fieldOfView;
    // The same near distance as in Render, so what projects here and what gets drawn agree on
    // where the view begins.
    p.nearClipPlane = kNear;
    p.farClipPlane = 1000.0f;
    p.pixelWidth = width;
    p.pixelHeight = height;
    p.pose = pose;
    return p;
}

void SimWorld::ImageSize(const Scenario& scenario, int& width, int& height) {
    // The image size is used only when both sides are given; otherwise the screen's shape decides.
    if (scenario.camera.imageWidth > 0 && scenario.camera.imageHeight > 0) {
        width = scenario.camera.imageWidth;
        height = scenario.camera.imageHeight;
        return;
    }
    // A phone camera's 720 lines. A picture is drawn only when somebody takes it (the module's
    // access-point detector, the vision tracker, a record), so a visit that reads none pays
    // nothing for them.
    const int shortSide = 720;
    // At least 1, so the divisions below cannot be by zero.
    const int sw = std::max(1, scenario.screen.width), sh = std::max(1, scenario.screen.height);
    if (sw <= sh) {
        width = shortSide;
        // Computed in double and rounded to the nearest line: a 1080 x 1920 screen gives 720 x
        // 1280, and 1170 x 2532 gives 720 x 1558.
        height =
            std::max(1, static_cast<int>(std::lround(static_cast<double>(shortSide) * sh / sw)));
    } else {
        height = shortSide;
        width =
            std::max(1, static_cast<int>(std::lround(static_cast<double>(shortSide) * sw / sh)));
    }
}

void SimWorld::Render(const engine::Pose& pose, int width, int height,
                      std::vector<engine::Color32>& pixels) {
    width = std::max(1, width);
    height = std::max(1, height);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    pixels.assign(count, scenario_.camera.background);
    // Infinity marks pixels no surface has reached, so the first one there wins and DepthAt
    // reports the background as endlessly far.
    depth_.assign(count, std::numeric_limits<float>::infinity());
    depthWidth_ = width;

    const engine::Quaternion toCamera = engine::Quaternion::Inverse(pose.rotation);
    const float tanHalf =
        std::tan(scenario_.camera.fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // Camera-space ray of pixel (col, row) at depth 1: (x0 + col * dx, y0 - row * dy, 1); row 0
    // is the top of the picture.
    const float dx = 2.0f * tanHalf * aspect / static_cast<float>(width);
    const float dy = 2.0f * tanHalf / static_cast<float>(height);
    // The half step aims each ray through the middle of its pixel instead of its corner.
    const float x0 = -tanHalf * aspect + 0.5f * dx;
    const float y0 = tanHalf - 0.5f * dy;

    for (const Surface& s : surfaces_) {
        // Everything in camera space: the camera at the origin looking along +Z.
        const Vector3 c = toCamera * (s.center - pose.position);
        const Vector3 n = toCamera * s.normal;
        // Points p of the surface's plane satisfy n . p = nc. With the camera at the origin, nc is
        // negative exactly when the normal points to the camera's side.
        const float nc = Vector3::Dot(n, c);
        if (nc >= 0.0f) continue;  // seen from behind
        const Vector3 r = toCamera * s.right;
        const Vector3 u = toCamera * s.up;

        // The pixels it may cover: the box of its outline clipped to the space in front of the
        // camera.
        Vector3 outline[8];
        // Each of the four edges adds at most its start corner and one crossing, so eight slots
        // are enough.
        int points = 0;
        const Vector3 corners[4] = {
            c - r * s.halfSize.x - u * s.halfSize.y, c + r * s.halfSize.x - u * s.halfSize.y,
            c + r * s.halfSize.x + u * s.halfSize.y, c - r * s.halfSize.x + u * s.halfSize.y};
        for (int k = 0; k < 4; ++k) {
            const Vector3 a = corners[k], b = corners[(k + 1) % 4];
            const bool aIn = a.z > kNear, bIn = b.z > kNear;
            if (aIn) outline[points++] = a;
            // The ends lie on opposite sides of the near plane, so b.z - a.z is not zero. From z =
            // 0.51 to -0.49 the share is -0.5 / -1 = 0.5.
            if (aIn != bIn)
                outline[points++] = Vector3::LerpUnclamped(a, b, (kNear - a.z) / (b.z - a.z));
        }
        if (points == 0) continue;
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
        for (int k = 0; k < points; ++k) {
            // Rounding can put a crossing slightly short of the near plane; the floor keeps the
            // divisor positive.
            const float z = std::max(outline[k].z, kNear);
            const float px = (outline[k].x / z - x0) / dx;
            const float py = (y0 - outline[k].y / z) / dy;
            minX = std::min(minX, px);
            maxX = std::max(maxX, px);
            minY = std::min(minY, py);
            maxY = std::max(maxY, py);
        }
        if (maxX < -1.0f || maxY < -1.0f || minX > width || minY > height) continue;
        // One extra pixel on each side absorbs rounding. The box only limits the work, as each
        // pixel is tested exactly below.
        const int cx0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
        const int cx1 = std::min(width - 1, static_cast<int>(std::ceil(maxX)) + 1);
        const int cy0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
        const int cy1 = std::min(height - 1, static_cast<int>(std::ceil(maxY)) + 1);

        const Device* device =
            s.kind == Surface::Kind::Device ? &devices_[static_cast<size_t>(s.index)] : nullptr;
        const std::vector<MipLevel>* pattern = nullptr;
        if (device) {
            // Looked up once per surface, not per pixel. A null pattern stands for a display that
            // is off.
            if (const auto number = ShownPattern(static_cast<size_t>(s.index)))
                pattern = &patternMips(*number);
        }
        const float patternHalf = device ? device->layout.patternWidth / 2.0f : 0.0f;
        const engine::Vector2 patternAt = device ? device->layout.patternOffset : engine::Vector2{};
        const engine::Color32 dark = shade(s.color, 0.92f);
        // The centre's coordinates along the surface's axes, subtracted below to measure a and b
        // from the centre.
        const float rc = Vector3::Dot(r, c), uc = Vector3::Dot(u, c);

        for (int row = cy0; row <= cy1; ++row) {
            const size_t base = static_cast<size_t>(row) * static_cast<size_t>(width);
            const float y = y0 - static_cast<float>(row) * dy;
            const float x = x0 + static_cast<float>(cx0) * dx;
            // n . d, r . d and u . d at the row's first pixel; each moves linearly along the row.
            float nd = n.x * x + n.y * y + n.z;
            float rd = r.x * x + r.y * y + r.z;
            float ud = u.x * x + u.y * y + u.z;
            const float ndStep = n.x * dx, rdStep = r.x * dx, udStep = u.x * dx;
            for (int col = cx0; col <= cx1; ++col, nd += ndStep, rd += rdStep, ud += udStep) {
                // Skips rays that run along the surface or meet its back, so the division below
                // has a clearly negative divisor and t comes out positive.
                if (nd >= -1e-6f) continue;
                const float t = nc / nd;  // the depth along the camera's forward axis
                const size_t i = base + static_cast<size_t>(col);
                // On equal depth the surface earlier in surfaces_ keeps the pixel.
                if (t <= kNear || t >= depth_[i]) continue;
                const float a = t * rd - rc, b = t * ud - uc;
                if (!SurfaceShading::Covers(s.disc, s.look.cornerRadius, s.halfSize, a, b))
                    continue;
                // Written only after the cover test, so the cut-off corners of a disc or rounded
                // surface still show what lies behind.
                depth_[i] = t;
                engine::Color32 out = s.color;
                if (s.kind == Surface::Kind::Plane) {
                    // Tiles of half a metre. a = 0.7 and b = -0.2 give 1 + -1 = 0, light; a = 0.2
                    // gives 0 + -1 = -1, odd and so dark. Flooring, not truncating, keeps the
                    // tiles next to zero at normal size.
                    const int tile = static_cast<int>(std::floor(a * 2.0f)) +
                                     static_cast<int>(std::floor(b * 2.0f));
                    if (tile & 1) out = dark;
                } else if (device) {
                    const float pa = a - patternAt.x, pb = b - patternAt.y;
                    if (std::fabs(pa) <= patternHalf && std::fabs(pb) <= patternHalf) {
                        if (pattern) {
                            // Texture rows count from the bottom; the pattern's top is up.
                            const MipLevel& base0 = pattern->front();
                            const float tw = static_cast<float>(base0.width);
                            const float th = static_cast<float>(base0.height);
                            // Maps -patternHalf..patternHalf to 0..tw: with a half width of 0.03
                            // and 200 texels, pa = 0.015 gives 0.75 * 200 = 150.
                            const float u = (pa / (2.0f * patternHalf) + 0.5f) * tw;
                            const float v = (pb / (2.0f * patternHalf) + 0.5f) * th;
                            // The pixel's footprint on the pattern, in texels: its size at this
                            // depth, stretched by the viewing angle (the geometric mean of the
                            // two directions' stretches).
                            const float px = x0 + static_cast<float>(col) * dx;
                            const float dlen = std::sqrt(px * px + y * y + 1.0f);
                            // The floor limits the stretch at grazing angles to about 4.5, so an
                            // edge-on pattern does not blur away completely.
                            const float cosine = std::max(0.05f, -nd / dlen);
                            // t * dlen is the distance to the point, times dx the pixel's width
                            // there in metres, and the last factor is texels per metre. At 1 m
                            // with dx = 0.0016 and 200 texels over 0.06 m this is 5.3 texels.
                            const float texels =
                                t * dlen * dx / std::sqrt(cosine) * tw / (2.0f * patternHalf);
                            // 5.3 texels give a level of about 2.4, a blend of levels 2 and 3. A
                            // footprint under one texel stays at level 0, and the inner max keeps
                            // the logarithm finite.
                            const float lod = std::clamp(std::log2(std::max(texels, 1e-6f)), 0.0f,
                                                         static_cast<float>(pattern->size() - 1));
                            const int l0 = static_cast<int>(lod);
                            const int l1 = std::min(l0 + 1, static_cast<int>(pattern->size()) - 1);
                            const float f = lod - static_cast<float>(l0);
                            float c0[3], c1[3] = {0.0f, 0.0f, 0.0f};
                            const MipLevel& m0 = (*pattern)[static_cast<size_t>(l0)];
                            // Converts level 0 coordinates to this level's own: at 50 of 200
                            // texels the scale is 0.25, and 150 becomes 37.5.
                            const float s0 = static_cast<float>(m0.width) / tw;
                            bilinear(m0.rgb, m0.width, m0.height, u * s0, v * s0, c0);
                            if (f > 0.0f && l1 != l0) {
                                const MipLevel& m1 = (*pattern)[static_cast<size_t>(l1)];
                                const float s1 = static_cast<float>(m1.width) / tw;
                                bilinear(m1.rgb, m1.width, m1.height, u * s1, v * s1, c1);
                            } else {
                                // With both colours equal the blend below returns c0 unchanged, so
                                // it needs no case of its own.
                                std::copy(c0, c0 + 3, c1);
                            }
                            auto mixed = [&](int ch) {
                                // Adding 0.5 before the cast rounds instead of cutting off: 127.6
                                // becomes 128.
                                return static_cast<uint8_t>(std::clamp(
                                    c0[ch] + (c1[ch] - c0[ch]) * f + 0.5f, 0.0f, 255.0f));
                            };
                            out = engine::Color32{mixed(0), mixed(1), mixed(2), 255};
                        } else {
                            out = engine::Color32{8, 8, 10, 255};  // display off
                        }
                    }
                }
                // Shading gets the hit point in world space, rebuilt from a and b, because the
                // normal and the camera position passed with it are in world space too.
                pixels[i] =
                    shading_.Shade(s.look, out, s.halfSize, a, b, s.center + s.right * a + s.up * b,
                                   s.normal, pose.position);
            }
        }
    }
}

}  // namespace Halvorn::Sim
