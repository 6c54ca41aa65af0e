// The spatial records belong to the process, not to the rack scene.
#include "engine/core/Debug.hpp"
#include "rack/spatial/DataProcessorManager.hpp"
#include "tests/rack/app/RackSceneFixture.hpp"

#include <gtest/gtest.h>

namespace Halvorn::VazizuvIR {
namespace {

using halvorn_test::RackSceneTest;
using ParseResult = SpatialRecordProcessor::ParseResult;

// A record with one device, as the host sends it back. Its long seed is the stored form of
// "tr-07", the seed the second test looks up.
constexpr const char* kStored =
    R"({"name":"AR_SR_202403050708091234","devices":[)"
    R"({"mac":"aa:01","tracker_seed":"46-5544317c378c14b1c2b5c11e5a08b14e",)"
    R"("position":{"x":0.0,"y":0.0,"z":0.0}}]})";

// Checks that reloading the scene leaves the processor and both of its records the same objects,
// not equal copies, by comparing them before and after.
TEST_F(RackSceneTest, LoadedAndWorkingRecordsSurviveASceneReload) {
    loadAndStart();
    SpatialRecordProcessor& processor = AppManager::DataProcessorManager().spatialRecordProcessor;
    // Starts from a failure value, so a result left over from here cannot read as success.
    ParseResult result = ParseResult::Error_EmptyJSON;
    ASSERT_TRUE(processor.tryLoadSpatialRecordJSON(kStored, result, false));
    processor.createWorkingRecordSession();
    const auto loaded = processor.LoadedRecord();
    const auto working = processor.WorkingRecord();

    // Reset goes through the bridge as the host would send it, and one step lets the scene load.
    // The count of 2, one from loadAndStart and one from the reset, proves that a reload really
    // happened; without it the comparisons below would pass trivially.
    player.PostMessage(std::string(RackScene::BridgeObjectName), "setPlexaPlayerIO", "reset_ar");
    player.Step();
    ASSERT_EQ(Halvorn::engine::SceneManager::loadCount(), 2);

    SpatialRecordProcessor& after = AppManager::DataProcessorManager().spatialRecordProcessor;
    EXPECT_EQ(&after, &processor);
    EXPECT_EQ(after.LoadedRecord(), loaded);
    EXPECT_EQ(after.WorkingRecord(), working);
}

// validateSeed answers from the loaded record, so the same seed fails before the load and passes
// after it.
TEST_F(RackSceneTest, AResumedTrackerIsValidWhenTheLoadedRecordHoldsIt) {
    const DataProcessorManager& manager = AppManager::DataProcessorManager();
    Halvorn::engine::LogCapture log;
    EXPECT_FALSE(manager.validateSeed("tr-07", false));
    EXPECT_TRUE(log.contains(Halvorn::engine::LogLevel::Warning,
                             "Did not find targeting tracker in spatial record, with seed: tr-07; "
                             "will not generate UI for the tracker."));

    ParseResult result = ParseResult::Error_EmptyJSON;
    ASSERT_TRUE(AppManager::DataProcessorManager().spatialRecordProcessor.tryLoadSpatialRecordJSON(
        kStored, result, false));
    // Drops the warning from the check before the load. Of the three calls below, the missing
    // "tr-08" and the absent seed warn once each, which makes 2.
    log.clear();
    EXPECT_TRUE(manager.validateSeed("tr-07", false));
    EXPECT_FALSE(manager.validateSeed("tr-08", false));
    EXPECT_FALSE(manager.validateSeed(std::nullopt, false));
    EXPECT_EQ(log.count(Halvorn::engine::LogLevel::Warning), 2u);
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
