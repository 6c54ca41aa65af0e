// The detector evaluation's report: a part asked for none of (as in the runs that share out the
// visits) is named as left out rather than scored against its target.
#include "apps/DetectorEvaluation.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string kModels = HALVORN_SOURCE_DIR "/assets/models/";

TEST(DetectorEvaluation, PartsAskedForNoneAreLeftOutAndNotMissed) {
    Halvorn::Apps::DetectorEvaluation::Options options;
    options.model = kModels + "ap_detector.tflite";
    std::ifstream labels(kModels + "labelmap.txt");
    options.labels.assign(std::istreambuf_iterator<char>(labels), {});
    options.pictures = 0;
    options.distractorFrames = 0;
    options.visits = 0;
    std::ostringstream out;
    std::string error;
    ASSERT_TRUE(Halvorn::Apps::DetectorEvaluation::Run(options, out, error)) << error;
    const std::string report = out.str();
    EXPECT_THAT(report, HasSubstr("Held-out pictures: none asked for\n"));
    EXPECT_THAT(report, HasSubstr("Distractor-only rooms: none asked for\n"));
    EXPECT_THAT(report, HasSubstr("Visits: none asked for\n"));
    EXPECT_THAT(report, Not(HasSubstr("MISSED")));
}

}  // namespace
