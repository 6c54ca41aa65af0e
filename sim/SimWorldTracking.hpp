#pragma once
// World tracking of the simulator. A session starts with each scene load (the AR session is part
// of the scene): it is SessionInitializing (reason Initializing) for the scenario's initializing
// time, then SessionTracking, except during the scenario's interruptions (SessionInitializing with
// their reason). While tracking, the camera pose is the true pose of the camera's path and
// CameraPoseUpdated is raised every frame; while not, the pose stays where tracking last had it.
// The state starts as None, before the first session.

#include <functional>
#include <string>

#include "engine/platform/WorldTracking.hpp"
#include "sim/Scenario.hpp"

namespace Halvorn::Sim {

class SimWorldTracking : public engine::WorldTracking {
  public:
    explicit SimWorldTracking(Scenario::Tracking tracking) : tracking_(std::move(tracking)) {}

    engine::ARSessionState sessionState() const override { return state_; }
    engine::NotTrackingReason notTrackingReason() const override { return reason_; }
    engine::Pose cameraPose() const override { return pose_; }

    // A new session starting at `time`; the pose starts at `pose`.
    void StartSession(double time, const engine::Pose& pose);
    // Once per frame (frame-source step): the state at `time` with the camera truly at `truePose`.
    // Raises StateChanged on a change, then CameraPoseUpdated while tracking.
    void Update(double time, const engine::Pose& truePose);

    // Told of every state change, as "SessionTracking" or "SessionInitializing (ExcessiveMotion)".
    std::function<void(const std::string&)> onChange;

  private:
    Scenario::Tracking tracking_;
    double sessionStart_ = 0.0;
    bool started_ = false;
    engine::ARSessionState state_ = engine::ARSessionState::None;
    engine::NotTrackingReason reason_ = engine::NotTrackingReason::None;
    engine::Pose pose_ = engine::Pose::identity();
};

}  // namespace Halvorn::Sim
