/*
 * Reads a scenario from JSON into plain structs, rejecting unknown members, wrong types, values
 * out of range and contradictory combinations with a message that names the place. Parse wraps the
 * root object in Members, and each section reader does the same for its own object: it takes the
 * members it knows and calls Finish to catch the rest. Readers return false on failure and leave
 * the message in the shared Context, so calls can be chained with && and stop at the first
 * problem. The world is read before the camera path, because keys may refer to its devices. The
 * caller's Scenario is replaced only after all checks have passed.
 */
#include "sim/Scenario.hpp"

// The scenario reader. Sections (search for "// ==== "):
//   Files and the reading context   readWholeFile, describe, Context, Members
//   Typed members                   numbers, texts, flags, vectors, colours, arrays, enumerations
//   The world and the phone         screen, camera, tracking, room, rack, devices, access point
//   The user and the host           keys, taps, the host's answers and storage
//   Expectations and storage needs  what the visit must reach, what the storage must hold
//   Checks across members           UTC texts, non-decreasing times
//   Scenario                        FindDevice, Parse, LoadFile

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "ap/scene/ApScene.hpp"
#include "common/JsonReader.hpp"
#include "rack/scene/RackScene.hpp"

namespace Halvorn::Sim {

namespace {

using AR::Common::JsonReader;
using AR::Common::JsonValue;
using Kind = JsonValue::Kind;

// ==== Files and the reading context ====

// Files named in a scenario are small; anything larger is a mistake.
constexpr std::uintmax_t MaxNamedFileBytes = std::uintmax_t{64} << 20;

// Gives the content in `text`, or the reason in `why`; `text` is changed only on success. LoadFile
// uses it for the scenario itself, and inlineOrFile for the files named in it.
bool readWholeFile(const std::filesystem::path& path, std::string& text, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = ec ? ec.message() : "no such file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The error code is tested before the size is believed, since a failed file_size returns the
    // largest possible value. Checking here also keeps an oversized file from being loaded into
    // memory first.
    if (ec || size > MaxNamedFileBytes) {
        why = ec ? ec.message() : fmt::format("larger than {} bytes", MaxNamedFileBytes);
        return false;
    }
    // Binary mode hands the bytes on unchanged, without any newline translation by the platform.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    if (in) buffer << in.rdbuf();
    if (!in || in.bad()) {
        why = "cannot be read";
        return false;
    }
    text = std::move(buffer).str();
    return true;
}

// The state of one read: where files are looked up and the first error.
struct Context {
    // Put in front of each message, and also the scenario's name when it gives none itself.
    std::string label;
    // Folder against which relative names in "..._file" members are resolved.
    std::filesystem::path base;
    std::string error;

    // Always returns false, so a reader can report and leave in one statement. Only the first
    // message is kept: later failures are often consequences of it. A width of 8 in visit.json
    // reads "visit.json: $.screen.width: 8 is outside 16..10000".
    bool Fail(std::string_view path, std::string_view what) {
        if (error.empty()) error = fmt::format("{}: {}: {}", label, path, what);
        return false;
    }
};

std::string describe(JsonValue v) {
    return JsonValue::KindName(v.kind());
}

// Text from the file in a message: escaped, so the message stays one line.
std::string inQuotes(std::string_view text) {
    return JsonReader::Quoted(text);
}

// The members of one JSON object, taken one by one; what is left over is unknown.
class Members {
  public:
    // Failure is recorded in ok_ instead of being returned, so readers begin their chain with
    // ok(). The keys are held as views and not copied, so the parsed JSON must outlive this
    // object; Parse keeps its reader alive for the whole read.
    Members(Context& ctx, JsonValue value, std::string path) : ctx_(ctx), path_(std::move(path)) {
        if (value.kind() != Kind::Object) {
            ok_ = ctx.Fail(path_, fmt::format("expected an object, found {}", describe(value)));
            return;
        }
        value.ForEachMember([&](std::string_view key, JsonValue v) {
            // A repeated key is refused, because Take finds the first match and the second value
            // would be dropped without notice.
            for (const auto& m : members_)
                if (m.key == key) {
                    ok_ = ctx_.Fail(path_, fmt::format("member {} appears twice", inQuotes(key)));
                    return false;
                }
            members_.push_back(Member{key, v, false});
            return true;
        });
    }

    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }
    std::string At(std::string_view key) const { return fmt::format("{}.{}", path_, key); }
    Context& ctx() { return ctx_; }

    // The member's value, or none when it is absent (null counts as absent).
    std::optional<JsonValue> Take(std::string_view key) {
        // Marks the member as known even when its value is null, so that Finish accepts an
        // explicit null for an optional member. Taking the same key again returns the same value.
        for (auto& m : members_)
            if (m.key == key) {
                m.used = true;
                if (m.value.IsNull()) return std::nullopt;
                return m.value;
            }
        return std::nullopt;
    }
    // Does not mark the member as used; a reader that only asks must still Take it before Finish.
    bool Has(std::string_view key) const {
        return std::any_of(members_.begin(), members_.end(),
                           [&](const Member& m) { return m.key == key && !m.value.IsNull(); });
    }
    // Checks presence only. The typed read that follows takes the value, and it would by itself
    // pass an absent member as optional.
    bool Require(std::string_view key) {
        if (Has(key)) return true;
        return ctx_.Fail(path_, fmt::format("member \"{}\" is required", key));
    }
    // Every member must have been taken.
    bool Finish() {
        // Must come after every Take, since whatever is unmarked by then is reported as unknown. A
        // reader that gains a new member has to take it before this call.
        if (!ok_) return false;
        for (const auto& m : members_)
            if (!m.used) return ctx_.Fail(path_, fmt::format("unknown member {}", inQuotes(m.key)));
        return true;
    }

