#pragma once
// Plays a video clip into a render target (the pictures themselves are not decoded here; the
// player keeps the playback state that a renderer or the simulator reads).
//
// Frames drive everything, in the player's per-frame step:
// - Prepare() completes on a later frame: in the first per-frame step of a frame after the one in
//   which it was asked for, the player becomes prepared and raises prepareCompleted. Asking while
//   already prepared completes again the same way, so a caller always hears back.
// - Play() on a prepared player starts at once (raising started); otherwise it prepares first and
//   starts right after prepareCompleted. Playback time advances by the frame's (scaled) delta time
//   times playbackSpeed, from the frame after the one it started in; so time() reads 0 during the
//   frame playback starts.
// - At the end of the clip loopPointReached is raised: a looping player wraps round and keeps
//   playing (raising it once in every frame in which it passes the end), any other stops with
//   time() at the clip's length; a later Play() starts again from 0.
// A player whose object is inactive, or that is disabled, stands still until it is active again.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/RenderTexture.hpp"
#include "engine/platform/VideoClip.hpp"

#include <cstdint>
#include <memory>

namespace Halvorn::engine {

class VideoPlayer : public Component {
  public:
    Event<VideoPlayer&> prepareCompleted;
    Event<VideoPlayer&> started;
    Event<VideoPlayer&> loopPointReached;

    // What a platform that shows the pictures needs to hear: playback started, paused, stopped
    // (or its clip changed), or a clip that does not loop reached its end.
    enum class Playback : int32_t { Started = 0, Paused = 1, Stopped = 2, Ended = 3 };
    // Process-wide: raised by every player on each of those changes.
    static Event<VideoPlayer&, Playback>& PlaybackChanged();

    bool isLooping = false;
    // Play() when enabled, if there is a clip.
    bool playOnAwake = false;
    // Values that are not positive count as 0.
    float playbackSpeed = 1.0f;
    // Where the pictures go; the player does not own the choice of size.
    std::shared_ptr<RenderTexture> targetTexture;

    const std::shared_ptr<const VideoClip>& clip() const { return clip_; }
    // A different clip stops playback and drops the preparation (as Stop does).
    void SetClip(std::shared_ptr<const VideoClip> clip);

    // Without a clip these log a warning and do nothing.
    void Prepare();
    void Play();

    // Stops advancing, keeping the time and the preparation.
    void Pause();
    // Stops, rewinds to 0 and drops the preparation (a later Play prepares again).
    void Stop();

    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    // Seconds from the start of the clip.
    double time() const { return time_; }
    // Clamped to 0..length.
    void SetTime(double seconds);
    // The clip's length in seconds (0 without a clip).
    double length() const { return clip_ ? clip_->length() : 0.0; }

    void OnEnable() override;
    void Update() override;

  private:
    void startPlaying();
    void advance();

    std::shared_ptr<const VideoClip> clip_;
    bool preparing_ = false;
    int64_t prepareFrame_ = 0;
    bool prepared_ = false;
    bool playWhenPrepared_ = false;
    bool playing_ = false;
    int64_t playFrame_ = 0;
    double time_ = 0.0;
};

}  // namespace Halvorn::engine
