/*
 * Drives the engine frame by frame: Step advances time, delivers queued host input, runs the frame
 * sources, then takes the world and the routines through their phases. StepFrames, RunFor and
 * RunRealtime are loops around Step that differ in when they stop and where the time step comes
 * from. Posting only fills a queue under the mutex, and the next Step empties it. The source list
 * and the in-frame flag have no lock, so they belong to the thread that steps.
 */
#include "engine/core/Player.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/CrashReporting.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/DeveloperConsole.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/RoutineScheduler.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/ScreenCapture.hpp"
#include "engine/core/SystemInfo.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Halvorn::engine {

namespace {
Player* current = nullptr;
bool inFrame = false;

void resetProcessState() {
    World::instance().clear(false);
    RoutineScheduler::instance().StopAll();
    Time::Reset();
    Application::Reset();
    Screen::Reset();
    SystemInfo::Reset();
    SceneManager::Reset();
    Input::Reset();
    Random::InitState(12345u);
    Clock::UseSystemClock();
    CrashReporting::Reset();
    DeveloperConsole::Reset();
    ScreenCapture::Reset();
}
}  // namespace

Player::Player() {
    resetProcessState();
    current = this;
}

Player::~Player() {
    resetProcessState();
    // If another player has been constructed since, it stays registered.
    if (current == this) current = nullptr;
}

Player* Player::Current() {
    return current;
}

bool Player::InFrame() {
    return inFrame;
}

void Player::Step(float deltaSeconds) {
    World& world = World::instance();
    RoutineScheduler& routines = RoutineScheduler::instance();
    inFrame = true;
    Time::BeginFrame(deltaSeconds);
    // A fixed UTC clock (tests, the simulator) moves on with the frames' real time.
    Clock::Advance(std::chrono::duration<double>(Time::unscaledDeltaTime()));
    Input::BeginFrame();

    deliverQueued();         // 1
    runningSources_ = true;  // 2
    // The size is read again on each pass and entries are reached by index, because a source may
    // add others and make the vector reallocate. One added here already runs in this frame.
    for (size_t i = 0; i < sources_.size(); ++i) {
        Source* source = sources_[i].get();
        if (!source->removed) source->run();
    }
    runningSources_ = false;
    std::erase_if(sources_, [](const auto& s) { return s->removed; });
    world.runStarts();         // 3
    world.runUpdates();        // 4
    routines.RunPhase(false);  // 5
    world.runLateUpdates();    // 6
    world.runLayout();         // 7
    routines.RunPhase(true);   // 8
    world.processDestroyed();  // 9
    inFrame = false;
    // Scene loads wait until the phases are over and destroyed objects have been processed, so
    // that they do not replace objects the frame is still using.
    SceneManager::ProcessPendingLoad();
    Input::EndFrame();
}

void Player::StepFrames(int frames, float deltaSeconds) {
    for (int i = 0; i < frames; ++i) Step(deltaSeconds);
}

void Player::RunFor(double seconds, float deltaSeconds) {
    // Whole frames are stepped, so the end can be overshot: at normal time scale, 1 second in
    // steps of 0.3 takes four frames and covers about 1.2 seconds.
    const double end = Time::time() + seconds;
    while (Time::time() < end && !Application::quitRequested() && !Application::unloadRequested())
        Step(deltaSeconds);
}

void Player::RunRealtime(double maxSeconds) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto last = start;
    while (!Application::quitRequested() && !Application::unloadRequested()) {
        // Read on each pass, so a changed target rate applies from the next frame.
        const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
        const auto frame = std::chrono::duration<double>(1.0 / fps);
        const auto now = clock::now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        // After a stall of two seconds the game moves on by only a third of a second.
        Step(static_cast<float>(std::min(elapsed, double{MaxRealtimeFrameSeconds})));
        last = now;
        if (maxSeconds > 0 &&
            std::chrono::duration<double>(clock::now() - start).count() >= maxSeconds)
            break;
        // The deadline counts from the start of the frame, so work time comes out of the wait: at
        // 60 fps, 10 ms of work leaves about 6.7 ms of sleep.
        std::this_thread::sleep_until(now + std::chrono::duration_cast<clock::duration>(frame));
    }
}