  private:
    struct Member {
        std::string_view key;
        JsonValue value;
        bool used;
    };
    Context& ctx_;
    std::string path_;
    std::vector<Member> members_;
    bool ok_ = true;
};

// ==== Typed members ====

bool asNumber(Context& ctx, JsonValue v, std::string_view path, double& out) {
    // Whole numbers are accepted wherever a fraction is, so both 2 and 2.5 will do for a length.
    if (v.kind() != Kind::Integer && v.kind() != Kind::Number)
        return ctx.Fail(path, fmt::format("expected a number, found {}", describe(v)));
    out = v.GetDouble();
    // Needed before any range check: comparisons with NaN are false, so "below lo or above hi"
    // would let it pass.
    if (!std::isfinite(out)) return ctx.Fail(path, "the number is out of range");
    return true;
}

// On a wrong type `out` is left alone, so a default put there by the caller survives.
bool asString(Context& ctx, JsonValue v, std::string_view path, std::string& out) {
    if (v.kind() != Kind::String)
        return ctx.Fail(path, fmt::format("expected a string, found {}", describe(v)));
    out = std::string(v.GetString());
    return true;
}

// An optional number in [lo, hi]; absent leaves `out` as it is.
template <typename T>
bool number(Members& m, std::string_view key, T& out, double lo, double hi) {
    const auto v = m.Take(key);
    // Absent is success. The struct's own initial value therefore acts as the default, and a
    // caller that needs the member must call Require as well.
    if (!v) return true;
    double d = 0.0;
    const std::string path = m.At(key);
    if (!asNumber(m.ctx(), *v, path, d)) return false;
    // Checked as a double before the conversion to T, so the limits apply to the number as written
    // and not to its rounded float. Both ends are allowed.
    if (d < lo || d > hi) return m.ctx().Fail(path, fmt::format("{} is outside {}..{}", d, lo, hi));
    out = static_cast<T>(d);
    return true;
}

// Like number, but fractions are refused instead of rounded. The value is read as 64 bits first,
// so one too large for int is reported as out of range and not wrapped.
bool integer(Members& m, std::string_view key, int& out, int lo, int hi) {
    const auto v = m.Take(key);
    if (!v) return true;
    const std::string path = m.At(key);
    int64_t i = 0;
    if (v->kind() != Kind::Integer || !v->GetInt64(i))
        return m.ctx().Fail(path, fmt::format("expected an integer, found {}", describe(*v)));
    if (i < lo || i > hi) return m.ctx().Fail(path, fmt::format("{} is outside {}..{}", i, lo, hi));
    out = static_cast<int>(i);
    return true;
}

// Absent and empty texts look the same to a caller whose `out` started empty; several readers rely
// on this to treat "" as not given.
bool text(Members& m, std::string_view key, std::string& out) {
    const auto v = m.Take(key);
    return !v || asString(m.ctx(), *v, m.At(key), out);
}

// Takes only JSON true or false, so 0, 1 and "true" are errors.
bool flag(Members& m, std::string_view key, bool& out) {
    const auto v = m.Take(key);
    if (!v) return true;
    if (v->kind() != Kind::Bool)
        return m.ctx().Fail(m.At(key),
                            fmt::format("expected true or false, found {}", describe(*v)));
    out = v->GetBool();
    return true;
}

// [x, y] or [x, y, z] of numbers.
bool numbers(Context& ctx, JsonValue v, std::string_view path, size_t count, float* out) {
    // The length must match exactly, so `out` needs room for `count` floats. Elements before a bad
    // one have already been written when this fails; callers use the buffer only after success.
    if (v.kind() != Kind::Array || v.Size() != count)
        return ctx.Fail(path, fmt::format("expected an array of {} numbers", count));
    return v.ForEachElement([&](size_t i, JsonValue e) {
        double d = 0.0;
        if (!asNumber(ctx, e, fmt::format("{}[{}]", path, i), d)) return false;
        // Bounds coordinates well within float range, so that squared lengths computed from them
        // later stay finite.
        if (std::fabs(d) > 1e6) return ctx.Fail(fmt::format("{}[{}]", path, i), "too large");
        out[i] = static_cast<float>(d);
        return true;
    });
}

// Reads into a local array first, so a vector with a bad third element leaves `out` whole instead
// of half replaced.
bool vector3(Members& m, std::string_view key, engine::Vector3& out) {
    const auto v = m.Take(key);
    if (!v) return true;
    float f[3];
    if (!numbers(m.ctx(), *v, m.At(key), 3, f)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool optionalVector3(Members& m, std::string_view key, std::optional<engine::Vector3>& out) {
    // The Take has no value to return here, but it marks an explicit null as known, which Finish
    // would otherwise report.
    if (!m.Has(key)) return m.Take(key), true;
    engine::Vector3 v;
    if (!vector3(m, key, v)) return false;
    out = v;
    return true;
}

bool vector2(Members& m, std::string_view key, engine::Vector2& out) {
    const auto v = m.Take(key);
    if (!v) return true;
    float f[2];
    if (!numbers(m.ctx(), *v, m.At(key), 2, f)) return false;
    out = {f[0], f[1]};
    return true;
}

// [r, g, b] or [r, g, b, a], each 0..255.
bool color(Members& m, std::string_view key, engine::Color32& out) {
    const auto v = m.Take(key);
    if (!v) return true;
    const std::string path = m.At(key);
    if (v->kind() != Kind::Array || (v->Size() != 3 && v->Size() != 4))
        return m.ctx().Fail(path, "expected [r, g, b] or [r, g, b, a] with values 0..255");
    // Alpha starts at 255, so [10, 20, 30] is opaque while [10, 20, 30, 0] is fully transparent.
    uint8_t c[4] = {0, 0, 0, 255};
    const bool ok = v->ForEachElement([&](size_t i, JsonValue e) {
        int64_t n = 0;
        if (e.kind() != Kind::Integer || !e.GetInt64(n) || n < 0 || n > 255)
            return m.ctx().Fail(fmt::format("{}[{}]", path, i), "expected an integer 0..255");
        c[i] = static_cast<uint8_t>(n);
        return true;
    });
    // The colour is assigned only when each component passed, so the default is not partly
    // overwritten.
    if (ok) out = engine::Color32{c[0], c[1], c[2], c[3]};
    return ok;
}

// The elements of an optional array, each read by `read(value, path)`.
template <typename F>
bool array(Members& m, std::string_view key, F&& read) {
    const auto v = m.Take(key);
    if (!v) return true;
    const std::string path = m.At(key);
    if (v->kind() != Kind::Array)
        return m.ctx().Fail(path, fmt::format("expected an array, found {}", describe(*v)));
    // Passes each element its own path, such as "$.taps[2]", for use in messages. The callback
    // stores the element itself and stops the walk by returning false; elements stored before that
    // remain in the caller's list.
    return v->ForEachElement(
        [&](size_t i, JsonValue e) { return read(e, fmt::format("{}[{}]", path, i)); });
}

// A text given inline ("key": "...") or as a file ("key_file": "name"): the file is read now.
bool inlineOrFile(Members& m, std::string_view key, std::optional<std::string>& out) {
    const std::string fileKey = std::string(key) + "_file";
    // Two sources for one text are refused, since neither has an obvious right to win.
    if (m.Has(key) && m.Has(fileKey))
        return m.ctx().Fail(m.path(), fmt::format("give \"{}\" or \"{}\", not both", key, fileKey));
    // An inline "" gives a present but empty text, unlike an absent member, which leaves `out` as
    // it was.
    if (m.Has(key)) {
        std::string s;
        if (!text(m, key, s)) return false;
        out = std::move(s);
        return true;
    }
    // Marks an explicit null under the inline key as known before the file key is tried.
    m.Take(key);
    std::string name;
    if (!text(m, fileKey, name)) return false;
    if (name.empty()) return true;
    // A relative name is looked up in the context's base folder; joining with an absolute path
    // yields that absolute path unchanged.
    const std::filesystem::path path = m.ctx().base / name;
    std::string content, why;
    if (!readWholeFile(path, content, why))
        return m.ctx().Fail(m.At(fileKey),
                            fmt::format("cannot read {}: {}",
                                        JsonReader::Quoted(path.string(), std::string::npos), why));
    out = std::move(content);
    return true;
}

// Shared by timed entries, so they all use the member "t" with the same bounds, 0 to 1e7.
bool timeOf(Members& m, double& out, bool required = true) {
    if (required && !m.Require("t")) return false;
    return number(m, "t", out, 0.0, 1e7);
}

bool orientation(Members& m, engine::ScreenOrientation& out) {
    std::string s;
    // Two cases meet here: a failed read has left a message, so the result is false; an absent or
    // empty text has not, so the result is true and the default stays.
    if (!text(m, "orientation", s) || s.empty()) return m.ctx().error.empty();
    static const std::map<std::string, engine::ScreenOrientation, std::less<>> names = {
        {"Portrait", engine::ScreenOrientation::Portrait},
        {"PortraitUpsideDown", engine::ScreenOrientation::PortraitUpsideDown},
        {"LandscapeLeft", engine::ScreenOrientation::LandscapeLeft},
        {"LandscapeRight", engine::ScreenOrientation::LandscapeRight},
    };
    const auto it = names.find(s);
    if (it == names.end())
        return m.ctx().Fail(m.At("orientation"),
                            fmt::format("{} is not Portrait, PortraitUpsideDown, "
                                        "LandscapeLeft or LandscapeRight",
                                        inQuotes(s)));
    out = it->second;
    return true;
}

bool reason(Members& m, engine::NotTrackingReason& out) {
    std::string s;
    if (!text(m, "reason", s) || s.empty()) return m.ctx().error.empty();
    // Walks the enumeration by number, so it depends on CameraUnavailable being the last value and
    // on there being no gaps. None is skipped, because an interruption must have a reason for not
    // tracking; the text "None" therefore ends in the error below.
    for (int i = 0; i <= static_cast<int>(engine::NotTrackingReason::CameraUnavailable); ++i) {
        const auto r = static_cast<engine::NotTrackingReason>(i);
        if (s == engine::NotTrackingReasonName(r) && r != engine::NotTrackingReason::None) {
            out = r;
            return true;
        }
    }
    return m.ctx().Fail(m.At("reason"),
                        fmt::format("{} is not a reason for not tracking (Initializing, "
                                    "Relocalizing, InsufficientLight, InsufficientFeatures, "
                                    "ExcessiveMotion, Unsupported, CameraUnavailable)",
                                    inQuotes(s)));
}

// ==== The world and the phone ====

bool readScreen(Context& ctx, JsonValue v, std::string path, Scenario::Screen& s) {
    // The chain pattern of the section readers: ok() first, so nothing is read from something that
    // is not an object, and Finish last, when the known members have been taken. The && stops at
    // the first failure.
    Members m(ctx, v, std::move(path));
    return m.ok() && integer(m, "width", s.width, 16, 10000) &&
           integer(m, "height", s.height, 16, 10000) && orientation(m, s.orientation) &&
           text(m, "device_model", s.deviceModel) &&
           text(m, "operating_system", s.operatingSystem) && m.Finish();
}

bool readCameraEffects(Context& ctx, JsonValue v, std::string path, Scenario::CameraEffects& e) {
    Members m(ctx, v, std::move(path));
    // The bounds are inclusive, and an effect that is not given keeps the struct's default.
    return m.ok() && number(m, "defocus_pixels", e.defocusPixels, 0.0, 20.0) &&
           number(m, "noise", e.noise, 0.0, 64.0) &&
           number(m, "exposure_stops", e.exposureStops, -4.0, 4.0) &&
           number(m, "shutter_seconds", e.shutterSeconds, 0.0, 0.25) && m.Finish();
}

bool readCamera(Context& ctx, JsonValue v, std::string path, Scenario::Camera& c) {
    Members m(ctx, v, std::move(path));
    engine::Vector2 size;
    // Remembered so that the size is checked and copied only when it was given; otherwise the
    // camera's default width and height stay.
    const bool hasSize = m.Has("image_size");
    // Taken up front because a nested object needs its own reader, which the chain below calls
    // only when the member is there.
    const auto effects = m.Take("effects");
    if (!(m.ok() && number(m, "field_of_view", c.fieldOfView, 5.0, 170.0) &&
          vector2(m, "image_size", size) && number(m, "fps", c.framesPerSecond, 1.0, 240.0) &&
          color(m, "background", c.background) &&
          (!effects || readCameraEffects(ctx, *effects, m.At("effects"), c.effects)) && m.Finish()))
        return false;
    if (hasSize) {
        // The size comes in as floats through vector2, so whole numbers must be enforced here:
        // [640, 480] passes, [640.5, 480] does not.
        if (size.x < 8 || size.y < 8 || size.x > 4096 || size.y > 4096 ||
            size.x != std::floor(size.x) || size.y != std::floor(size.y))
            return ctx.Fail(m.At("image_size"), "expected two whole numbers of pixels, 8..4096");
        c.imageWidth = static_cast<int>(size.x);
        c.imageHeight = static_cast<int>(size.y);
    }
    return true;
}

bool readTracking(Context& ctx, JsonValue v, std::string path, Scenario::Tracking& t) {
    Members m(ctx, v, std::move(path));
    return m.ok() && number(m, "initializing_seconds", t.initializingSeconds, 0.0, 1e6) &&
           array(m, "interruptions",
                 [&](JsonValue e, const std::string& p) {
                     // Each interruption is an object with its own Members, so an unknown member
                     // inside it is reported with the element's path.
                     Members im(ctx, e, p);
                     Scenario::Interruption i;
                     if (!(im.ok() && im.Require("from") && im.Require("to") &&
                           number(im, "from", i.from, 0.0, 1e7) &&
                           number(im, "to", i.to, 0.0, 1e7) && reason(im, i.reason) && im.Finish()))
                         return false;
                     // An interruption from 5 to 5 would last no time, so equal ends are refused
                     // together with reversed ones.
                     if (i.to <= i.from) return ctx.Fail(p, "\"to\" must come after \"from\"");
                     t.interruptions.push_back(i);
                     return true;
                 }) &&
           m.Finish();
}

bool readImageTracking(Context& ctx, JsonValue v, std::string path, Scenario::ImageTracking& it) {
    Members m(ctx, v, std::move(path));
    std::string backend;
    if (!(m.ok() && text(m, "backend", backend))) return false;
    if (backend == "vision") {
        it.backend = Scenario::ImageTracking::Backend::Vision;
    } else if (backend.empty() || backend == "geometric") {
        it.backend = Scenario::ImageTracking::Backend::Geometric;
    } else {
        return ctx.Fail(
            m.At("backend"),
            fmt::format("{} is not a backend (\"geometric\", \"vision\")", inQuotes(backend)));
    }
    return number(m, "detection_latency_seconds", it.detectionLatencySeconds, 0.0, 5.0) &&
           number(m, "max_angle_degrees", it.maxAngleDegrees, 0.0, 90.0) &&
           number(m, "min_screen_fraction", it.minScreenFraction, 0.0, 1.0) &&
           number(m, "forget_seconds", it.forgetSeconds, 0.0, 1e6) &&
           number(m, "position_noise", it.positionNoise, 0.0, 1.0) &&
           number(m, "rotation_noise_degrees", it.rotationNoiseDegrees, 0.0, 45.0) && m.Finish();
}

bool readFeaturePoints(Context& ctx, JsonValue v, std::string path, Scenario::FeaturePoints& f) {
    // Both point counts may be 0, while the distance must be at least 0.1.
    Members m(ctx, v, std::move(path));
    return m.ok() && number(m, "max_distance", f.maxDistance, 0.1, 1000.0) &&
           integer(m, "plane_detection_points", f.planeDetectionPoints, 0, 100000) &&
           integer(m, "points_per_device", f.pointsPerDevice, 0, 1000) && m.Finish();
}

bool readPlane(Context& ctx, JsonValue v, const std::string& path, Scenario::Plane& p) {
    Members m(ctx, v, path);
    if (!(m.ok() && m.Require("center") && m.Require("normal") && m.Require("size") &&
          text(m, "name", p.name) && vector3(m, "center", p.center) &&
          vector3(m, "normal", p.normal) && vector2(m, "size", p.size) &&
          color(m, "color", p.color) && number(m, "feature_density", p.featureDensity, 0.0, 1e4) &&
          m.Finish()))
        return false;
    // The limit is on the squared length, so vectors shorter than about 0.001 are refused;
    // dividing by such a length would give a meaningless direction. After this the stored normal
    // has length 1, whatever the file gave.
    if (p.normal.sqrMagnitude() < 1e-6f) return ctx.Fail(m.At("normal"), "the normal is zero");
    p.normal = p.normal.normalized();
    // Written as "not positive" for either side, so a size of [2, 0] fails as well as a negative
    // one.
    if (!(p.size.x > 0.0f && p.size.y > 0.0f))
        return ctx.Fail(m.At("size"), "both sides must be positive");
    return true;
}

// "room": a floor at y = 0, a ceiling and four walls facing in.
bool readRoom(Context& ctx, JsonValue v, const std::string& path,
              std::vector<Scenario::Plane>& out) {
    Members m(ctx, v, path);
    engine::Vector3 size;
    engine::Vector2 center;
    engine::Color32 floor{92, 86, 80, 255}, wall{150, 152, 150, 255}, ceiling{176, 176, 180, 255};
    float density = 25.0f;
    if (!(m.ok() && m.Require("size") && vector3(m, "size", size) && vector2(m, "center", center) &&
          color(m, "floor_color", floor) && color(m, "wall_color", wall) &&
          color(m, "ceiling_color", ceiling) && number(m, "feature_density", density, 0.0, 1e4) &&
          m.Finish()))
        return false;
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f))
        return ctx.Fail(m.At("size"), "width, height and depth must be positive");
    // The centre is a point on the floor, so its second number is a z coordinate, not a height.
    const float w = size.x, h = size.y, d = size.z, cx = center.x, cz = center.y;
    // The six surfaces share one feature density and are appended to `out`, leaving planes already
    // there untouched.
    auto plane = [&](const char* name, engine::Vector3 c, engine::Vector3 n, engine::Vector2 s,
                     engine::Color32 col) {
        Scenario::Plane p;
        p.name = name;
        p.center = c;
        p.normal = n;
        p.size = s;
        p.color = col;
        p.featureDensity = density;
        out.push_back(p);
    };
    // With size [4, 2.5, 6] and center [1, 2], the floor spans x -1..3 and z -1..5. The front wall
    // then stands at z = 2 + 3 = 5 facing -z, and the left wall at x = 1 - 2 = -1 facing +x. Front
    // and back walls are w wide, the side walls d, and each is centred at half the height, 1.25.
    plane("floor", {cx, 0.0f, cz}, {0, 1, 0}, {w, d}, floor);
    plane("ceiling", {cx, h, cz}, {0, -1, 0}, {w, d}, ceiling);
    plane("front wall", {cx, h / 2, cz + d / 2}, {0, 0, -1}, {w, h}, wall);
    plane("back wall", {cx, h / 2, cz - d / 2}, {0, 0, 1}, {w, h}, wall);
    plane("left wall", {cx - w / 2, h / 2, cz}, {1, 0, 0}, {d, h}, wall);
    plane("right wall", {cx + w / 2, h / 2, cz}, {-1, 0, 0}, {d, h}, wall);
    return true;
}

bool readDevice(Context& ctx, JsonValue v, const std::string& path, Scenario::Device& d) {
    Members m(ctx, v, path);
    int pattern = -1;
    // The pattern is optional in the device, so presence is noted separately; the -1 in `pattern`
    // is never copied there.
    const bool hasPattern = m.Has("pattern");
    if (!(m.ok() && m.Require("mac") && m.Require("unit") && text(m, "mac", d.mac) &&
          text(m, "label", d.label) && integer(m, "unit", d.unit, 1, 1000) &&
          integer(m, "height_units", d.heightUnits, 1, 1000) &&
          vector2(m, "pattern_offset", d.patternOffset) &&
          number(m, "pattern_width", d.patternWidth, 0.001, 1.0) &&
          integer(m, "pattern", pattern, 0, 99) && flag(m, "shows_pattern", d.showsPattern) &&
          color(m, "color", d.color) && m.Finish()))
        return false;
    // Require accepts an empty string as present, so emptiness needs a check of its own.
    if (d.mac.empty()) return ctx.Fail(m.At("mac"), "the MAC address is empty");
    if (hasPattern) d.pattern = pattern;
    return true;
}

bool readRack(Context& ctx, JsonValue v, const std::string& path, Scenario::Rack& r) {
    Members m(ctx, v, path);
    // Set as soon as the section exists; if a later check fails, Parse discards the whole scenario
    // anyway.
    r.present = true;
    if (!(m.ok() && m.Require("position") && vector3(m, "position", r.position) &&
          vector3(m, "front_normal", r.frontNormal) &&
          number(m, "unit_height", r.unitHeight, 0.005, 1.0) &&
          number(m, "base_height", r.baseHeight, 0.0, 10.0) &&
          number(m, "width", r.width, 0.05, 10.0) && integer(m, "units", r.units, 1, 200) &&
          color(m, "color", r.color) &&
          array(m, "devices",
                [&](JsonValue e, const std::string& p) {
                    Scenario::Device d;
                    if (!readDevice(ctx, e, p, d)) return false;
                    r.devices.push_back(std::move(d));
                    return true;
                }) &&
          m.Finish()))
        return false;
    // The vertical part is dropped before normalising, so the rack stands upright: [0, 5, 1]
    // becomes [0, 0, 1], and a purely vertical normal has nothing left and is refused.
    r.frontNormal.y = 0.0f;
    if (r.frontNormal.sqrMagnitude() < 1e-6f)
        return ctx.Fail(m.At("front_normal"), "the front must face a horizontal direction");
    r.frontNormal = r.frontNormal.normalized();
    // Every device inside the rack, none on top of another, each MAC once.
    std::vector<int> owner(static_cast<size_t>(r.units) + 1, -1);
    // MACs are compared as exact text here and in FindDevice, so "aim_device" must be spelled as
    // it is in the rack.
    std::set<std::string> macs;
    for (size_t i = 0; i < r.devices.size(); ++i) {
        const Scenario::Device& d = r.devices[i];
        const std::string dp = fmt::format("{}.devices[{}]", path, i);
        if (!macs.insert(d.mac).second)
            return ctx.Fail(dp + ".mac",
                            fmt::format("MAC {} appears twice in the rack", inQuotes(d.mac)));
        // Units count from 1. In a 42-unit rack a device at 41 that is 2 high ends at 41 + 2 - 1 =
        // 42 and fits; at 3 high it would end at 43. This must come before the loop below, which
        // indexes owner by unit and has room for 0..units only.
        if (d.unit + d.heightUnits - 1 > r.units)
            return ctx.Fail(dp + ".unit", fmt::format("units {}..{} do not fit a {}-unit rack",
                                                      d.unit, d.unit + d.heightUnits - 1, r.units));
        for (int u = d.unit; u < d.unit + d.heightUnits; ++u) {
            // owner holds the index of the device in each unit, or -1 when free. If devices[0]
            // takes units 5 and 6, a device starting at 6 fails and the message names devices[0].
            if (owner[static_cast<size_t>(u)] >= 0)
                return ctx.Fail(dp + ".unit", fmt::format("unit {} is already taken by devices[{}]",
                                                          u, owner[static_cast<size_t>(u)]));
            owner[static_cast<size_t>(u)] = static_cast<int>(i);
        }
        // The offset is measured from the middle of the device's front, and the pattern is as high
        // as it is wide. With a front 0.5 by 0.05 and a pattern 0.03 wide, the half sizes are
        // 0.25, 0.025 and 0.015, leaving about 0.01 of vertical offset either way. The check
        // applies to devices that do not show their pattern too.
        const float halfWidth = r.width / 2.0f, halfHeight = d.heightUnits * r.unitHeight / 2.0f;
        const float halfPattern = d.patternWidth / 2.0f;
        if (std::fabs(d.patternOffset.x) + halfPattern > halfWidth ||
            std::fabs(d.patternOffset.y) + halfPattern > halfHeight)
            return ctx.Fail(dp + ".pattern_offset", "the pattern does not fit the device's front");
    }
    return true;
}

// An absent member leaves `v` at the caller's default, which is then checked and normalised like a
// given one, so success always means length 1.
bool unitVector(Members& m, std::string_view key, engine::Vector3& v) {
    if (!vector3(m, key, v)) return false;
    if (v.sqrMagnitude() < 1e-6f) return m.ctx().Fail(m.At(key), "the direction is zero");
    v = v.normalized();
    return true;
}

bool readAccessPoint(Context& ctx, JsonValue v, const std::string& path, Scenario::AccessPoint& a) {
    Members m(ctx, v, path);
    a.present = true;
    // The default applies only when "shape" is absent; an empty text matches neither name and is
    // an error, unlike an empty backend.
    std::string shape = "disc";
    if (!(m.ok() && m.Require("position") && vector3(m, "position", a.position) &&
          unitVector(m, "normal", a.normal) && number(m, "diameter", a.diameter, 0.01, 5.0) &&
          text(m, "shape", shape) && number(m, "corner_radius", a.cornerRadius, 0.0, 2.5) &&
          number(m, "rotation", a.rotationDegrees, -360.0, 360.0) && color(m, "color", a.color) &&
          flag(m, "led_on", a.ledOn) && color(m, "led_color", a.ledColor) &&
          flag(m, "logo", a.logo) && number(m, "mount_margin", a.mountMargin, 0.0, 1.0) &&
          color(m, "mount_color", a.mountColor) && text(m, "mac", a.mac) && m.Finish()))
        return false;
    if (shape == "disc") {
        a.shape = Scenario::AccessPoint::Shape::Disc;
    } else if (shape == "rounded_square") {
        a.shape = Scenario::AccessPoint::Shape::RoundedSquare;
    } else {
        return ctx.Fail(m.At("shape"),
                        fmt::format("{} is not disc or rounded_square", inQuotes(shape)));
    }
    // Rounding cannot exceed half the side: with a diameter of 0.2, a radius of 0.15 becomes 0.1.
    // An oversized radius is reduced here, not reported.
    a.cornerRadius = std::min(a.cornerRadius, a.diameter / 2.0f);
    return true;
}

bool readLighting(Context& ctx, JsonValue v, const std::string& path, Scenario::Lighting& l) {
    // Brightness values are only range-checked, whereas the gradient's direction also has to be a
    // usable one and is normalised.
    Members m(ctx, v, path);
    return m.ok() && number(m, "ambient", l.ambient, 0.0, 4.0) &&
           number(m, "gradient", l.gradient, -2.0, 2.0) &&
           unitVector(m, "gradient_direction", l.gradientDirection) &&
           number(m, "specular", l.specular, 0.0, 4.0) && vector3(m, "light", l.light) &&
           m.Finish();
}

bool readDistractor(Context& ctx, JsonValue v, const std::string& path, Scenario::Distractor& d) {
    Members m(ctx, v, path);
    std::string kind;
    int64_t variant = 0;
    if (!(m.ok() && m.Require("kind") && m.Require("position") && text(m, "kind", kind) &&
          vector3(m, "position", d.position) && unitVector(m, "normal", d.normal) &&
          vector2(m, "size", d.size) && number(m, "rotation", d.rotationDegrees, -360.0, 360.0) &&
          color(m, "color", d.color)))
        return false;
    // Read by hand instead of through integer, because the upper limit, 4294967295, does not fit
    // an int. When absent, the variant is 0.
    if (auto value = m.Take("variant")) {
        if (value->kind() != Kind::Integer || !value->GetInt64(variant) || variant < 0 ||
            variant > std::numeric_limits<uint32_t>::max())
            return ctx.Fail(m.At("variant"), "expected an integer 0..4294967295");
    }
    d.variant = static_cast<uint32_t>(variant);
    if (!m.Finish()) return false;
    // Resolved after Finish, so an unknown member is reported before an unknown kind. The names in
    // the message are written out by hand and must follow kDistractorNames when a kind is added.
    const auto k = Scenario::DistractorKindFromName(kind);
    if (!k)
        return ctx.Fail(m.At("kind"),
                        fmt::format("{} is not whiteboard, paper, ceiling_light_round, "
                                    "ceiling_light_square, smoke_detector, cable_tray or poster",
                                    inQuotes(kind)));
    d.kind = *k;
    // A side of 0 passes this check; only negative sides and those above 20 m are refused.
    if (d.size.x < 0.0f || d.size.y < 0.0f || d.size.x > 20.0f || d.size.y > 20.0f)
        return ctx.Fail(m.At("size"), "expected two sides of 0..20 m");
    return true;
}

bool readWorld(Context& ctx, JsonValue v, const std::string& path, Scenario& s) {
    Members m(ctx, v, path);
    if (!m.ok()) return false;
    // The room's six planes go into the same list as those of "planes" and come first, so a
    // scenario may use either or both.
    if (auto room = m.Take("room"); room && !readRoom(ctx, *room, m.At("room"), s.planes))
        return false;
    if (!array(m, "planes", [&](JsonValue e, const std::string& p) {
            Scenario::Plane plane;
            if (!readPlane(ctx, e, p, plane)) return false;
            s.planes.push_back(std::move(plane));
            return true;
        }))
        return false;
    // Checked as a whole inside readRack, so once this has passed, readKey can look devices up by
    // MAC.
    if (auto rack = m.Take("rack"); rack && !readRack(ctx, *rack, m.At("rack"), s.rack))
        return false;
    if (auto ap = m.Take("access_point");
        ap && !readAccessPoint(ctx, *ap, m.At("access_point"), s.accessPoint))
        return false;
    if (auto lighting = m.Take("lighting");
        lighting && !readLighting(ctx, *lighting, m.At("lighting"), s.lighting))
        return false;
    if (!array(m, "distractors", [&](JsonValue e, const std::string& p) {
            Scenario::Distractor d;
            if (!readDistractor(ctx, e, p, d)) return false;
            s.distractors.push_back(d);
            return true;
        }))
        return false;
    // Comes after the optional parts, since each Take above has to mark its member first.
    return m.Finish();
}

// ==== The user and the host ====

bool readKey(Context& ctx, JsonValue v, const std::string& path, const Scenario& s,
             Scenario::CameraKey& k) {
    Members m(ctx, v, path);
    if (!(m.ok() && timeOf(m, k.time) && optionalVector3(m, "position", k.position) &&
          optionalVector3(m, "look_at", k.lookAt) &&
          optionalVector3(m, "rotation", k.eulerDegrees) && text(m, "aim_device", k.aimDevice) &&
          number(m, "distance", k.aimDistance, 0.01, 100.0) && m.Finish()))
        return false;
    // A key takes one of three forms: a device to aim at, a position with a point to look at, or a
    // position with a rotation. This branch settles the first and returns, so the checks below
    // concern the other two.
    if (!k.aimDevice.empty()) {
        // Needs the rack already in `s`, which is why Parse reads the world before the path.
        if (!s.FindDevice(k.aimDevice))
            return ctx.Fail(m.At("aim_device"), fmt::format("no device with MAC {} in the rack",
                                                            inQuotes(k.aimDevice)));
        if (k.position || k.lookAt || k.eulerDegrees)
            return ctx.Fail(path, "a key that aims at a device takes no position or rotation");
        return true;
    }
    if (!k.position) return ctx.Fail(path, "a key needs \"position\" (or \"aim_device\")");
    // Equal presence means both or neither, and each is wrong: two directions would conflict, and
    // none leaves the view undefined.
    if (k.lookAt.has_value() == k.eulerDegrees.has_value())
        return ctx.Fail(path, "a key needs either \"look_at\" or \"rotation\"");
    // Points closer than about 0.0001 give no usable viewing direction.
    if (k.lookAt && (*k.lookAt - *k.position).sqrMagnitude() < 1e-8f)
        return ctx.Fail(m.At("look_at"), "the camera cannot look at its own position");
    return true;
}

// A plain file name: nothing that leaves the screenshot folder or hides the file.
bool screenshotName(std::string_view name) {
    // Refusing a leading dot also excludes "." and "..". Slashes and backslashes are not among the
    // accepted characters, so "shots/a" fails while "rack-1.front" passes.
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.';
    });
}

