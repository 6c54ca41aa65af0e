/*
 * Checks the reference image libraries that tracking works from: the prebuilt set of twenty
 * patterns, and the patterns added to it at run time. A fake backend holds the current library,
 * and the Player's frame steps drive the background jobs that add images. The path covered runs
 * from a request for patterns, through the frames a job takes, to a new entry in the library and
 * finally to a tracked image bound by its identity. Names carry the version and the seed, so
 * they're checked together with the pixels.
 */
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "rack/data/TrackerSeeds.hpp"
#include "rack/tracking/DynamicTrackerRefLibManager.hpp"
#include "rack/tracking/PatternGenerator.hpp"
#include "rack/tracking/PrebuiltPatternLibrary.hpp"
#include "rack/tracking/TrackedImageManager.hpp"
#include "rack/tracking/TrackedImageSpawner.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Halvorn::VazizuvIR {
namespace {

using Halvorn::engine::LogCapture;
using Halvorn::engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class FakeImageTracking : public Halvorn::engine::ImageTracking {
  public:
    // Has to be set before SetReferenceLibrary: when true the backend works on a mutable copy of
    // the library, when false it keeps the given library itself.
    bool mutableLibraries = true;
    bool supportsMutableLibrary() const override { return mutableLibraries; }
};

// The sizes are compared first because equal bytes alone don't prove equal images: a 2 by 8 and an
// 8 by 2 texture hold the same number of bytes.
bool samePixels(const Halvorn::engine::Texture2D& a, const Halvorn::engine::Texture2D& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::ranges::equal(a.GetRawTextureData(), b.GetRawTextureData());
}

std::vector<std::string> namesOf(const Halvorn::engine::ReferenceImageLibrary& library) {
    std::vector<std::string> out;
    for (const auto& image : library.images()) out.push_back(image.name);
    return out;
}

// Entry n has to hold pattern n under a name that splits into version 2 and a two-digit seed, so
// entry 7 is "v2_tr-07" with seed "tr-07". Tracking reads the seed back from this name, so name
// and pixels must not drift apart.
TEST(PrebuiltPatternLibrary, HoldsTheTwentyVersionTwoPatternsUnderTheirNames) {
    const auto library = PrebuiltPatternLibrary::Get();
    ASSERT_EQ(library->count(), DynamicTrackerRefLibManager::PreLoadedV2PatternCount);
    EXPECT_EQ(PrebuiltPatternLibrary::Get(), library);  // drawn once
    for (int n = 0; n < library->count(); ++n) {
        const Halvorn::engine::ReferenceImage& image = (*library)[n];
        SCOPED_TRACE(image.name);
        int version = 0;
        std::string seed;
        ASSERT_TRUE(TrackerSeeds::ExtractDataFromReferenceImage(image.name, version, seed));
        EXPECT_EQ(version, 2);
        EXPECT_EQ(seed, fmt::format("tr-{:02d}", n));
        EXPECT_EQ(image.size.x, 0.02335f);
        EXPECT_EQ(image.size.y, 0.02335f);
        ASSERT_NE(image.texture, nullptr);
        EXPECT_TRUE(samePixels(*image.texture, *PatternGenerator::GeneratePattern(n)));
    }
    // The entries keep their identities from run to run.
    EXPECT_EQ((*library)[7].guid, Halvorn::engine::ReferenceImageLibrary::MakeGuid(
                                      PrebuiltPatternLibrary::Name, 7, "v2_tr-07"));
}

// The run-time library manager over a fake backend whose current library is a mutable copy of a
// two-pattern prebuilt library.
class DynamicTrackerRefLibManagerTest : public ::testing::Test {
  protected:
    // install is built from fake, which works because members are initialised in the order they're
    // declared, fake before install. Keep that order; it also means that install is destroyed
    // while fake still exists.
    DynamicTrackerRefLibManagerTest() : install(fake) {
        fake->SetReferenceLibrary(PrebuiltPatternLibrary::Build(2));
        // Belongs to the current library copy, so a test that sets another library has to set it
        // again.
        fake->mutableReferenceLibrary()->processingFrames = 3;
        manager = Halvorn::engine::GameObject::Create("Library")
                      ->AddComponent<DynamicTrackerRefLibManager>();
        manager->manager = fake.get();
    }

