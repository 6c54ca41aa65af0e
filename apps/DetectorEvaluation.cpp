/*
 * Scores a detector model in three parts and prints each against its target: single pictures with
 * known boxes, slow sweeps through rooms without an access point, and whole simulated visits. The
 * first two parts call the model directly through a small wrapper and count with tallies, while
 * the visits run the full simulation and judge where the content ended up. Each part draws its
 * seeds from its own offset above the first seed. A missed target is only printed; the run fails
 * when the model cannot be loaded or a simulation does not start.
 */
#include "apps/DetectorEvaluation.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "ap/AP_Detector.hpp"
#include "ap/SSD.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Transform.hpp"
#include "sim/DetectorRoom.hpp"
#include "sim/RunReport.hpp"
#include "sim/Simulation.hpp"

namespace Halvorn::Apps {

namespace {

using Sim::DetectorRoom;

// Taken from the detector itself, so that a false run is counted at the same length the module
// uses.
constexpr int kFramesInARow = AP_RF_AR::AP_Detector::DetectedTargetFramesTreshold;

// Counts for one group of pictures. A detection on a picture without the access point raises only
// the wrong count, so it lowers precision and leaves recall alone. With 10 frames in view, 8 found
// and 2 wrong, both recall and precision are 0.8.
struct Tally {
    int frames = 0;  // with the access point in view (as labelled)
    int found = 0;   // best detection on it
    int wrong = 0;   // best detection elsewhere
    void Add(bool inView, bool detected, bool onTarget) {
        if (inView) ++frames;
        if (detected && onTarget) ++found;
        if (detected && !onTarget) ++wrong;
    }
    double Recall() const { return frames ? static_cast<double>(found) / frames : 0.0; }
    double Precision() const {
        // A group without detections has made no false ones, so its precision is 1; recall of an
        // empty group is 0.
        return found + wrong ? static_cast<double>(found) / (found + wrong) : 1.0;
    }
};

// Overlap of two boxes, given as left, top, right, bottom, divided by the area they cover
// together. Two unit squares shifted by half a side share 0.5 of 1.5, which gives 0.333.
float iou(const float a[4], const float b[4]) {
    const float x0 = std::max(a[0], b[0]), y0 = std::max(a[1], b[1]);
    const float x1 = std::min(a[2], b[2]), y1 = std::min(a[3], b[3]);
    // Boxes that lie apart give a negative width or height. Each is raised to 0 first, because two
    // negative sides would otherwise multiply to a positive area.
    const float inter = std::max(0.0f, x1 - x0) * std::max(0.0f, y1 - y0);
    const float areaA = (a[2] - a[0]) * (a[3] - a[1]), areaB = (b[2] - b[0]) * (b[3] - b[1]);
    return inter > 0.0f ? inter / (areaA + areaB - inter) : 0.0f;
}

// The upright texture of a picture whose first row is its top.
void toTexture(const std::vector<engine::Color32>& pixels, int width, int height,
               engine::Texture2D& texture) {
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            texture.SetPixel32(col, height - 1 - row,
                               pixels[static_cast<size_t>(row) * static_cast<size_t>(width) +
                                      static_cast<size_t>(col)]);
}

// Runs one model on rendered pixels and reduces its output to a yes or no with a box. A detection
// qualifies when it reaches the score threshold and its class carries the target label.
class Model {
  public:
    Model(const std::filesystem::path& path, const std::string& labelMap, float threshold)
        : ssd_(path.string()), threshold_(threshold) {
        labels_ = AP_RF_AR::AP_Detector::SplitLines(labelMap);
    }
    bool ready() const { return ssd_.ready(); }

