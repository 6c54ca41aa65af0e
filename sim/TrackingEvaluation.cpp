/*
 * Measures how well the image tracker recognises rack patterns in rendered pictures and checks the
 * figures against fixed targets. Run builds one detector and two racks, one with patterns the
 * library holds and one with decoys. For each test view aim places a camera, and judge renders,
 * detects and compares every find with the world. Grid, blurred, empty and decoy views are
 * followed by sweeps through the tracking backend, which measure the time to recognition. All
 * stages draw from one random generator in turn, so adding or dropping a draw changes every view
 * after it.
 */
#include "sim/TrackingEvaluation.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Player.hpp"
#include "engine/core/Quaternion.hpp"
#include "rack/tracking/PrebuiltPatternLibrary.hpp"
#include "sim/CameraEffects.hpp"
#include "sim/SimWorld.hpp"
#include "vision/PatternDetector.hpp"
#include "vision/PatternReference.hpp"
#include "vision/VisionImageTracking.hpp"

namespace Halvorn::Sim {

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr int kDevices = 20;
constexpr float kFieldOfView = 60.0f;
// Both lists must keep five entries, since the loops and the count tables in Run are sized 5 by 5.
constexpr int kSizes[] = {45, 60, 90, 120, 200};
constexpr int kTilts[] = {0, 15, 30, 45, 60};

// A room with a rack of 20 one-unit devices, device i showing pattern firstPattern + i.
Scenario rackScenario(int firstPattern, int width, int height) {
    Scenario s;
    s.name = "evaluation";
    s.camera.fieldOfView = kFieldOfView;
    s.camera.imageWidth = width;
    s.camera.imageHeight = height;
    auto plane = [&](Vector3 centre, Vector3 normal, engine::Vector2 size, engine::Color32 color) {
        Scenario::Plane p;
        p.center = centre;
        p.normal = normal;
        p.size = size;
        p.color = color;
        s.planes.push_back(p);
    };
    plane({0, 0, 0}, {0, 1, 0}, {6, 6}, {92, 86, 80, 255});
    plane({0, 1.5f, 3}, {0, 0, -1}, {6, 3}, {150, 152, 150, 255});
    plane({-3, 1.5f, 0}, {1, 0, 0}, {6, 3}, {150, 152, 150, 255});
    plane({3, 1.5f, 0}, {-1, 0, 0}, {6, 3}, {150, 152, 150, 255});
    plane({0, 1.5f, -3}, {0, 0, 1}, {6, 3}, {150, 152, 150, 255});
    s.rack.present = true;
    s.rack.position = {0, 0, 1};
    for (int i = 0; i < kDevices; ++i) {
        Scenario::Device d;
        d.mac = fmt::format("00:00:00:00:00:{:02x}", i);
        // Device 0 is the lowest: the 20 devices fill units 11 to 30.
        d.unit = 11 + i;
        d.pattern = firstPattern + i;
        s.rack.devices.push_back(d);
    }
    return s;
}

// Takes the value at the nearest rank, without interpolation, and sorts its own copy so the
// caller's order stays. For ten values and p = 0.9 the index is floor(8.1 + 0.5) = 8, the ninth
// smallest. An empty list gives 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i =
        std::min(v.size() - 1, static_cast<size_t>(std::floor(p * (v.size() - 1) + 0.5)));
    return v[i];
}

// Uses the top 24 bits of one draw, which a float holds exactly. Each call takes exactly one
// number from the generator.
float uniform(std::mt19937& gen, float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(gen() >> 8) * (1.0f / 16777216.0f);
}

// Where to render from, with the distance in metres to the pattern's centre that judge needs to
// make the position error relative.
struct View {
    engine::Pose camera;
    float distance = 0.0f;
};

