/*
 * Builds a random room scene from a seed, with a camera looking at an access point or a
 * distractor, and works out where the access point lands in the picture. Draw fills the sample in
 * order: screen and lens, room and light, distractors, access point, camera, and last the boxes,
 * which need everything before them. Render then turns a finished sample into pixels. All random
 * values come from one generator in sequence, so adding, removing or moving a draw changes
 * everything drawn after it for the same seed.
 */
#include "sim/DetectorRoom.hpp"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/Quaternion.hpp"
#include "sim/SimWorld.hpp"

namespace Halvorn::Sim {

namespace {

using engine::Color32;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

constexpr float kPi = 3.14159265358979f;

// Turns raw generator bits into values with its own arithmetic, because the standard library's
// distributions may give different results on different platforms for the same seed.
class Dice {
  public:
    explicit Dice(uint32_t seed) : gen_(seed) {}
    float Uniform(float lo, float hi) {
        // The top 24 bits make u run from 0 up to but not including 1.
        const float u = static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f);
        return lo + (hi - lo) * u;
    }
    // hi must not be below lo. Int(1, 4) gives 1 plus a remainder of 0 to 3.
    int Int(int lo, int hi) {  // inclusive
        return lo + static_cast<int>(gen_() % static_cast<uint32_t>(hi - lo + 1));
    }
    // Since the drawn value stays below 1, a p of 1 always succeeds and a p of 0 never does. Both
    // still use up a draw.
    bool Chance(float p) { return Uniform(0.0f, 1.0f) < p; }
    uint32_t Bits() { return gen_(); }
    uint8_t Byte(int lo, int hi) { return static_cast<uint8_t>(Int(lo, hi)); }
    // The channels share one brightness and each moves by its own offset of up to `tint`: 250 with
    // an offset of 6 would be 256 and clamps to 255. A tint of 0 still takes three draws for the
    // offsets.
    Color32 Grey(int lo, int hi, int tint = 0) {
        const int v = Int(lo, hi);
        auto c = [&](int d) { return static_cast<uint8_t>(std::clamp(v + d, 0, 255)); };
        return {c(Int(-tint, tint)), c(Int(-tint, tint)), c(Int(-tint, tint)), 255};
    }