    Halvorn::engine::Player player;
    std::shared_ptr<FakeImageTracking> fake = std::make_shared<FakeImageTracking>();
    Halvorn::engine::ScopedBackend<Halvorn::engine::ImageTracking> install;
    DynamicTrackerRefLibManager* manager = nullptr;
};

// The count is the end of the range, not the number of patterns added: 25 adds patterns 19 to 24,
// which is six, and 20 adds just pattern 19. Counts of 19 or less add nothing, yet the message
// with the requested count is still logged.
TEST_F(DynamicTrackerRefLibManagerTest, AddsThePatternsFromNineteenOnFramesLater) {
    struct Case {
        int count;
        std::vector<std::string> added;
    };
    const Case cases[] = {
        {25, {"v2_tr-19", "v2_tr-20", "v2_tr-21", "v2_tr-22", "v2_tr-23", "v2_tr-24"}},
        {20, {"v2_tr-19"}},
        {19, {}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        fake->SetReferenceLibrary(PrebuiltPatternLibrary::Build(2));  // a fresh run-time copy
        // Fetched after the line above, since that call replaces the run-time copy and an earlier
        // pointer would refer to the old one.
        const auto library = fake->mutableReferenceLibrary();
        library->processingFrames = 3;
        LogCapture log;
        manager->generateDynamicRefLibPattern(c.count);
        EXPECT_EQ(log.texts(LogLevel::Log), std::vector<std::string>{fmt::format(
                                                "Generating {} patterns on demand.", c.count)});
        EXPECT_EQ(library->pendingJobCount(), static_cast<int>(c.added.size()));

        // Background jobs: nothing joins the library until they complete.
        player.StepFrames(2);
        EXPECT_EQ(library->count(), 2);
        // The third frame completes the jobs, matching processingFrames = 3. All jobs of a request
        // finish together here, and their images join in the order they were requested.
        player.Step();
        EXPECT_EQ(library->pendingJobCount(), 0);
        std::vector<std::string> expected = {"v2_tr-00", "v2_tr-01"};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_THAT(namesOf(*library), ElementsAreArray(expected));
        for (int i = 2; i < library->count(); ++i) {
            const Halvorn::engine::ReferenceImage& image = (*library)[i];
            EXPECT_EQ(image.size.x, 0.02335f);
            EXPECT_EQ(image.size.y, 0.02335f);
            // Two prebuilt entries come first, so index 2 holds pattern 19 and index i holds
            // pattern 17 + i.
            EXPECT_TRUE(samePixels(*image.texture, *PatternGenerator::GeneratePattern(17 + i)));
        }
        EXPECT_THAT(log.texts(LogLevel::Warning), IsEmpty());
    }
}

TEST_F(DynamicTrackerRefLibManagerTest, AnAddedPatternIsRecognisedAndBoundOnceItsJobIsDone) {
    auto* tracked =
        Halvorn::engine::GameObject::Create("Tracked")->AddComponent<TrackedImageManager>();
    // Gives the object made for a recognised image a TrackedImageSpawner.
    fake->SetTrackedImageTemplate({"Pattern", [](Halvorn::engine::GameObject& root) {
                                       root.AddComponent<TrackedImageSpawner>();
                                   }});
    std::vector<Halvorn::engine::TrackedImageReport> reports;
    // The source refers to the local reports, so filling that list later changes what the next
    // frame sees. The player outlives the list and must not be stepped once the test body has
    // returned.
    player.AddFrameSource([&] { fake->ApplyFrame(reports); });

    // Requests patterns 19 and 20, which land at indexes 2 and 3 behind the two prebuilt ones.
    // Index 3 is therefore "tr-20", the seed expected below.
    manager->generateDynamicRefLibPattern(21);
    player.StepFrames(3);
    const auto library = fake->referenceLibrary();
    ASSERT_EQ(library->count(), 4);
    Halvorn::engine::TrackedImageReport report;
    report.trackableId = 1;
    // The report names the image by its identity alone; seed and version have to be found through
    // the library entry. That entry exists only after the three frames above.
    report.referenceGuid = (*library)[3].guid;
    reports = {report};
    player.Step();
    ASSERT_EQ(tracked->handledTrackables.size(), 1u);
    const auto& trackable = tracked->handledTrackables.begin()->second;
    EXPECT_EQ(trackable.Seed(), "tr-20");
    EXPECT_EQ(trackable.version, 2);
}

// With a fixed library the request must leave the same object in place, still with two entries,
// and log a single warning. The three frames give a job started by mistake the time to finish and
// show up.
TEST_F(DynamicTrackerRefLibManagerTest, AFixedLibraryGetsNothing) {
    fake->mutableLibraries = false;
    const auto prebuilt = PrebuiltPatternLibrary::Build(2);
    fake->SetReferenceLibrary(prebuilt);
    LogCapture log;
    manager->generateDynamicRefLibPattern(25);
    player.StepFrames(3);
    EXPECT_EQ(fake->referenceLibrary(), prebuilt);
    EXPECT_EQ(prebuilt->count(), 2);
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

TEST_F(DynamicTrackerRefLibManagerTest, LogsTheLibraryInOrder) {
    LogCapture log;
    // The count is logged first, then one message per entry. The size 0.02335 appears as 0.02
    // because the text shows two decimals.
    manager->logRefLib();
    EXPECT_THAT(log.texts(LogLevel::Log), ElementsAre("2", "-------\nv2_tr-00 | (0.02, 0.02)",
                                                      "-------\nv2_tr-01 | (0.02, 0.02)"));
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