bool readTap(Context& ctx, JsonValue v, const std::string& path, Scenario::Tap& t) {
    Members m(ctx, v, path);
    std::optional<engine::Vector2> at;
    engine::Vector2 p;
    if (m.Has("at")) {
        if (!vector2(m, "at", p)) return false;
        at = p;
    }
    if (!(m.ok() && timeOf(m, t.time) && text(m, "button", t.button) && m.Finish())) return false;
    // Equal values here mean that both or neither were given. An empty button text counts as
    // absent.
    if (at.has_value() == !t.button.empty())
        return ctx.Fail(path, "a tap needs either \"at\" (a screen point) or \"button\"");
    t.screenPoint = at;
    return true;
}

bool readHost(Context& ctx, JsonValue v, const std::string& path, Scenario::Host& h) {
    Members m(ctx, v, path);
    // The first four texts may each be given inline or by file, and a file's content is already
    // loaded when this returns.
    return m.ok() && inlineOrFile(m, "device_list", h.deviceList) &&
           inlineOrFile(m, "ap_info", h.apInfo) &&
           inlineOrFile(m, "initial_record", h.initialRecord) &&
           inlineOrFile(m, "initial_pairing", h.initialPairing) &&
           flag(m, "echo_stored_record", h.echoStoredRecord) &&
           array(
               m, "answers",
               [&](JsonValue e, const std::string& p) {
                   Members am(ctx, e, p);
                   Scenario::Answer a;
                   std::optional<std::string> body;
                   if (!(am.ok() && am.Require("request") && am.Require("entry_point") &&
                         text(am, "request", a.request) && text(am, "entry_point", a.entryPoint) &&
                         inlineOrFile(am, "text", body) && am.Finish()))
                       return false;
                   // An answer without text is allowed and becomes an empty one; the request and
                   // the entry point must be present.
                   a.text = body.value_or("");
                   h.answers.push_back(std::move(a));
                   return true;
               }) &&
           array(m, "messages",
                 [&](JsonValue e, const std::string& p) {
                     Members mm(ctx, e, p);
                     // Unlike an answer, which belongs to a request, a message has a time of its
                     // own; Parse checks later that these times do not go backwards.
                     Scenario::HostMessage msg;
                     std::optional<std::string> body;
                     if (!(mm.ok() && timeOf(mm, msg.time) && mm.Require("entry_point") &&
                           text(mm, "entry_point", msg.entryPoint) &&
                           inlineOrFile(mm, "text", body) && mm.Finish()))
                         return false;
                     msg.text = body.value_or("");
                     h.messages.push_back(std::move(msg));
                     return true;
                 }) &&
           m.Finish();
}

