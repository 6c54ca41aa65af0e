/*
 * Checks which tracker seeds validateSeed lets through when its second argument is true: the seed
 * has to be a key of the trackerMacPair table, and a refusal leaves a single warning in the log.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.hpp"
#include "rack/spatial/DataProcessorManager.hpp"

namespace {

using Halvorn::VazizuvIR::DataProcessorManager;

TEST(DataProcessorManager, SetupFlowAcceptsOnlyPairedSeeds) {
    DataProcessorManager manager;
    manager.deviceDataProcessor.trackerMacPair =
        Halvorn::VazizuvIR::DeviceDataProcessor::TrackerMacTable{{"tr-03", "aa:03"}};
    Halvorn::engine::LogCapture log;
    EXPECT_TRUE(manager.validateSeed("tr-03", true));
    EXPECT_TRUE(log.texts().empty());

    // An unlisted seed, one in another letter case, an empty one and an absent one are refused
    // alike.
    for (const auto& seed :
         {std::optional<std::string>("tr-04"), std::optional<std::string>("TR-03"),
          std::optional<std::string>(""), std::optional<std::string>()}) {
        log.clear();
        EXPECT_FALSE(manager.validateSeed(seed, true));
        EXPECT_EQ(log.texts(Halvorn::engine::LogLevel::Warning),
                  std::vector<std::string>{"Target device mac not found in trackerMacPairs; will "
                                           "not generate UI for the tracker."});
    }
}

}  // namespace