    // The best detection if it qualifies: its box in the model's square (left, top, right,
    // bottom from the top left, 0..1).
    bool Detect(const std::vector<engine::Color32>& pixels, int width, int height, float box[4]) {
        engine::Texture2D texture(width, height);
        texture.wrapMode = engine::TextureWrapMode::Clamp;
        toTexture(pixels, width, height, texture);
        ssd_.Invoke(texture);
        const AP_RF_AR::SSD::Result best = ssd_.GetResults()[0];
        if (best.score < threshold_) return false;
        const size_t line = static_cast<size_t>(best.classID) + 1;
        if (best.classID < 0 || line >= labels_.size()) return false;
        std::string label = labels_[line];
        // The label is lowered so that upper-case letters in the label map do not matter. The
        // unsigned char parameter keeps tolower defined for bytes above 127.
        std::transform(label.begin(), label.end(), label.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (label != AP_RF_AR::AP_Detector::TargetLabel) return false;
        box[0] = best.rect.x;
        // The result's y is the height of the box's top edge above the bottom of the square, so it
        // is flipped. With y = 0.7 and a height of 0.2, the box runs from 0.3 to 0.5 counted from
        // the top.
        box[1] = 1.0f - best.rect.y;
        box[2] = best.rect.x + best.rect.width;
        box[3] = 1.0f - best.rect.y + best.rect.height;
        return true;
    }

  private:
    AP_RF_AR::SSD ssd_;
    std::vector<std::string> labels_;
    float threshold_;
};

template <size_t N>
int binOf(float v, const std::array<float, N>& edges) {
    // N edges make N - 1 bins, each including its lower edge: with the distance edges, 2.0 m falls
    // into bin 2, the 2-3 m bin. Values below the first edge go to bin 0 and values past the last
    // edge to the last bin, so the index is in range for every number.
    for (size_t i = 0; i + 1 < N; ++i)
        if (v < edges[i + 1]) return static_cast<int>(i);
    return static_cast<int>(N) - 2;
}

std::string mark(bool met) {
    return met ? "met" : "MISSED";
}

// A visit: look around the room, then turn to the access point and hold still.
Sim::Scenario visitOf(const DetectorRoom::Sample& sample, uint32_t seed) {
    Sim::Scenario s = sample.scenario;
    s.name = fmt::format("visit_{}", seed);
    s.duration = 22.0;
    s.seed = seed;
    // The host answers with the sample AP information (the experience waits for it).
    s.host.apInfo = AP_RF_AR::AP_Detector::ReadAssetText("ap_info_sample.json");
    const engine::Vector3 eye = sample.camera.position;
    const engine::Vector3 forward = sample.camera.rotation * engine::Vector3::forward();
    // A point 2 m along the sample's view, because camera keys take a point to look at and not a
    // rotation.
    const engine::Vector3 aim = eye + forward * 2.0f;
    // Odd seeds look away to +x and even ones to -x, so a series of visits covers both sides.
    const engine::Vector3 away{eye.x + (seed % 2 ? 1.5f : -1.5f), eye.y - 0.6f, eye.z + 1.0f};
    auto key = [&](double t, engine::Vector3 position, engine::Vector3 lookAt) {
        Sim::Scenario::CameraKey k;
        k.time = t;
        k.position = position;
        k.lookAt = lookAt;
        s.path.push_back(k);
    };
    // The visit begins a little beside the sample's position, so the user moves as well as turns
    // before aiming.
    const engine::Vector3 start = eye + engine::Vector3{0.3f, -0.2f, -0.4f};
    key(0.0, start, away);
    key(3.0, start, away + engine::Vector3{0.5f, 0.3f, 0.0f});
    key(5.0, eye, aim);
    // The same pose as the key at 5 s, which holds the camera still for the remaining 17 s.
    key(22.0, eye, aim);
    return s;
}

}  // namespace

bool DetectorEvaluation::Run(const Options& options, std::ostream& out, std::string& error) {
    engine::Player player;
    Model model(options.model, options.labels, options.scoreThreshold);
    if (!model.ready()) {
        error = fmt::format("cannot load the model {}", options.model.string());
        return false;
    }

    // 1. Pictures with an access point.
    const std::array<float, 6> distances{0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.01f};
    // The distance and tilt edges end just above a round limit, so a value exactly on the limit
    // lies inside the table. The report floors the upper edges, which prints 70.01 as 70.
    const std::array<float, 5> tilts{0.0f, 20.0f, 40.0f, 60.0f, 70.01f};
    const std::array<float, 5> sizes{0.0f, 0.08f, 0.15f, 0.3f, 1.01f};
    std::array<Tally, 5> byDistance{}, bySize{};
    std::array<Tally, 4> byTilt{};
    std::array<Tally, 2> byOrientation{};
    // The first tally takes every scored picture, the second only those within the range the
    // recall target is set for.
    Tally all, target;
    std::vector<engine::Color32> pixels;
    int frames = 0;
    for (int i = 0; i < options.pictures; ++i) {
        const uint32_t seed = options.firstSeed + static_cast<uint32_t>(i);
        DetectorRoom::Options room;
        const DetectorRoom::Sample sample = DetectorRoom::Draw(seed, room);
        // Pictures with the access point half out of the square count neither way.
        if (sample.apInView && sample.visible < 0.5f) continue;
        DetectorRoom::Render(sample, pixels);
        float box[4];
        // The box is filled only when this returns true, so the overlap below must be computed
        // after the test of the result.
        const bool detected = model.Detect(pixels, sample.width, sample.height, box);
        const bool inView = sample.apInView;
        const bool onTarget = inView && detected && iou(box, sample.cropBox) >= 0.5f;
        // Skipped pictures are not counted, so the printed number can be lower than the number
        // asked for.
        ++frames;
        all.Add(inView, detected, onTarget);
        // Pictures without the access point in view have no distance, tilt or size to sort by.
        // They count in the overall tally alone, where a detection on them is a wrong one.
        if (!inView) continue;
        // Size is the longer side of the box as a share of the model's square, so 0.15 means 15 %
        // of its side.
        const float side =
            std::max(sample.cropBox[2] - sample.cropBox[0], sample.cropBox[3] - sample.cropBox[1]);
        byDistance[static_cast<size_t>(binOf(sample.distance, distances))].Add(true, detected,
                                                                               onTarget);
        byTilt[static_cast<size_t>(binOf(sample.tiltDegrees, tilts))].Add(true, detected, onTarget);
        bySize[static_cast<size_t>(binOf(side, sizes))].Add(true, detected, onTarget);
        byOrientation[sample.landscape ? 1 : 0].Add(true, detected, onTarget);
        if (sample.distance <= 4.0f && sample.tiltDegrees <= 60.0f)
            target.Add(true, detected, onTarget);
    }

    out << fmt::format("Access-point detector: {}\n", options.model.string());
    // A part asked for none of (the runs that share out the visits) is named as left out, not
    // scored as a missed target.
    if (options.pictures > 0) {
        out << fmt::format(
            "Held-out pictures: {} (seeds from {}), {} with the access point in view\n\n", frames,
            options.firstSeed, all.frames);
        auto row = [&out](const std::string& name, const Tally& t) {
            out << fmt::format("  {:<22} {:>6} {:>8.3f} {:>10.3f}\n", name, t.frames, t.Recall(),
                               t.Precision());
        };
        out << fmt::format("  {:<22} {:>6} {:>8} {:>10}\n", "", "frames", "recall", "precision");
        for (size_t i = 0; i < byDistance.size(); ++i)
            row(fmt::format("distance {:.1f}-{:.0f} m", distances[i], std::floor(distances[i + 1])),
                byDistance[i]);
        for (size_t i = 0; i < byTilt.size(); ++i)
            row(fmt::format("tilt {:.0f}-{:.0f} deg", tilts[i], std::floor(tilts[i + 1])),
                byTilt[i]);
        const char* sizeNames[] = {"size < 8 %", "size 8-15 %", "size 15-30 %", "size >= 30 %"};
        for (size_t i = 0; i < 4; ++i) row(sizeNames[i], bySize[i]);
        row("portrait", byOrientation[0]);
        row("landscape", byOrientation[1]);
        row("all", all);
        out << '\n';
        // Recall is judged on the limited range, but precision on all pictures, since a false
        // detection counts wherever it happens.
        out << fmt::format("  recall 0.5-4 m, tilt <= 60 deg: {:.3f}   target >= 0.95   {}\n",
                           target.Recall(), mark(target.Recall() >= 0.95));
        out << fmt::format("  precision (all pictures):      {:.3f}   target >= 0.98   {}\n",
                           all.Precision(), mark(all.Precision() >= 0.98));
    } else {
        out << "Held-out pictures: none asked for\n";
    }

    // 2. Distractor-only rooms, swept slowly by the camera (30 frames a room).
    constexpr int kSweep = 30;
    int distractorFrames = 0, falseFrames = 0, falseRuns = 0;
    // The loop ends on frames and not on rooms, so the last room may be cut short: 100 frames are
    // three full sweeps and 10 frames of a fourth.
    for (uint32_t r = 0; distractorFrames < options.distractorFrames; ++r) {
        DetectorRoom::Options room;
        room.accessPoint = false;
        room.maxDistractors = 8;
        DetectorRoom::Sample sample = DetectorRoom::Draw(options.firstSeed + 500000u + r, room);
        // Each frame's turn is measured from this rotation and not added to the one before. The
        // last frame of a full sweep is 29 x 0.4 = 11.6 degrees away from it.
        const engine::Quaternion start = sample.camera.rotation;
        // Starts at 0 for each room, so a run cannot reach across two rooms.
        int inARow = 0;
        for (int f = 0; f < kSweep && distractorFrames < options.distractorFrames; ++f) {
            // About 0.4 degrees a frame to the side.
            sample.camera.rotation =
                engine::Quaternion::AngleAxis(0.4f * static_cast<float>(f), engine::Vector3::up()) *
                start;
            DetectorRoom::Render(sample, pixels);
            float box[4];
            const bool detected = model.Detect(pixels, sample.width, sample.height, box);
            ++distractorFrames;
            if (detected) {
                ++falseFrames;
                // The equality counts a run once, at the moment it reaches the length, however
                // long it goes on. After a frame without a detection the next run can count again.
                if (++inARow == kFramesInARow) ++falseRuns;
            } else {
                inARow = 0;
            }
        }
    }
    // The lower bound of 1 avoids a division by zero when no frames were asked for. Three false
    // frames out of 1,500 give 2.0 per 1,000.
    const double perThousand = 1000.0 * falseFrames / std::max(1, distractorFrames);
    const double runsPerThousand = 1000.0 * falseRuns / std::max(1, distractorFrames);
    if (options.distractorFrames > 0) {
        out << fmt::format("\nDistractor-only rooms: {} frames\n", distractorFrames);
        out << fmt::format("  false detections per 1,000 frames:            {:.1f}\n", perThousand);
        out << fmt::format(
            "  runs of {} in a row per 1,000 frames:         {:.1f}   target <= 1   {}\n",
            kFramesInARow, runsPerThousand, mark(runsPerThousand <= 1.0));
    } else {
        out << "\nDistractor-only rooms: none asked for\n";
    }

    // 3. Whole visits.
    int placed = 0, onAP = 0;
    // One entry per visit in visit order, with -1 where no content was placed.
    std::vector<float> misses;
    for (int v = 0; v < options.visits; ++v) {
        // The visit's number and not the loop counter sets the seed, so visit 20 is the same room
        // whichever run it belongs to.
        const uint32_t seed =
            options.firstSeed + 800000u + static_cast<uint32_t>(options.firstVisit + v);
        DetectorRoom::Options room;
        room.maxDistance = 4.0f;
        room.maxTiltDegrees = 60.0f;
        room.minDistance = 1.0f;
        room.maxDistractors = 8;
        DetectorRoom::Sample sample = DetectorRoom::Draw(seed, room);
        // The user aims at the access point: it sits in the middle third of the picture.
        const engine::Vector3 toAP =
            (sample.scenario.accessPoint.position - sample.camera.position).normalized();
        const engine::Vector3 forward = sample.camera.rotation * engine::Vector3::forward();
        // The direction to the access point weighs four times the drawn view: a view 30 degrees
        // off ends about 6 degrees off. The aim is thus close but keeps some of its random error.
        sample.camera.rotation = engine::Quaternion::LookRotation(
            (toAP * 4.0f + forward).normalized(), engine::Vector3::up());
        Sim::Simulation::Options simOptions;
        Sim::Simulation sim(visitOf(sample, seed), simOptions);
        // A visit that cannot start ends the whole evaluation, with the simulation's reason in the
        // error text.
        if (!sim.Start(error)) return false;
        sim.Run();
        const std::optional<float> miss = sim.Report().contentDistance;
        misses.push_back(miss.value_or(-1.0f));
        // A visit without content stays in the list and in the number of visits, so it counts
        // against the share just like content in the wrong place.
        if (!miss) continue;
        ++placed;
        if (*miss <= 0.15f) ++onAP;
    }
    // Leaving here also keeps the division below from having 0 visits as its divisor.
    if (options.visits == 0) {
        out << "\nVisits: none asked for\n";
        return true;
    }
    const double share = static_cast<double>(onAP) / options.visits;
    out << fmt::format(
        "\nVisits: {} from number {} (distance 1-4 m, tilt <= 60 deg, with distractors)\n",
        options.visits, options.firstVisit);
    out << fmt::format("  content placed:                     {}\n", placed);
    out << fmt::format(
        "  content within 0.15 m of the AP:    {} of {}, {:.3f}   target >= 0.95   {}\n", onAP,
        options.visits, share, mark(share >= 0.95));
    std::string list;
    // The list keeps the visit order, so the first entry belongs to the first visit number and a
    // dash marks a visit without content.
    for (float m : misses) list += m < 0.0f ? " -" : fmt::format(" {:.2f}", m);
    out << "  distance of each visit's content from the AP (m):" << list << '\n';
    return true;
}

}  // namespace Halvorn::Apps