// ==== Expectations and storage needs ====

bool texts(Members& m, std::string_view key, std::vector<std::string>& out) {
    // Appends in file order, which matters for "states_passed", where RunReport::Check looks for
    // the states in sequence.
    return array(m, key, [&](JsonValue e, const std::string& p) {
        std::string t;
        if (!asString(m.ctx(), e, p, t)) return false;
        out.push_back(std::move(t));
        return true;
    });
}

bool optionalInteger(Members& m, std::string_view key, std::optional<int>& out, int lo, int hi) {
    if (!m.Has(key)) return true;
    int value = 0;
    if (!integer(m, key, value, lo, hi)) return false;
    out = value;
    return true;
}

bool optionalNumber(Members& m, std::string_view key, std::optional<float>& out, double lo,
                    double hi) {
    // As in optionalVector3, the Take only marks an explicit null as known; `out` stays empty,
    // meaning there is nothing to check.
    if (!m.Has(key)) return m.Take(key), true;
    float value = 0.0f;
    if (!number(m, key, value, lo, hi)) return false;
    out = value;
    return true;
}

bool readExpect(Context& ctx, JsonValue v, const std::string& path, Scenario::Expect& e) {
    Members m(ctx, v, path);
    // Tells RunReport::Check that the section was written, which it needs before it applies
    // noErrors.
    e.present = true;
    if (m.Has("final_state")) {
        std::string state;
        if (!text(m, "final_state", state)) return false;
        e.finalState = std::move(state);
    }
    return m.ok() && texts(m, "states_passed", e.statesPassed) &&
           optionalInteger(m, "panels_placed", e.panelsPlaced, 0, 1000) &&
           optionalInteger(m, "stored_devices", e.storedDevices, 0, 1000) &&
           texts(m, "requests_sent", e.requestsSent) &&
           texts(m, "requests_not_sent", e.requestsNotSent) &&
           texts(m, "screen_texts", e.screenTexts) && flag(m, "no_errors", e.noErrors) &&
           optionalNumber(m, "content_within", e.contentWithin, 0.0, 100.0) && m.Finish();
}

