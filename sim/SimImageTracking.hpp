#pragma once
// Image tracking of the simulator, against the patterns the virtual devices show.
//
// A device's pattern is recognised when an entry of the current reference library holds exactly
// that image (pixels compared by hash, so a library entry is recognised by what it shows, not by
// its name; the first such entry in library order is reported), world tracking tracks, the whole
// pattern is inside the picture, its normal is within the scenario's angle of the direction to the
// camera and its projected width is at least the scenario's fraction of the screen's short side.
// It is then reported as Tracking at its true pose plus the scenario's seeded noise. A recognised
// pattern that no longer qualifies is reported as Limited at its last pose; it is removed when
// the device stops showing it, when its entry leaves the library, when a new session starts, or
// after the scenario's forget time out of sight.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Pose.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "sim/Scenario.hpp"

namespace Halvorn::Sim {

class SimWorld;

class SimImageTracking : public engine::ImageTracking {
  public:
    SimImageTracking(SimWorld& world, uint32_t noiseSeed);

    bool supportsMutableLibrary() const override { return true; }

    // Once per frame (frame-source step): what the camera at `cameraPose` recognises at `time`;
    // reports every known pattern to ApplyFrame.
    void Update(double time, const engine::Pose& cameraPose, bool tracking);
    // Forgets every recognised pattern (a new session).
    void Restart();
    // Reports again what the last Update reported, unchanged (a camera held still).
    void ReplayLastReports();

    // Whether device `index`'s pattern area is seen well enough from `cameraPose` to be
    // recognised: inside the picture, facing the camera, large enough (what it shows aside).
    bool InView(size_t index, const engine::Pose& cameraPose) const;

    // Told of every recognition, change of state and removal, as one line.
    std::function<void(const std::string&)> onChange;
    // Sees the reports of each frame before they are applied.
    std::function<void(const std::vector<engine::TrackedImageReport>&)> onReports;

  private:
    struct Known {
        uint64_t trackableId = 0;
        size_t device = 0;
        int pattern = 0;
        std::string guid;
        std::string entryName;
        engine::Pose pose;
        engine::TrackingState state = engine::TrackingState::Tracking;
        double lastSeen = 0.0;
    };

    // The library entry showing this pattern, or null.
    const engine::ReferenceImage* entryFor(int pattern);
    engine::Pose noisy(const engine::Pose& pose);
    float gaussian();
    void note(const Known& k, const char* what);

    SimWorld& world_;
    std::mt19937 noise_;
    std::vector<Known> known_;
    std::vector<engine::TrackedImageReport> reports_;
    uint64_t nextId_ = 1;
    // Entry guid -> (its texture, the hash of its pixels).
    std::map<std::string, std::pair<const engine::Texture2D*, uint64_t>> entryHashes_;
};

}  // namespace Halvorn::Sim
