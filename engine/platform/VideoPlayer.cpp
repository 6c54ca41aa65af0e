/*
 * Runs playback as a small state machine of flags and frame numbers. Play and Prepare record a
 * request, Update completes it on a later frame, and advance moves the time and handles the end of
 * the clip. State is changed before the events are raised, so handlers see the new state and may
 * call back into the player.
 */
#include "engine/platform/VideoPlayer.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/Time.hpp"

#include <algorithm>
#include <cmath>

namespace Halvorn::engine {

Event<VideoPlayer&, VideoPlayer::Playback>& VideoPlayer::PlaybackChanged() {
    static Event<VideoPlayer&, Playback> event;
    return event;
}

void VideoPlayer::SetClip(std::shared_ptr<const VideoClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void VideoPlayer::Prepare() {
    if (!clip_) {
        Debug::LogWarningFormat("VideoPlayer {0}: no clip to prepare", name());
        return;
    }
    // A repeated request keeps the first frame number, so asking in every frame cannot postpone
    // completion.
    if (preparing_) return;
    preparing_ = true;
    prepareFrame_ = Time::frameCount();
}

void VideoPlayer::Play() {
    if (!clip_) {
        Debug::LogWarningFormat("VideoPlayer {0}: no clip to play", name());
        return;
    }
    if (playing_) return;
    if (prepared_) {
        startPlaying();
        return;
    }
    // Set before Prepare, which returns early if a preparation is already pending; that one then
    // starts playback too.
    playWhenPrepared_ = true;
    Prepare();
}

void VideoPlayer::Pause() {
    const bool was = playing_;
    playing_ = false;
    // Cancels a start still waiting for preparation, though the preparation itself goes on.
    playWhenPrepared_ = false;
    if (was) PlaybackChanged().Raise(*this, Playback::Paused);
}

void VideoPlayer::Stop() {
    const bool was = playing_;
    playing_ = false;
    playWhenPrepared_ = false;
    preparing_ = false;
    prepared_ = false;
    time_ = 0.0;
    if (was) PlaybackChanged().Raise(*this, Playback::Stopped);
}

void VideoPlayer::SetTime(double seconds) {
    // clamp would let NaN through, and the time would never recover.
    if (std::isnan(seconds)) seconds = 0.0;
    time_ = std::clamp(seconds, 0.0, length());
}

void VideoPlayer::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void VideoPlayer::startPlaying() {
    // Rewinds after the end was reached; after a pause the time is below the length and playback
    // resumes there.
    if (time_ >= length()) time_ = 0.0;
    playing_ = true;
    playWhenPrepared_ = false;
    playFrame_ = Time::frameCount();
    started.Raise(*this);
    PlaybackChanged().Raise(*this, Playback::Started);
}

void VideoPlayer::Update() {
    if (preparing_ && Time::frameCount() > prepareFrame_) {
        preparing_ = false;
        prepared_ = true;
        // Holding the old clip keeps it alive, so a new clip cannot reuse its address and pass for
        // the same one.
        const auto clipBefore = clip_;
        prepareCompleted.Raise(*this);
        // A handler may have stopped the player or swapped its clip.
        if (playWhenPrepared_ && prepared_ && clip_ == clipBefore && !playing_) startPlaying();
    }
    if (playing_ && Time::frameCount() > playFrame_) advance();
}

void VideoPlayer::advance() {
    const float speed = playbackSpeed > 0.0f ? playbackSpeed : 0.0f;
    const double step = static_cast<double>(Time::deltaTime()) * static_cast<double>(speed);
    time_ += step;
    const double len = length();
    if (time_ < len) return;
    if (isLooping) {
        // Keeps the overshoot: with length 10, time 9.5 and step 1 give 10.5, which wraps to 0.5.
        // fmod by 0 would give NaN, hence the separate case.
        time_ = len > 0.0 ? std::fmod(time_, len) : 0.0;
    } else {
        time_ = len;
        playing_ = false;
    }
    loopPointReached.Raise(*this);
    if (!isLooping) PlaybackChanged().Raise(*this, Playback::Ended);
}

}  // namespace Halvorn::engine