bool readStorageNeed(Context& ctx, JsonValue v, Scenario::StorageNeed& out) {
    std::string need;
    // The section is a plain string and not an object, so there is no Members here and the path is
    // written out.
    if (!asString(ctx, v, "$.storage", need)) return false;
    if (need == "empty") {
        out = Scenario::StorageNeed::Empty;
    } else if (need == "any") {
        out = Scenario::StorageNeed::Any;
    } else {
        return ctx.Fail("$.storage", fmt::format("{} is not \"empty\" or \"any\"", inQuotes(need)));
    }
    return true;
}

// ==== Checks across members ====

bool validUtc(std::string_view s) {
    // YYYY-MM-DDTHH:MM:SSZ
    if (s.size() != 20) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // '0' stands for any digit; every other character must match exactly. The shape is checked
        // first, so the arithmetic below works on digits alone.
        const char want = i == 4 || i == 7     ? '-'
                          : i == 10            ? 'T'
                          : i == 13 || i == 16 ? ':'
                          : i == 19            ? 'Z'
                                               : '0';
        if (want == '0' ? (c < '0' || c > '9') : c != want) return false;
    }
    const int month = (s[5] - '0') * 10 + (s[6] - '0'), day = (s[8] - '0') * 10 + (s[9] - '0');
    const int hour = (s[11] - '0') * 10 + (s[12] - '0'),
              minute = (s[14] - '0') * 10 + (s[15] - '0');
    const int second = (s[17] - '0') * 10 + (s[18] - '0');
    // Seconds stop at 59, so a leap second such as 23:59:60 is refused. The shape check does not
    // look at ranges, which is why month 13 has to be caught here.
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour < 24 && minute < 60 &&
           second < 60;
}