// The camera looking at device `index`'s pattern so that it is `pixels` across (untilted), seen
// `tilt` degrees off its normal about a random axis in its plane, off the picture's centre by up
// to a quarter of the picture, rolled up to 15 degrees.
View aim(const SimWorld& world, size_t index, float pixels, float tilt, int width, int height,
         std::mt19937& gen) {
    const SimWorld::Device& d = world.devices()[index];
    // Focal length in pixels: a picture 1080 high at 60 degrees gives 540 / tan(30) = 935.
    const float f =
        0.5f * static_cast<float>(height) / std::tan(kFieldOfView * 0.5f * 3.14159265f / 180.0f);
    // By similar triangles: a 0.04 m pattern that should span 90 pixels at f = 935 is seen from
    // 0.416 m. Tilt then narrows it on screen, but the distance stays.
    const float distance = f * d.layout.patternWidth / pixels;
    const float axisAngle = uniform(gen, 0.0f, 360.0f);
    // Turning `right` about the normal keeps the axis in the pattern's plane, so tilting about it
    // moves the camera off the normal by exactly `tilt` degrees, in a random direction.
    const Vector3 axis = Quaternion::AngleAxis(axisAngle, d.normal) * d.right;
    const Vector3 toCamera = Quaternion::AngleAxis(tilt, axis) * d.normal;
    View v;
    v.distance = distance;
    v.camera.position = d.patternCenter + toCamera * distance;
    // Where the camera looks: off the pattern, so that the pattern lands off the centre.
    const float room = std::max(0.0f, 0.5f * static_cast<float>(std::min(width, height)) - pixels);
    // Multiplying by distance / f turns pixels into metres at the pattern's distance.
    const float ox = uniform(gen, -0.5f, 0.5f) * room * distance / f;
    const float oy = uniform(gen, -0.5f, 0.5f) * room * distance / f;
    const Vector3 target = d.patternCenter + d.right * ox + d.up * oy;
    const Quaternion look = Quaternion::LookRotation(target - v.camera.position, Vector3::up());
    // The roll is the right-hand factor, so it turns the camera about its own viewing axis and
    // leaves the aim unchanged.
    v.camera.rotation =
        look * Quaternion::AngleAxis(uniform(gen, -15.0f, 15.0f), Vector3::forward());
    return v;
}

// patternOfEntry translates the entry index of a find into a library pattern number. It must be
// filled in the same order as the detector's entries.
struct Detector {
    std::unique_ptr<vision::PatternDetector> detector;
    std::vector<int> patternOfEntry;
    double buildSeconds = 0.0;
};

// The time covers fetching the library, building a reference from each texture and constructing
// the detector. The entries are moved into the detector and not used afterwards.
Detector makeDetector() {
    Detector out;
    const auto start = std::chrono::steady_clock::now();
    const auto library = VazizuvIR::PrebuiltPatternLibrary::Get();
    std::vector<vision::PatternDetector::Entry> entries;
    for (int i = 0; i < library->count(); ++i) {
        const engine::ReferenceImage& image = (*library)[i];
        entries.push_back(
            {image.guid, image.name, image.size, vision::PatternReference::Build(*image.texture)});
        out.patternOfEntry.push_back(i);
    }
    out.detector = std::make_unique<vision::PatternDetector>(std::move(entries));
    out.buildSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return out;
}

// The result of one view. translation is a fraction of the viewing distance and rotation is in
// degrees; both mean something only when identified is true. The two counters cover all devices in
// the picture, not just the target.
struct Outcome {
    bool identified = false;
    int confusions = 0;
    int falseReports = 0;
    double translation = 0.0;
    double rotation = 0.0;
    double seconds = 0.0;
};

