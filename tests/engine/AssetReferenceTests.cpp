// Assets loaded by reference: they arrive on a later frame than the one that asked.
#include <gtest/gtest.h>

#include "engine/core/Component.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/AssetReference.hpp"
#include "engine/platform/VideoClip.hpp"

#include <cstdint>
#include <memory>

namespace {

using ClipRef = Halvorn::engine::AssetReference<Halvorn::engine::VideoClip>;
using Halvorn::engine::AsyncOperationStatus;

// One operation is read on both sides of a frame step. Until the step it is not done, has status
// None and a null result, and the loader has not been called. Afterwards the shared clip is there.
TEST(AssetReferenceTest, LoadCompletesOnTheNextFrame) {
    Halvorn::engine::Player player;
    player.StepFrames(3);
    auto clip = std::make_shared<const Halvorn::engine::VideoClip>("Scan", 2.0);
    int loads = 0;
    // Capturing by reference lets the loader count its own runs, which shows that asking for a
    // load does not call it.
    const ClipRef ref("Scan", [&] {
        ++loads;
        return clip;
    });
    EXPECT_TRUE(ref.RuntimeKeyIsValid());

    Halvorn::engine::AssetLoadOperation<Halvorn::engine::VideoClip> op = ref.LoadAssetAsync();
    EXPECT_FALSE(op.isDone());
    EXPECT_EQ(op.status(), AsyncOperationStatus::None);
    EXPECT_EQ(op.Result(), nullptr);
    EXPECT_EQ(loads, 0);

    player.Step();
    const auto copy = op;  // copies share the operation
    EXPECT_TRUE(copy.isDone());
    EXPECT_EQ(op.status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(op.Result(), clip);
    EXPECT_EQ(loads, 1);

    // Every load runs the loader again.
    (void)ref.LoadAssetAsync().Result();
    player.Step();
    // A new request starts again at None although earlier loads of the same reference have
    // finished, so a finished result is not handed to later requests.
    EXPECT_EQ(ref.LoadAssetAsync().status(), AsyncOperationStatus::None);
}

struct Loader : Halvorn::engine::Component {
    ClipRef ref;
    int64_t askedIn = -1;
    // Minus one means the routine has not come this far. Frame counts are compared with 1 and 2,
    // so it cannot be mistaken for a real frame.
    int64_t resumedIn = -1;
    std::shared_ptr<const Halvorn::engine::VideoClip> result;

    void Start() override { StartRoutine(load()); }
    Halvorn::engine::Routine load() {
        askedIn = Halvorn::engine::Time::frameCount();
        auto op = ref.LoadAssetAsync();
        // The routine is suspended here until the operation is done. Reading the result without
        // this wait would give null, as the load finishes a frame later.
        co_await op;
        resumedIn = Halvorn::engine::Time::frameCount();
        result = op.Result();
    }
};

TEST(AssetReferenceTest, ARoutineWaitsForTheLoadIntoTheNextFrame) {
    Halvorn::engine::Player player;
    auto* loader = Halvorn::engine::GameObject::Create("Loader")->AddComponent<Loader>();
    // The reference must be set before the first step, because Start runs in that step and its
    // routine uses the reference at once.
    loader->ref =
        ClipRef::Of("Check", std::make_shared<const Halvorn::engine::VideoClip>("Check", 1.0));
    player.Step();
    EXPECT_EQ(loader->askedIn, 1);
    EXPECT_EQ(loader->result, nullptr);
    player.Step();
    EXPECT_EQ(loader->resumedIn, 2);
    ASSERT_NE(loader->result, nullptr);
    EXPECT_EQ(loader->result->name, "Check");
}

TEST(AssetReferenceTest, NothingToLoadFails) {
    Halvorn::engine::Player player;
    Halvorn::engine::LogCapture cap;
    // Two ways to have nothing: this reference has neither key nor loader, while the next has a
    // loader that returns null. Both end as Failed rather than staying at None.
    const ClipRef none;
    EXPECT_FALSE(none.RuntimeKeyIsValid());
    const ClipRef empty("Empty",
                        [] { return std::shared_ptr<const Halvorn::engine::VideoClip>(); });
    auto a = none.LoadAssetAsync();
    auto b = empty.LoadAssetAsync();
    player.Step();
    EXPECT_TRUE(a.isDone());
    EXPECT_EQ(a.status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(b.status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(b.Result(), nullptr);
    EXPECT_TRUE(
        cap.contains(Halvorn::engine::LogLevel::Error, "Asset 'Empty' could not be loaded"));

    // A handle that came from no load is done and Failed from the start, without a step in
    // between.
    const Halvorn::engine::AssetLoadOperation<Halvorn::engine::VideoClip> handle;
    EXPECT_TRUE(handle.isDone());
    EXPECT_EQ(handle.status(), AsyncOperationStatus::Failed);
}

}  // namespace