template <typename T>
bool nonDecreasing(Context& ctx, const std::vector<T>& items, std::string_view key) {
    // Equal times are allowed, and nothing is sorted: the file's order is kept. For times 1, 3, 2
    // the message points at the later entry, index 2.
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i].time < items[i - 1].time)
            return ctx.Fail(fmt::format("$.{}[{}].t", key, i), "times must not go backwards");
    return true;
}

}  // namespace

namespace {
// The one table behind both conversions below, so a name that can be read can also be written
// back. A new kind needs a row here to be accepted from a file.
constexpr std::pair<Scenario::Distractor::Kind, std::string_view> kDistractorNames[] = {
    {Scenario::Distractor::Kind::Whiteboard, "whiteboard"},
    {Scenario::Distractor::Kind::Paper, "paper"},
    {Scenario::Distractor::Kind::CeilingLightRound, "ceiling_light_round"},
    {Scenario::Distractor::Kind::CeilingLightSquare, "ceiling_light_square"},
    {Scenario::Distractor::Kind::SmokeDetector, "smoke_detector"},
    {Scenario::Distractor::Kind::CableTray, "cable_tray"},
    {Scenario::Distractor::Kind::Poster, "poster"},
};
}  // namespace

std::string_view Scenario::DistractorKindName(Distractor::Kind kind) {
    for (const auto& [k, name] : kDistractorNames)
        if (k == kind) return name;
    // Reached for a kind without a row in the table; the text is not a name that
    // DistractorKindFromName would accept.
    return "?";
}