// Renders the view, looks for the patterns and judges every find against the world.
Outcome judge(SimWorld& world, const Detector& detector, const engine::Pose& camera, int target,
              float distance, int width, int height, CameraEffects* effects, std::mt19937& gen) {
    std::vector<engine::Color32> pixels;
    world.Render(camera, width, height, pixels);
    // The motion is up to 4 pixels on each axis, so at most about 5.7 along the diagonal. These
    // draws happen only with effects present.
    if (effects)
        effects->Apply(pixels, width, height,
                       {uniform(gen, -4.0f, 4.0f), uniform(gen, -4.0f, 4.0f)}, gen());
    const cv::Mat grey = vision::PatternDetector::Grey(pixels.data(), width, height);
    const auto intrinsics = vision::CameraIntrinsics::FromVerticalFov(kFieldOfView, width, height);
    // Only Detect is timed; rendering, effects and the conversion to grey are left out.
    const auto start = std::chrono::steady_clock::now();
    const auto found = detector.detector->Detect(grey, intrinsics);
    Outcome o;
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const vision::PatternDetection& d : found) {
        // Detections are relative to the camera, so they are brought into world space before they
        // are compared with the devices.
        const engine::Pose pose{camera.position + camera.rotation * d.pose.position,
                                camera.rotation * d.pose.rotation};
        // A find belongs to a device when its centre is less than half a pattern width from that
        // device's. With no device that near it stays -1.
        int device = -1;
        for (size_t i = 0; i < world.devices().size(); ++i)
            if (Vector3::Distance(world.devices()[i].patternCenter, pose.position) <
                world.devices()[i].layout.patternWidth * 0.5f)
                device = static_cast<int>(i);
        const int pattern = detector.patternOfEntry[static_cast<size_t>(d.entry)];
        const auto shown =
            device >= 0 ? world.ShownPattern(static_cast<size_t>(device)) : std::nullopt;
        // Three cases: nothing is shown at that place (false report), another pattern is shown
        // (confusion), or the right one is. A correct find on a device other than the target is
        // neither counted nor an error, as neighbours are often in the picture too.
        if (!shown) {
            ++o.falseReports;
        } else if (*shown != pattern) {
            ++o.confusions;
        } else if (device == target) {
            o.identified = true;
            const engine::Pose truth = world.PatternPose(static_cast<size_t>(device));
            o.translation = Vector3::Distance(truth.position, pose.position) / distance;
            o.rotation = Quaternion::Angle(truth.rotation, pose.rotation);
        }
    }
    return o;
}

std::string percent(double v) {
    return fmt::format("{:.1f} %", v * 100.0);
}

}  // namespace