  private:
    std::mt19937 gen_;
};

// Sizes in metres. The origin is the middle of the floor: x and z run from minus half to plus
// half, y from 0 to the height.
struct Room {
    float width, height, depth;
};

// A random point on a plane of the room and that plane's inward normal. `where`: 0 ceiling,
// 1..4 a wall.
void spotOnRoom(Dice& dice, const Room& room, int where, float margin, float minY, float maxY,
                Vector3& position, Vector3& normal) {
    // `margin` keeps the point off the plane's side edges only. On walls the height comes from
    // minY and maxY, which the ceiling ignores.
    const float hw = room.width / 2.0f, hd = room.depth / 2.0f;
    switch (where) {
        case 0:
            position = {dice.Uniform(-hw + margin, hw - margin), room.height,
                        dice.Uniform(-hd + margin, hd - margin)};
            normal = Vector3::down();
            return;
        case 1:
            position = {dice.Uniform(-hw + margin, hw - margin), dice.Uniform(minY, maxY), hd};
            normal = Vector3::back();
            return;
        case 2:
            position = {dice.Uniform(-hw + margin, hw - margin), dice.Uniform(minY, maxY), -hd};
            normal = Vector3::forward();
            return;
        case 3:
            position = {-hw, dice.Uniform(minY, maxY), dice.Uniform(-hd + margin, hd - margin)};
            normal = Vector3::right();
            return;
        default:
            position = {hw, dice.Uniform(minY, maxY), dice.Uniform(-hd + margin, hd - margin)};
            normal = Vector3::left();
            return;
    }
}

// The margin applies to walls and ceiling; the floor has its own fixed clearance of 0.25.
bool inside(const Room& room, Vector3 p, float margin) {
    return std::fabs(p.x) < room.width / 2.0f - margin &&
           std::fabs(p.z) < room.depth / 2.0f - margin && p.y > 0.25f && p.y < room.height - margin;
}

// Any unit vector perpendicular to n.
Vector3 perpendicular(Vector3 n) {
    // The helper axis must not be nearly parallel to n, or the cross product would shrink towards
    // zero and have no usable direction.
    const Vector3 other = std::fabs(n.y) < 0.9f ? Vector3::up() : Vector3::right();
    return Vector3::Cross(n, other).normalized();
}

// Each kind starts from ceiling defaults, and its case overrides the surface, height range and
// size. Positions are drawn independently, so distractors may overlap.
void addDistractors(Dice& dice, const Room& room, int count,
                    const std::vector<Scenario::Distractor::Kind>& kinds, Scenario& s) {
    using K = Scenario::Distractor::Kind;
    for (int i = 0; i < count; ++i) {
        Scenario::Distractor d;
        // An empty `kinds` means any kind. The bound of 6 goes with the seven kinds in the switch
        // and has to change along with them.
        d.kind = kinds.empty()
                     ? static_cast<K>(dice.Int(0, 6))
                     : kinds[static_cast<size_t>(dice.Int(0, static_cast<int>(kinds.size()) - 1))];
        d.variant = dice.Bits();
        int where = 0;
        float minY = 0.6f, maxY = room.height - 0.4f, margin = 0.5f;
        switch (d.kind) {
            case K::Whiteboard:
                where = dice.Int(1, 4);
                minY = 1.1f, maxY = 1.7f, margin = 0.8f;
                d.size = {dice.Uniform(0.8f, 2.0f), dice.Uniform(0.6f, 1.2f)};
                break;
            case K::Paper:
                where = dice.Int(1, 4);
                minY = 0.8f, maxY = 2.0f;
                d.size = dice.Chance(0.5f) ? Vector2{0.21f, 0.297f} : Vector2{0.297f, 0.21f};
                d.rotationDegrees = dice.Uniform(-15.0f, 15.0f);
                break;
            case K::CeilingLightRound: {
                const float dia = dice.Uniform(0.15f, 0.45f);
                d.size = {dia, dia};
                break;
            }
            case K::CeilingLightSquare: {
                const float side = dice.Chance(0.5f) ? 0.6f : dice.Uniform(0.25f, 0.6f);
                // Some panels are twice as long as wide, for example 0.6 by 1.2.
                d.size = {side, dice.Chance(0.3f) ? side * 2.0f : side};
                d.rotationDegrees = dice.Chance(0.5f) ? 0.0f : 90.0f;
                break;
            }
            case K::SmokeDetector: {
                const float dia = dice.Uniform(0.08f, 0.16f);
                d.size = {dia, dia};
                // One in five goes on a wall, close under the ceiling: between 2.0 and 2.25 in a
                // room 2.4 high.
                if (dice.Chance(0.2f))
                    where = dice.Int(1, 4), minY = room.height - 0.4f, maxY = room.height - 0.15f;
                break;
            }
            case K::CableTray:
                if (dice.Chance(0.4f))
                    where = dice.Int(1, 4), minY = room.height - 0.5f, maxY = room.height - 0.2f;
                d.size = {dice.Uniform(1.0f, 3.0f), dice.Uniform(0.08f, 0.3f)};
                d.rotationDegrees = dice.Chance(0.5f) ? 0.0f : 90.0f;
                // Quarter turns are for the ceiling; a tray on a wall keeps rotation zero.
                if (where != 0) d.rotationDegrees = 0.0f;
                break;
            case K::Poster:
                where = dice.Int(1, 4);
                minY = 1.2f, maxY = 1.9f;
                d.size = {dice.Uniform(0.4f, 0.9f), dice.Uniform(0.5f, 1.1f)};
                break;
        }
        if (dice.Chance(0.3f)) d.color = dice.Grey(215, 255, 6);  // off-white
        spotOnRoom(dice, room, where, margin, minY, maxY, d.position, d.normal);
        // Lifts each distractor off its surface, 3 mm for the first and 2 mm more for every next
        // one, so no two on the same surface share a plane and compete for depth where they
        // overlap.
        d.position += d.normal * (0.003f + 0.002f * static_cast<float>(i));
        s.distractors.push_back(d);
    }
}

}  // namespace