std::optional<Scenario::Distractor::Kind> Scenario::DistractorKindFromName(std::string_view name) {
    for (const auto& [k, n] : kDistractorNames)
        if (n == name) return k;
    return std::nullopt;
}

// ==== Scenario ====

const Scenario::Device* Scenario::FindDevice(std::string_view mac) const {
    // Returns a pointer into rack.devices, good only until that list changes or the scenario goes
    // away; null when no MAC matches.
    for (const Device& d : rack.devices)
        if (d.mac == mac) return &d;
    return nullptr;
}

bool Scenario::Parse(std::string_view input, const std::filesystem::path& baseFolder,
                     std::string_view label, Scenario& out, std::string& error) {
    // Everything below shares this context, so whichever reader fails first decides the message.
    Context ctx{std::string(label), baseFolder, {}};
    JsonReader reader;
    JsonReader::Error jsonError;
    if (!reader.Parse(input, jsonError)) {
        // A syntax error has its own text with no member path, so it is reported directly and not
        // through Fail.
        error = fmt::format("{}: {}", label, jsonError.ToString());
        return false;
    }

    Scenario s;
    Members m(ctx, reader.Root(), "$");
    // The world first: camera keys refer to its devices.
    std::string about;  // a description for the reader, not used
    // Even unused text must be taken, or Finish would call "about" an unknown member.
    bool ok = m.ok() && m.Require("scene") && text(m, "name", s.name) && text(m, "about", about) &&
              text(m, "scene", s.scene);
    if (ok) {
        if (auto world = m.Take("world")) ok = readWorld(ctx, *world, "$.world", s);
    }
    // Runs a reader for an optional section: an absent one changes nothing, and after a failure
    // the remaining ones are skipped. The path handed over is that of the section, such as
    // "$.camera".
    auto section = [&](std::string_view key, auto read) {
        if (!ok) return;
        if (auto v = m.Take(key)) ok = read(*v, m.At(key));
    };
    if (ok) {
        int64_t seed = 1;
        if (auto v = m.Take("seed")) {
            // Read as 64 bits because the upper half of the accepted range does not fit an int.
            // Without the member the seed is 1.
            if (v->kind() != Kind::Integer || !v->GetInt64(seed) || seed < 0 ||
                seed > std::numeric_limits<uint32_t>::max())
                ok = ctx.Fail("$.seed", "expected an integer 0..4294967295");
        }
        s.seed = static_cast<uint32_t>(seed);
        ok = ok && number(m, "duration", s.duration, 0.001, 1e6) &&
             number(m, "frame_seconds", s.frameSeconds, 0.0001, 1.0) &&
             text(m, "start_utc", s.startUtc);
        // Also covers the struct's default, since an absent "start_utc" leaves that value in place
        // to be checked.
        if (ok && !validUtc(s.startUtc))
            ok = ctx.Fail("$.start_utc",
                          fmt::format("{} is not YYYY-MM-DDTHH:MM:SSZ", inQuotes(s.startUtc)));
    }
    section("screen", [&](JsonValue v, std::string p) { return readScreen(ctx, v, p, s.screen); });
    section("camera", [&](JsonValue v, std::string p) { return readCamera(ctx, v, p, s.camera); });
    section("tracking",
            [&](JsonValue v, std::string p) { return readTracking(ctx, v, p, s.tracking); });
    section("image_tracking", [&](JsonValue v, std::string p) {
        return readImageTracking(ctx, v, p, s.imageTracking);
    });
    section("feature_points", [&](JsonValue v, std::string p) {
        return readFeaturePoints(ctx, v, p, s.featurePoints);
    });
    section("host", [&](JsonValue v, std::string p) { return readHost(ctx, v, p, s.host); });
    section("expect", [&](JsonValue v, std::string p) { return readExpect(ctx, v, p, s.expect); });
    section("storage",
            [&](JsonValue v, std::string) { return readStorageNeed(ctx, v, s.storage); });
    // The lists come after the sections. Only "path" depends on something read earlier, the rack's
    // devices.
    ok = ok &&
         array(m, "path",
               [&](JsonValue e, const std::string& p) {
                   CameraKey k;
                   if (!readKey(ctx, e, p, s, k)) return false;
                   s.path.push_back(std::move(k));
                   return true;
               }) &&
         array(m, "taps",
               [&](JsonValue e, const std::string& p) {
                   Tap t;
                   if (!readTap(ctx, e, p, t)) return false;
                   s.taps.push_back(std::move(t));
                   return true;
               }) &&
         array(m, "drags",
               [&](JsonValue e, const std::string& p) {
                   // Simple entries are read in place with their own Members, so a misspelled
                   // member in one of them is reported like any other.
                   Members dm(ctx, e, p);
                   Drag d;
                   if (!(dm.ok() && timeOf(dm, d.time) && dm.Require("from") && dm.Require("to") &&
                         vector2(dm, "from", d.from) && vector2(dm, "to", d.to) &&
                         number(dm, "seconds", d.seconds, 0.0, 60.0) && dm.Finish()))
                       return false;
                   s.drags.push_back(d);
                   return true;
               }) &&
         array(m, "typing",
               [&](JsonValue e, const std::string& p) {
                   Members tm(ctx, e, p);
                   Typing t;
                   if (!(tm.ok() && timeOf(tm, t.time) && tm.Require("text") &&
                         text(tm, "text", t.text) && text(tm, "field", t.field) && tm.Finish()))
                       return false;
                   s.typing.push_back(std::move(t));
                   return true;
               }) &&
         array(m, "screenshots",
               [&](JsonValue e, const std::string& p) {
                   Members sm(ctx, e, p);
                   Screenshot shot;
                   if (!(sm.ok() && timeOf(sm, shot.time) && sm.Require("name") &&
                         text(sm, "name", shot.name) && sm.Finish()))
                       return false;
                   // The name is checked when the scenario is read, so a bad one stops the run
                   // before it starts and not at the moment of the shot.
                   if (!screenshotName(shot.name))
                       return ctx.Fail(
                           p + ".name",
                           fmt::format("{} is not a screenshot name (letters, digits, '-', "
                                       "'_' and '.', not starting with '.')",
                                       inQuotes(shot.name)));
                   // Compared with the shots read so far, so the message names the second use of a
                   // name and not the first.
                   for (const Screenshot& other : s.screenshots)
                       if (other.name == shot.name)
                           return ctx.Fail(
                               p + ".name",
                               fmt::format("screenshot \"{}\" is named twice", shot.name));
                   s.screenshots.push_back(std::move(shot));
                   return true;
               }) &&
         array(m, "focus",
               [&](JsonValue e, const std::string& p) {
                   Members fm(ctx, e, p);
                   FocusChange f;
                   if (!(fm.ok() && timeOf(fm, f.time) && fm.Require("focused") &&
                         flag(fm, "focused", f.focused) && fm.Finish()))
                       return false;
                   s.focus.push_back(f);
                   return true;
               }) &&
         m.Finish();

    // The names come from the scene classes themselves, so renaming a scene there also changes
    // what a scenario must say.
    if (ok && s.scene != VazizuvIR::RackScene::Name && s.scene != AP_RF_AR::ApScene::Name)
        ok = ctx.Fail("$.scene",
                      fmt::format("{} is not a scene of the module ({} or {})", inQuotes(s.scene),
                                  VazizuvIR::RackScene::Name, AP_RF_AR::ApScene::Name));
    if (ok && s.path.empty()) ok = ctx.Fail("$", "member \"path\" needs at least one camera key");
    // Done once the lists are complete, as the check compares neighbours. The label passed in
    // becomes part of the path, for example "$.host.messages[1].t".
    ok = ok && nonDecreasing(ctx, s.path, "path") && nonDecreasing(ctx, s.taps, "taps") &&
         nonDecreasing(ctx, s.screenshots, "screenshots") && nonDecreasing(ctx, s.drags, "drags") &&
         nonDecreasing(ctx, s.typing, "typing") && nonDecreasing(ctx, s.focus, "focus") &&
         nonDecreasing(ctx, s.host.messages, "host.messages");
    if (!ok) {
        // The general message is a fallback for a failure that left no text of its own.
        error = ctx.error.empty() ? fmt::format("{}: not a scenario", label) : ctx.error;
        return false;
    }
    if (s.name.empty()) s.name = std::string(label);
    // The only write to `out`: after a failure the caller still has the scenario it passed in.
    out = std::move(s);
    return true;
}

bool Scenario::LoadFile(const std::filesystem::path& path, Scenario& out, std::string& error) {
    std::string content, why;
    if (!readWholeFile(path, content, why)) {
        error = fmt::format("cannot read scenario {}: {}", path.string(), why);
        return false;
    }
    // The scenario's own folder becomes the base for the files it names: "list.json" named in
    // runs/visit.json is read from runs/list.json. The file name alone serves as the label, so
    // messages start with "visit.json", as does an unnamed scenario's name.
    return Parse(content, path.parent_path(), path.filename().string(), out, error);
}

}  // namespace Halvorn::Sim