// Prints the report as it goes and returns the key figures. targetsMet is true only when every
// target line at the end holds.
TrackingEvaluation::Results TrackingEvaluation::Run(const Options& options, std::ostream& out) {
    // Declared first, so it is destroyed last and outlives the worlds and the detector.
    engine::Player player;
    const int w = options.imageWidth, h = options.imageHeight;
    std::mt19937 gen(options.seed);
    Detector detector = makeDetector();
    SimWorld world(rackScenario(0, w, h));
    world.SetTrackersShown(true);
    // Only the pattern numbers differ from the first rack, so decoy frames have the same room and
    // layout.
    SimWorld decoys(rackScenario(40, w, h));
    decoys.SetTrackersShown(true);

    out << fmt::format(
        "Image tracking from pixels: {} reference patterns ({:.1f} s to prepare), camera {}x{}, "
        "{:.0f} degrees vertical field of view\n\n",
        detector.patternOfEntry.size(), detector.buildSeconds, w, h, kFieldOfView);

    Results results;
    std::vector<double> translations, rotations, seconds;
    int confusions = 0, falseReports = 0;
    int targetViews = 0, targetFound = 0;
    // identified[size][tilt]
    int found[5][5] = {}, views[5][5] = {};
    for (int si = 0; si < 5; ++si)
        for (int ti = 0; ti < 5; ++ti)
            for (int v = 0; v < options.viewsPerCell; ++v) {
                // Gives 1 to 18. Devices 0 and 19 are left out, so the target has a neighbour
                // above and below.
                const size_t device = 1 + gen() % (kDevices - 2);
                const View view = aim(world, device, static_cast<float>(kSizes[si]),
                                      static_cast<float>(kTilts[ti]), w, h, gen);
                const Outcome o = judge(world, detector, view.camera, static_cast<int>(device),
                                        view.distance, w, h, nullptr, gen);
                ++views[si][ti];
                if (o.identified) {
                    ++found[si][ti];
                    // Errors are collected for identified views only. Timings below are taken for
                    // every view of this grid, found or not, and for none of the later stages.
                    translations.push_back(o.translation);
                    rotations.push_back(o.rotation);
                }
                confusions += o.confusions;
                falseReports += o.falseReports;
                seconds.push_back(o.seconds);
                // Three sizes and four tilts meet this, so 12 of the 25 cells count towards the
                // target. With 10 views per cell that is 120 of 250.
                if (kSizes[si] >= 90 && kTilts[ti] <= 45) {
                    ++targetViews;
                    if (o.identified) ++targetFound;
                }
            }

    out << "Identified, by size on screen (rows, pixels across) and tilt (columns, degrees):\n";
    out << fmt::format("{:>8}", "");
    for (int t : kTilts) out << fmt::format("{:>9}", fmt::format("{} deg", t));
    out << fmt::format("{:>10}\n", "all");
    for (int si = 0; si < 5; ++si) {
        out << fmt::format("{:>8}", fmt::format("{} px", kSizes[si]));
        int f = 0, n = 0;
        for (int ti = 0; ti < 5; ++ti) {
            out << fmt::format("{:>9}", fmt::format("{}/{}", found[si][ti], views[si][ti]));
            f += found[si][ti];
            n += views[si][ti];
        }
        // The guard against n = 0 lets a run with no views per cell print 0.0 % instead of
        // dividing by zero.
        out << fmt::format("{:>10}\n", percent(n ? double(f) / n : 0.0));
    }
    out << fmt::format("{:>8}", "all");
    for (int ti = 0; ti < 5; ++ti) {
        int f = 0, n = 0;
        for (int si = 0; si < 5; ++si) {
            f += found[si][ti];
            n += views[si][ti];
        }
        out << fmt::format("{:>9}", percent(n ? double(f) / n : 0.0));
    }
    out << "\n\n";

    // Blur, noise and motion.
    Scenario::CameraEffects blurry;
    blurry.defocusPixels = 1.0f;
    blurry.noise = 4.0f;
    blurry.shutterSeconds = 0.01f;
    // One object serves all blurred views, so it must outlive the loop.
    CameraEffects effects(blurry, options.seed);
    int blurViews = 0, blurFound = 0;
    for (int v = 0; v < options.viewsPerCell * 5; ++v) {
        const size_t device = 1 + gen() % (kDevices - 2);
        // Even views are 120 pixels across, odd ones 90.
        const View view =
            aim(world, device, v % 2 ? 90.0f : 120.0f, uniform(gen, 0.0f, 30.0f), w, h, gen);
        const Outcome o = judge(world, detector, view.camera, static_cast<int>(device),
                                view.distance, w, h, &effects, gen);
        ++blurViews;
        if (o.identified) ++blurFound;
        // The blurred views' identification rate is only printed, but their confusions count
        // towards the zero target below.
        confusions += o.confusions;
        falseReports += o.falseReports;
    }
    out << fmt::format(
        "With defocus (1 px), noise (4 levels) and motion blur (up to 6 px), 90-120 px, tilts up "
        "to 30 degrees: {}/{} identified ({})\n",
        blurFound, blurViews, percent(blurViews ? double(blurFound) / blurViews : 0.0));

    // Nothing to find: displays off, the room, and patterns outside the library.
    int emptyFalse = 0, decoyFalse = 0;
    // The same rack with its patterns hidden: any find from here to the switch back is a false
    // report.
    world.SetTrackersShown(false);
    for (int v = 0; v < options.emptyViews; ++v) {
        engine::Pose camera;
        const size_t device = 1 + gen() % (kDevices - 2);
        // Even views aim at a device whose display is off, as the likeliest place for a mistake.
        // Odd views look from a random place in front of the rack in any direction.
        if (v % 2 == 0) {
            camera = aim(world, device, uniform(gen, 60.0f, 200.0f), uniform(gen, 0.0f, 45.0f), w,
                         h, gen)
                         .camera;
        } else {
            camera.position = {uniform(gen, -2.0f, 2.0f), uniform(gen, 0.5f, 2.0f),
                               uniform(gen, -2.0f, 0.0f)};
            camera.rotation =
                Quaternion::Euler(uniform(gen, -30.0f, 60.0f), uniform(gen, 0.0f, 360.0f), 0.0f);
        }
        // The distance of 1 is a filler: it only scales the error of an identified target, and
        // with -1 there is none.
        const Outcome o = judge(world, detector, camera, -1, 1.0f, w, h, nullptr, gen);
        emptyFalse += o.falseReports + o.confusions;
    }
    // The sweeps below need the patterns back on, as they dereference the result of ShownPattern.
    world.SetTrackersShown(true);
    for (int v = 0; v < options.decoyViews; ++v) {
        const size_t device = 1 + gen() % (kDevices - 2);
        const View view =
            aim(decoys, device, uniform(gen, 60.0f, 200.0f), uniform(gen, 0.0f, 45.0f), w, h, gen);
        // A decoy device does show a pattern, so judge files a find on it under confusions. Both
        // counters are added up as false reports here and kept out of the confusion total.
        const Outcome o =
            judge(decoys, detector, view.camera, -1, view.distance, w, h, nullptr, gen);
        // Every find on a decoy device is a pattern the library does not hold.
        decoyFalse += o.falseReports + o.confusions;
    }
    // The total that goes into the results includes false reports from the grid and blurred views.
    // The target line uses only the empty and decoy ones.
    falseReports += emptyFalse + decoyFalse;
    out << fmt::format("Confusions (a pattern reported as another): {}\n", confusions);
    out << fmt::format(
        "False reports: {} in {} frames with no pattern, {} in {} frames of patterns outside the "
        "library\n",
        emptyFalse, options.emptyViews, decoyFalse, options.decoyViews);

    // Time to Tracking through the backend, headless timing.
    std::vector<double> toTracking;
    const auto library = VazizuvIR::PrebuiltPatternLibrary::Get();
    for (int s = 0; s < options.sweeps; ++s) {
        vision::VisionImageTracking::Settings settings;
        settings.detectionLatencySeconds = 0.2;
        // A fixed delay of 0.2 s takes the speed of the machine out of this measurement, so the
        // sweeps use simulated time throughout.
        settings.fixedLatency = true;
        // A new tracker for each sweep, so nothing recognised earlier shortens the next one.
        auto tracking = std::make_shared<vision::VisionImageTracking>(settings);
        tracking->SetReferenceLibrary(library);
        const size_t device = 1 + gen() % (kDevices - 2);
        const SimWorld::Device& d = world.devices()[device];
        const std::string guid = (*library)[*world.ShownPattern(device)].guid;
        // -1 means not recognised yet, -2 recognised during the current update. The second value
        // ends the frame loop.
        double recognisedAt = -1.0;
        tracking->onChange = [&](const vision::VisionImageTracking::Change& c) {
            // Neighbouring devices can be recognised first. The 2 cm limit accepts only a change
            // located at this sweep's device.
            if (c.what == "recognised" && recognisedAt < 0.0 &&
                Vector3::Distance(c.pose.position, d.patternCenter) < 0.02f)
                recognisedAt = -2.0;  // replaced with the frame's time below
        };
        const View view = aim(world, device, 120.0f, 0.0f, w, h, gen);
        // The camera slides sideways into view at 0.15 m/s after 0.5 s of looking beside the rack.
        const Vector3 start = view.camera.position + d.right * 0.35f;
        double firstFull = -1.0;
        const float f =
            0.5f * static_cast<float>(h) / std::tan(kFieldOfView * 0.5f * 3.14159265f / 180.0f);
        // 240 frames at 60 per second give each sweep 4 s to succeed.
        for (int frame = 0; frame < 240 && recognisedAt != -2.0; ++frame) {
            const double t = frame / 60.0;
            const float travel = static_cast<float>(std::max(0.0, t - 0.5) * 0.15);
            engine::Pose camera = view.camera;
            camera.position = start - d.right * std::min(travel, 0.35f);
            vision::VisionImageTracking::Frame input;
            input.time = t;
            input.width = w;
            input.height = h;
            input.camera = vision::CameraIntrinsics::FromVerticalFov(kFieldOfView, w, h);
            input.cameraPose = camera;
            // Pictures come on every second frame, 30 a second; the frames between carry only time
            // and pose. Each picture gets its own buffer, so one still held by the tracker is not
            // overwritten.
            if (frame % 2 == 0) {
                auto pixels = std::make_shared<std::vector<engine::Color32>>();
                world.Render(camera, w, h, *pixels);
                input.pixels = pixels;
                if (firstFull < 0.0) {
                    // The whole pattern inside the picture.
                    const engine::CameraProjection p = world.Projection(camera, w, h);
                    bool inside = true;
                    const float half = d.layout.patternWidth / 2.0f;
                    // The two bits of c choose the corner: 0 is lower left, 1 lower right, 2 upper
                    // left, 3 upper right. The test on z rejects points behind the camera, whose
                    // screen position would mean nothing.
                    for (int c = 0; c < 4; ++c) {
                        const Vector3 s = p.WorldToScreenPoint(d.patternCenter +
                                                               d.right * ((c & 1) ? half : -half) +
                                                               d.up * ((c & 2) ? half : -half));
                        inside = inside && s.z > 0.0f && s.x >= 0.0f && s.y >= 0.0f &&
                                 s.x <= static_cast<float>(w) && s.y <= static_cast<float>(h);
                    }
                    if (inside) firstFull = t;
                }
            }
            tracking->Update(input);
            // The loop ends after this, so a sweep adds at most one value. A pattern first fully
            // visible at 1.5 s and recognised at 1.75 s gives 0.25; one recognised before it was
            // fully in view gives 0.
            if (recognisedAt == -2.0) toTracking.push_back(firstFull >= 0.0 ? t - firstFull : 0.0);
        }
        (void)f;
        (void)guid;
    }
    // Detections per picture, one lane.
    out << fmt::format("Detection: median {:.0f} ms, p90 {:.0f} ms of one lane per {}x{} picture\n",
                       percentile(seconds, 0.5) * 1000.0, percentile(seconds, 0.9) * 1000.0, w, h);

    results.identifiedRate = targetViews ? double(targetFound) / targetViews : 0.0;
    results.confusions = confusions;
    results.falseReports = falseReports;
    results.translationP90 = percentile(translations, 0.9);
    results.rotationP90 = percentile(rotations, 0.9);
    // The maximum covers only sweeps that succeeded, so the count is checked as well: a single
    // sweep without recognition misses the target however fast the others were. With no value at
    // all, 1e9 cannot pass.
    results.secondsToTrackingMax =
        toTracking.empty() ? 1e9 : *std::max_element(toTracking.begin(), toTracking.end());
    const bool allSwept = static_cast<int>(toTracking.size()) == options.sweeps;

    out << "\nTargets:\n";
    // Prints one row and hands the verdict back, so that printing and judging use the same value.
    auto line = [&](const std::string& what, const std::string& value, const std::string& target,
                    bool met) {
        out << fmt::format("  {:<52} {:>14}   target {:<12} {}\n", what, value, target,
                           met ? "met" : "NOT MET");
        return met;
    };
    bool all = true;
    // &= evaluates its right side even when `all` is already false, so every row is printed. With
    // && the report would stop at the first miss.
    all &= line("identified from 90 px, tilts up to 45 degrees", percent(results.identifiedRate),
                ">= 98 %", results.identifiedRate >= 0.98);
    all &= line("confusions", std::to_string(confusions), "0", confusions == 0);
    all &= line("false reports on empty and decoy frames", std::to_string(emptyFalse + decoyFalse),
                "0", emptyFalse + decoyFalse == 0);
    // The medians are for information: they have no target and pass true, so they cannot change
    // the verdict.
    all &= line("translation error / distance, median", percent(percentile(translations, 0.5)), "",
                true);
    all &= line("translation error / distance, p90", percent(results.translationP90), "<= 0.5 %",
                results.translationP90 <= 0.005);
    all &= line("rotation error, median", fmt::format("{:.2f} deg", percentile(rotations, 0.5)), "",
                true);
    all &= line("rotation error, p90", fmt::format("{:.2f} deg", results.rotationP90), "<= 2 deg",
                results.rotationP90 <= 2.0);
    all &= line(fmt::format("first full view to Tracking, max of {} sweeps", options.sweeps),
                allSwept ? fmt::format("{:.3f} s", results.secondsToTrackingMax) : "not reached",
                "<= 0.5 s", allSwept && results.secondsToTrackingMax <= 0.5);
    results.targetsMet = all;
    out << (all ? "All targets met.\n" : "Some targets are not met.\n");
    return results;
}

}  // namespace Halvorn::Sim