// At least one of left and top is 0. A 1080 by 2340 picture gives side 1080, left 0 and top 630.
void DetectorRoom::CentreSquare(int width, int height, float& left, float& top, float& side) {
    side = static_cast<float>(std::min(width, height));
    left = (static_cast<float>(width) - side) / 2.0f;
    top = (static_cast<float>(height) - side) / 2.0f;
}

// Walks 48 points of the outline through the camera's perspective and keeps their extremes as
// left, top, right and bottom in pixels. The box may reach beyond the picture, and things standing
// in front are not considered. On false, `box` is left unwritten.
bool DetectorRoom::ProjectAccessPoint(const Scenario& scenario, const engine::Pose& camera,
                                      int width, int height, float box[4]) {
    const Scenario::AccessPoint& ap = scenario.accessPoint;
    if (!ap.present) return false;
    Vector3 right, up;
    {
        // The same axes SimWorld gives the access point (the outline is symmetric enough that
        // its turn only matters for squares).
        const Vector3 n = ap.normal;
        // On a wall, up is the world's up with its part along the normal removed. On a ceiling the
        // normal is nearly vertical and that would leave almost nothing, so the other branch
        // starts from the world's right.
        if (std::fabs(n.y) < 0.9f) {
            up = (Vector3::up() - n * Vector3::Dot(n, Vector3::up())).normalized();
            right = Vector3::Cross(up, -n).normalized();
        } else {
            right = (Vector3::right() - n * Vector3::Dot(n, Vector3::right())).normalized();
            up = Vector3::Cross(right, n).normalized();
        }
        const float t = ap.rotationDegrees * kPi / 180.0f;
        // Copies are needed because `right` is overwritten before `up` is computed from the old
        // pair.
        const Vector3 r = right, u = up;
        right = r * std::cos(t) + u * std::sin(t);
        up = u * std::cos(t) - r * std::sin(t);
    }
    const float half = ap.diameter / 2.0f;
    const bool disc = ap.shape == Scenario::AccessPoint::Shape::Disc;
    // A disc has a corner as large as its half size, which makes `inner` below 0, so one formula
    // draws both shapes.
    const float corner = disc ? half : std::min(ap.cornerRadius, half);
    const Quaternion toCamera = Quaternion::Inverse(camera.rotation);
    // The field of view is vertical; the horizontal extent follows from it through the aspect
    // ratio.
    const float tanHalf = std::tan(scenario.camera.fieldOfView * 0.5f * kPi / 180.0f);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    constexpr int kSteps = 48;
    for (int k = 0; k < kSteps; ++k) {
        // The outline: a rounded square's corners are quarter circles (a disc is all corner).
        const float angle = 2.0f * kPi * static_cast<float>(k) / kSteps;
        const float ca = std::cos(angle), sa = std::sin(angle);
        const float inner = half - corner;
        // With half = 0.1 and corner = 0.03, angle 0 gives a = 0.07 + 0.03 = 0.1 and b = 0.07, the
        // point where the right side meets its upper corner.
        const float a = (ca >= 0 ? inner : -inner) + corner * ca;
        const float b = (sa >= 0 ? inner : -inner) + corner * sa;
        const Vector3 c = toCamera * (ap.position + right * a + up * b - camera.position);
        // One point behind the camera or within 1 cm of its plane rejects the whole box, since
        // dividing by such a depth gives huge or mirrored coordinates.
        if (c.z <= 0.01f) return false;
        // A point on the view axis lands at half the width, and c.x / c.z = tanHalf * aspect lands
        // on the right edge. The next line subtracts instead, because rows count down from the
        // top.
        const float px = (c.x / c.z / (2.0f * tanHalf * aspect) + 0.5f) * static_cast<float>(width);
        const float py = (0.5f - c.y / c.z / (2.0f * tanHalf)) * static_cast<float>(height);
        minX = std::min(minX, px), maxX = std::max(maxX, px);
        minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
    box[0] = minX, box[1] = minY, box[2] = maxX, box[3] = maxY;
    return true;
}

DetectorRoom::Sample DetectorRoom::Draw(uint32_t seed, const Options& options) {
    // Unsigned arithmetic wraps, so any seed is valid, and the odd multiplier keeps different
    // seeds different.
    Dice dice(seed * 2654435761u + 12345u);
    Sample out;
    Scenario& s = out.scenario;
    s.name = "detector_room";
    s.scene = "APRFARScene";
    s.seed = seed;
    out.landscape = dice.Chance(options.landscapeShare);
    s.screen.width = out.landscape ? 2340 : 1080;
    s.screen.height = out.landscape ? 1080 : 2340;
    s.screen.orientation = out.landscape ? engine::ScreenOrientation::LandscapeLeft
                                         : engine::ScreenOrientation::Portrait;
    // The phone's lens spans 54-66 degrees across the picture's long side, however the phone is
    // held: in landscape the (vertical) field of view is the narrower angle across the short side.
    const float longSideDegrees = dice.Uniform(54.0f, 66.0f);
    const int longSide = static_cast<int>(std::lround(options.shortSide * 2340.0 / 1080.0));
    // Tangents, not angles, scale with picture size. A long side of 60 degrees at 1080 by 2340
    // gives 0.577 * 1080 / 2340 = 0.266, so about 29.8 degrees across the short side; scaling the
    // angle itself would give 27.7.
    const float tanHalfShortSide = std::tan(longSideDegrees * 0.5f * kPi / 180.0f) *
                                   static_cast<float>(options.shortSide) /
                                   static_cast<float>(longSide);
    const float shortSideDegrees = 2.0f * std::atan(tanHalfShortSide) * 180.0f / kPi;
    s.camera.fieldOfView = out.landscape ? shortSideDegrees : longSideDegrees;
    out.width = out.landscape ? longSide : options.shortSide;
    out.height = out.landscape ? options.shortSide : longSide;
    s.camera.imageWidth = out.width;
    s.camera.imageHeight = out.height;
    s.camera.background = dice.Grey(10, 60, 5);

    // Braces evaluate their values from left to right, which fixes the order of the draws; the
    // arguments of a parenthesised call could be drawn in any order.
    Room room{dice.Uniform(3.0f, 9.0f), dice.Uniform(2.4f, 3.6f), dice.Uniform(3.0f, 10.0f)};
    // Ceilings are mostly light (the hard case), walls and floors anything.
    const Color32 ceiling = dice.Chance(0.7f) ? dice.Grey(185, 250, 6) : dice.Grey(90, 200, 14);
    const Color32 wall = dice.Chance(0.5f) ? dice.Grey(150, 245, 10) : dice.Grey(40, 200, 40);
    const Color32 floor = dice.Grey(30, 170, 30);
    auto plane = [&](const char* name, Vector3 c, Vector3 n, Vector2 size, Color32 col) {
        Scenario::Plane p;
        p.name = name;
        p.center = c;
        p.normal = n;
        p.size = size;
        p.color = col;
        s.planes.push_back(p);
    };
    const float w = room.width, h = room.height, d = room.depth;
    // The normals point into the room and agree with those spotOnRoom returns. The left and right
    // walls take the room's depth as their width.
    plane("floor", {0, 0, 0}, {0, 1, 0}, {w, d}, floor);
    plane("ceiling", {0, h, 0}, {0, -1, 0}, {w, d}, ceiling);
    plane("front wall", {0, h / 2, d / 2}, {0, 0, -1}, {w, h}, wall);
    plane("back wall", {0, h / 2, -d / 2}, {0, 0, 1}, {w, h}, wall);
    plane("left wall", {-w / 2, h / 2, 0}, {1, 0, 0}, {d, h}, wall);
    plane("right wall", {w / 2, h / 2, 0}, {-1, 0, 0}, {d, h}, wall);

    Scenario::Lighting& light = s.lighting;
    light.ambient = dice.Uniform(0.55f, 1.15f);
    light.gradient = dice.Uniform(-0.08f, 0.08f);
    light.gradientDirection =
        Vector3{dice.Uniform(-1, 1), dice.Uniform(-1, 1), dice.Uniform(-1, 1)}.normalized();
    light.specular = dice.Chance(0.6f) ? dice.Uniform(0.1f, 0.9f) : 0.0f;
    light.light = {dice.Uniform(-w / 2, w / 2), h - 0.05f, dice.Uniform(-d / 2, d / 2)};

    // Without an access point the room gets at least one distractor, so maxDistractors must then
    // be 1 or more.
    addDistractors(dice, room, dice.Int(options.accessPoint ? 0 : 1, options.maxDistractors),
                   options.distractorKinds, s);

    Scenario::AccessPoint& ap = s.accessPoint;
    Vector3 target;
    if (options.accessPoint) {
        ap.present = true;
        const bool wallMounted = dice.Chance(0.25f);
        // One in four hangs on a wall. The rooms drawn above are at least 2.4 high, so h - 0.4 is
        // 2.0 or more, and the 1.9 matters only if lower rooms are allowed.
        spotOnRoom(dice, room, wallMounted ? dice.Int(1, 4) : 0, 0.6f, 1.8f,
                   std::max(1.9f, h - 0.4f), ap.position, ap.normal);
        // The first ten distractors lie at most 2.1 cm off their surface, so the access point sits
        // in front of them.
        ap.position += ap.normal * dice.Uniform(0.025f, 0.045f);
        ap.shape = dice.Chance(0.6f) ? Scenario::AccessPoint::Shape::Disc
                                     : Scenario::AccessPoint::Shape::RoundedSquare;
        ap.diameter = dice.Uniform(0.12f, 0.30f);
        // Drawn for discs too, although ProjectAccessPoint ignores it for them, so the shape does
        // not shift the draws that follow.
        ap.cornerRadius = ap.diameter * dice.Uniform(0.08f, 0.3f);
        ap.rotationDegrees = dice.Uniform(-180.0f, 180.0f);
        ap.color = dice.Chance(0.8f) ? dice.Grey(225, 255, 4) : dice.Grey(170, 225, 6);
        ap.ledOn = dice.Chance(0.85f);
        static constexpr Color32 kLeds[] = {{70, 150, 255, 255},
                                            {240, 245, 255, 255},
                                            {60, 220, 110, 255},
                                            {255, 170, 40, 255},
                                            {150, 90, 255, 255}};
        // The bound of 4 is the table's last index and must follow its length.
        ap.ledColor = kLeds[dice.Int(0, 4)];
        ap.logo = dice.Chance(0.8f);
        ap.mountMargin = dice.Chance(0.6f) ? dice.Uniform(0.004f, 0.02f) : 0.0f;
        ap.mountColor = dice.Grey(150, 235, 6);
        ap.mac = "f4:92:bf:20:01:81";
        target = ap.position;

        // A camera at the drawn distance and angle, inside the room.
        Vector3 eye;
        bool placed = false;
        // Draws distance, tilt and direction afresh until the camera lands inside the room, at
        // most 60 times. The distance and tilt are recorded only for the try that succeeds.
        for (int attempt = 0; attempt < 60 && !placed; ++attempt) {
            const float distance = dice.Uniform(options.minDistance, options.maxDistance);
            const float tilt = dice.Uniform(0.0f, options.maxTiltDegrees) * kPi / 180.0f;
            // Turning a perpendicular around the normal by a random angle picks the side from
            // which the camera looks.
            const Vector3 side = Quaternion::AngleAxis(dice.Uniform(0.0f, 360.0f), ap.normal) *
                                 perpendicular(ap.normal);
            // Both vectors have length one and stand at right angles, so cosine and sine give a
            // direction exactly `tilt` away from the normal; tilt 0 is straight in front.
            const Vector3 dir = (ap.normal * std::cos(tilt) + side * std::sin(tilt)).normalized();
            eye = ap.position + dir * distance;
            placed = inside(room, eye, 0.15f);
            if (placed) {
                out.distance = distance;
                out.tiltDegrees = tilt * 180.0f / kPi;
            }
        }
        if (!placed) {
            // A room too small for that distance: from the middle of the room at eye height.
            eye = {0.0f, std::min(1.5f, h - 0.3f), 0.0f};
            // Measured from the actual position, so here the distance and tilt may fall outside
            // the ranges in the options.
            out.distance = Vector3::Distance(eye, ap.position);
            out.tiltDegrees = Vector3::Angle(ap.normal, eye - ap.position);
        }
        out.camera.position = eye;
    } else {
        // A distractor-only room: look at a distractor (or anywhere) from a random spot.
        out.camera.position = {dice.Uniform(-w / 2 + 0.4f, w / 2 - 0.4f),
                               dice.Uniform(1.0f, std::min(1.9f, h - 0.3f)),
                               dice.Uniform(-d / 2 + 0.4f, d / 2 - 0.4f)};
        if (!s.distractors.empty() && dice.Chance(0.85f))
            target = s.distractors[static_cast<size_t>(
                                       dice.Int(0, static_cast<int>(s.distractors.size()) - 1))]
                         .position;
        else
            target = {dice.Uniform(-w / 2, w / 2), dice.Uniform(0.5f, h),
                      dice.Uniform(-d / 2, d / 2)};
    }

    // Aim near the target: it lands anywhere in the middle of the picture, the phone a little
    // rolled.
    Vector3 forward = (target - out.camera.position).normalized();
    // The offset is added at right angles to a unit vector, so it is the tangent of the angle
    // turned: 0.28 is about 15.6 degrees.
    const float offAxis = dice.Uniform(0.0f, 0.28f);
    const Vector3 side =
        Quaternion::AngleAxis(dice.Uniform(0.0f, 360.0f), forward) * perpendicular(forward);
    forward = (forward + side * offAxis).normalized();
    // Looking almost straight up or down, world up would be nearly parallel to the view and could
    // not fix the camera's turn, so another axis stands in.
    const Vector3 worldUp = std::fabs(forward.y) > 0.98f ? Vector3::forward() : Vector3::up();
    const Quaternion roll = Quaternion::AngleAxis(dice.Uniform(-15.0f, 15.0f), forward);
    out.camera.rotation = Quaternion::LookRotation(forward, roll * worldUp);

    float box[4];
    // If there is no access point or it cannot be projected, the boxes, `visible` and apInView
    // keep their initial values.
    if (options.accessPoint && ProjectAccessPoint(s, out.camera, out.width, out.height, box)) {
        std::copy(box, box + 4, out.pictureBox);
        float left, top, sideLength;
        CentreSquare(out.width, out.height, left, top, sideLength);
        const float full = (box[2] - box[0]) * (box[3] - box[1]);
        float c[4] = {(box[0] - left) / sideLength, (box[1] - top) / sideLength,
                      (box[2] - left) / sideLength, (box[3] - top) / sideLength};
        // In a 1080 by 2340 picture the square starts at row 630. A box from (400, 500) to (700,
        // 800) has its top at -0.12, clamped to 0, which leaves 300 by 170 of its 300 by 300
        // pixels and makes `visible` about 0.57.
        for (float& v : c) v = std::clamp(v, 0.0f, 1.0f);
        const float clipped = (c[2] - c[0]) * (c[3] - c[1]) * sideLength * sideLength;
        // A box wholly outside the square clamps to zero width or height, so `visible` is 0 and
        // apInView is false. Visibility refers to the centre square, not the whole picture.
        out.visible = full > 0.0f ? clipped / full : 0.0f;
        std::copy(c, c + 4, out.cropBox);
        out.apInView = out.visible > 0.0f;
    }
    return out;
}

void DetectorRoom::Render(const Sample& sample, std::vector<engine::Color32>& pixels) {
    // The world lives for this one picture; camera and size come from the sample, which Draw has
    // already matched to the boxes.
    SimWorld world(sample.scenario);
    world.Render(sample.camera, sample.width, sample.height, pixels);
}

}  // namespace Halvorn::Sim
