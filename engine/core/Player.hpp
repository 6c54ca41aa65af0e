#pragma once
// The player runs frames. One Step runs a frame in this fixed order:
//   1. queued host messages and focus changes are delivered (main thread);
//   2. frame sources (AR and camera backends) raise this frame's events;
//   3. components not yet started get Start;
//   4. Update;
//   5. routines resume (next frame, seconds elapsed, predicates, finished children);
//   6. LateUpdate;
//   7. the layout pass (OnRectTransformDimensionsChange);
//   8. end-of-frame waits resume;
//   9. objects destroyed during the frame go; a scene load asked for during the frame happens.
// Tests step frames with an explicit time step; interactive runs use RunRealtime.
// One player exists at a time; constructing it resets the engine's process state.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Halvorn::engine {

class Player {
  public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    static Player* Current();
    static bool InFrame();

    void Step(float deltaSeconds = 1.0f / 60.0f);
    void StepFrames(int frames, float deltaSeconds = 1.0f / 60.0f);
    // Steps frames of deltaSeconds until at least `seconds` of game time have passed.
    void RunFor(double seconds, float deltaSeconds = 1.0f / 60.0f);
    // Real time at the target frame rate (60 when unset) until quit or unload is requested, or
    // maxSeconds (when positive) have passed. A frame after a stall advances by at most
    // MaxRealtimeFrameSeconds.
    void RunRealtime(double maxSeconds = 0.0);
    static constexpr float MaxRealtimeFrameSeconds = 1.0f / 3.0f;

    // The queue of host messages holds at most this many bytes of names and arguments.
    static constexpr size_t DefaultMessageQueueBytes = size_t{64} * 1024 * 1024;
    enum class PostResult { Queued, QueueFull, TooLarge };
    // Thread-safe; delivered in step 1 of the next frame. A message that does not fit in the
    // queue's bound now is not queued (QueueFull: room comes back when the next frame takes the
    // queue); one larger than the whole bound never fits (TooLarge).
    PostResult PostMessage(std::string objectName, std::string entryPoint, std::string argument);
    void SetMessageQueueBytes(size_t bytes);
    size_t queuedMessageBytes() const;
    void PostFocusChange(bool focused);
    // Immediate delivery (main thread, between frames).
    bool DeliverMessage(const std::string& objectName, const std::string& entryPoint,
                        const std::string& argument);
    void SetApplicationFocus(bool focused);

    // Backends raise their per-frame events from a frame source (step 2).
    int AddFrameSource(std::function<void()> source);
    void RemoveFrameSource(int id);

  private:
    struct Pending {
        enum Kind { Message, Focus } kind;
        std::string object, entryPoint, argument;
        bool focused = false;
    };
    void deliverQueued();

    mutable std::mutex mutex_;
    std::deque<Pending> queue_;
    size_t queuedBytes_ = 0;
    size_t maxQueuedBytes_ = DefaultMessageQueueBytes;
    // Each source on the heap, so that a source may add or remove sources while it runs; removed
    // ones are marked and erased after the frame's sources have run.
    struct Source {
        int id = 0;
        std::function<void()> run;
        bool removed = false;
    };
    std::vector<std::unique_ptr<Source>> sources_;
    bool runningSources_ = false;
    int nextSourceId_ = 1;
    std::vector<Pending> delivering_;
};

}  // namespace Halvorn::engine