Player::PostResult Player::PostMessage(std::string objectName, std::string entryPoint,
                                       std::string argument) {
    const size_t bytes = objectName.size() + entryPoint.size() + argument.size();
    std::lock_guard lock(mutex_);
    // Tested first, so that QueueFull is left for messages that can fit later. With a bound of 100
    // and 70 bytes queued, 40 more give QueueFull and 120 give TooLarge.
    if (bytes > maxQueuedBytes_) return PostResult::TooLarge;
    if (bytes > maxQueuedBytes_ - queuedBytes_) return PostResult::QueueFull;
    queuedBytes_ += bytes;
    queue_.push_back(
        {Pending::Message, std::move(objectName), std::move(entryPoint), std::move(argument)});
    return PostResult::Queued;
}

void Player::SetMessageQueueBytes(size_t bytes) {
    std::lock_guard lock(mutex_);
    maxQueuedBytes_ = bytes;
}

size_t Player::queuedMessageBytes() const {
    std::lock_guard lock(mutex_);
    return queuedBytes_;
}

// Focus changes carry no byte count and are not refused by a full queue. Sharing the queue with
// messages keeps both in posting order.
void Player::PostFocusChange(bool focused) {
    std::lock_guard lock(mutex_);
    Pending p{Pending::Focus, {}, {}, {}};
    p.focused = focused;
    queue_.push_back(std::move(p));
}

void Player::deliverQueued() {
    {
        // The lock covers only the move out of the queue. Handlers then run without it and may
        // post again; what they post waits for the next frame.
        std::lock_guard lock(mutex_);
        delivering_.assign(std::make_move_iterator(queue_.begin()),
                           std::make_move_iterator(queue_.end()));
        queue_.clear();
        queuedBytes_ = 0;
    }
    for (auto& p : delivering_) {
        if (p.kind == Pending::Focus)
            SetApplicationFocus(p.focused);
        else
            DeliverMessage(p.object, p.entryPoint, p.argument);
    }
    delivering_.clear();
}

bool Player::DeliverMessage(const std::string& objectName, const std::string& entryPoint,
                            const std::string& argument) {
    GameObject* target = GameObject::Find(objectName);
    if (!target) {
        Debug::LogWarning("Host message dropped: no active object named '" + objectName + "'");
        return false;
    }
    // An entry point may destroy components or change the list, so the loop walks a copy whose
    // Refs read null for the dead. The first component that accepts the call ends the search.
    std::vector<Ref<Component>> comps;
    for (const auto& c : target->components()) comps.emplace_back(c.get());
    for (auto& ref : comps)
        if (Component* c = ref.get(); c && c->InvokeEntryPoint(entryPoint, argument)) return true;
    Debug::LogWarning("Host message dropped: object '" + objectName + "' has no entry point '" +
                      entryPoint + "'");
    return false;
}

void Player::SetApplicationFocus(bool focused) {
    Application::SetFocusedState(focused);
    World::instance().broadcastFocus(focused);
}

int Player::AddFrameSource(std::function<void()> source) {
    const int id = nextSourceId_++;
    sources_.push_back(std::make_unique<Source>(Source{id, std::move(source), false}));
    return id;
}

void Player::RemoveFrameSource(int id) {
    for (auto& s : sources_)
        if (s->id == id) s->removed = true;
    // While Step is running the sources, erasing here would shift the entries and could free the
    // function being executed, so Step erases them after its loop.
    if (!runningSources_) std::erase_if(sources_, [](const auto& s) { return s->removed; });
}

}  // namespace Halvorn::engine
