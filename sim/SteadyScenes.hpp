#pragma once
// Visits that end in a steady experience, for measuring the module's frames: a stored rack of any
// size resumed from one scan with every pattern in view afterwards, and the access-point visit.
// RunToExperience steps a visit until its app state is Experience and holds the world still, so
// that the frames after it are the module's own work (see Simulation::HoldStill).

#include <string>

#include "sim/Scenario.hpp"

namespace Halvorn::Sim {

class Simulation;

class SteadyScenes {
  public:
    // The largest stored rack: one device per unit of a 42-unit rack, leaving the top and bottom.
    static constexpr int MaxRackDevices = 40;

    // A later visit to a stored rack of `devices` 1-unit switches (1 to MaxRackDevices) stacked
    // from the top, each with clients on half of its ports. The first 20 devices show the
    // tracker patterns of the pool, the others carry seeds of their own and show none. The user
    // scans the top device, then steps back until the whole rack is in view. False, with the
    // reason, when `devices` is out of range.
    static bool StoredRack(int devices, Scenario& out, std::string& error);
    // The access-point visit of the shipped scenarios (ap_visit.json) without its quit tap.
    static bool AccessPointVisit(Scenario& out, std::string& error);

    // Steps until the scene's app state is Experience (the rack's or the access point's) and the
    // camera has reached the last key of its path, holds the world still and steps SettleSeconds
    // more, by when the picture downloads that the simulator's missing image host fails have given
    // up. False, with the reason, when Experience is not reached within `maxSeconds` of game time.
    static bool RunToExperience(Simulation& sim, double maxSeconds, std::string& error);
    // Longer than every attempt of a picture download with the waits between them.
    static constexpr double SettleSeconds = 40.0;
};

}  // namespace Halvorn::Sim
