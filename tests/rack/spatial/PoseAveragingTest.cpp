/*
 * Pins down the two sliding windows that smooth positions and rotations. Both are capped at their
 * size, but they average differently: positions give a true mean, while rotations give a raw sum
 * that leaves out the first sample and takes it as the sign reference. The rotation result
 * therefore has to be normalised before it can serve as a rotation.
 */
#include "rack/spatial/QuaternionAveraged.hpp"
#include "rack/spatial/Vector3Averaged.hpp"

#include <gtest/gtest.h>

namespace Halvorn::VazizuvIR {
namespace {

using Halvorn::engine::Quaternion;
using Halvorn::engine::Vector3;

TEST(Vector3AveragedTest, KeepsOnlyTheNewestSamples) {
    Vector3Averaged window(10);
    // Twelve samples for ten places push out 1 and 2; the mean of 3 to 12 is 75 / 10 = 7.5.
    for (int i = 1; i <= 12; ++i) window.Sample(Vector3(static_cast<float>(i), 0.0f, 0.0f));
    ASSERT_EQ(window.stack.size(), 10u);
    EXPECT_EQ(window.stack.front().x, 3.0f);
    EXPECT_EQ(window.stack.back().x, 12.0f);
    EXPECT_EQ(window.GetAverage(), Vector3(7.5f, 0.0f, 0.0f));
}

TEST(Vector3AveragedTest, MeanOfAPartlyFilledWindow) {
    Vector3Averaged window(10);
    window.Sample(Vector3(0.25f, -1.5f, 3.0f));
    EXPECT_EQ(window.GetAverage(), Vector3(0.25f, -1.5f, 3.0f));
    // The divisor is the number of samples held, not the capacity: (0.25 + 0.75) / 2 = 0.5.
    window.Sample(Vector3(0.75f, -0.5f, 1.0f));
    EXPECT_EQ(window.GetAverage(), Vector3(0.5f, -1.0f, 2.0f));
}

TEST(Vector3AveragedTest, DegenerateWindowsStaySafe) {
    Vector3Averaged empty(10);
    EXPECT_EQ(empty.GetAverage(), Vector3::zero());

    // A size of zero or less keeps no sample, so the average is zero instead of a division by a
    // count of 0.
    for (int size : {0, -3}) {
        Vector3Averaged window(size);
        window.Sample(Vector3(1.0f, 2.0f, 3.0f));
        EXPECT_TRUE(window.stack.empty()) << size;
        EXPECT_EQ(window.GetAverage(), Vector3::zero()) << size;
    }
}

TEST(Vector3AveragedTest, SamplingAFullWindowDoesNotReallocate) {
    Vector3Averaged window(10);
    for (int i = 0; i < 10; ++i) window.Sample(Vector3(1.0f, 1.0f, 1.0f));
    // Taken once the window is full: later samples have to reuse this buffer.
    const Vector3* storage = window.stack.data();
    for (int i = 0; i < 100; ++i) window.Sample(Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(window.stack.data(), storage);
    EXPECT_EQ(window.GetAverage(), Vector3(2.0f, 2.0f, 2.0f));
}

TEST(QuaternionAveragedTest, FlippedSignIsTurnedBack) {
    const Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    QuaternionAveraged window(10);
    window.Sample(q);
    window.Sample(QuaternionAveraged::InverseSignQuaternion(q));
    // The first sample is not added, the second comes back into the first one's hemisphere.
    EXPECT_EQ(window.GetAverage(), q);
}

TEST(QuaternionAveragedTest, FewerThanTwoSamplesGiveZero) {
    QuaternionAveraged window(10);
    EXPECT_EQ(window.GetAverage(), Quaternion(0, 0, 0, 0));
    window.Sample(Quaternion::Euler(0.0f, 45.0f, 0.0f));
    EXPECT_EQ(window.GetAverage(), Quaternion(0, 0, 0, 0));
    // Normalising the zero sum gives identity, so an average read too early means no rotation.
    EXPECT_EQ(window.GetAverage().normalized(), Quaternion::identity());
}

TEST(QuaternionAveragedTest, SumIsNeitherDividedNorNormalised) {
    const Quaternion first = Quaternion::identity();
    const Quaternion a(0.0f, 0.6f, 0.0f, 0.8f);
    const Quaternion b(0.0f, -0.6f, 0.0f, -0.8f);  // a with its sign flipped
    const Quaternion c(0.0f, 0.0f, 0.6f, 0.8f);
    const std::vector<Quaternion> window{first, a, b, c};
    // The dot of b with first is -0.8, so b is flipped back to a: y = 0.6 + 0.6, w = 3 * 0.8 =
    // 2.4. Adding first as well would make w 3.4.
    const Quaternion sum = QuaternionAveraged::GetAverageQuaternion(window);
    EXPECT_FLOAT_EQ(sum.x, 0.0f);
    EXPECT_FLOAT_EQ(sum.y, 1.2f);
    EXPECT_FLOAT_EQ(sum.z, 0.6f);
    EXPECT_FLOAT_EQ(sum.w, 2.4f);
}

TEST(QuaternionAveragedTest, EnoughSamplesOnceTheWindowIsFull) {
    QuaternionAveraged window(10);
    for (int i = 1; i <= 9; ++i) window.Sample(Quaternion::identity());
    EXPECT_FALSE(window.EnoughSamples());
    window.Sample(Quaternion::identity());
    EXPECT_TRUE(window.EnoughSamples());
    window.Sample(Quaternion::identity());
    EXPECT_TRUE(window.EnoughSamples());
    EXPECT_EQ(window.stack.size(), 10u);
}

TEST(QuaternionAveragedTest, ClosenessIsTheHemisphere) {
    const Quaternion q(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(QuaternionAveraged::AreQuaternionsClose(q, q));
    // Perpendicular (dot 0) still counts as close.
    EXPECT_TRUE(QuaternionAveraged::AreQuaternionsClose(q, Quaternion(1.0f, 0.0f, 0.0f, 0.0f)));
    // The dot is -1: the sign decides, however similar the two rotations are.
    EXPECT_FALSE(QuaternionAveraged::AreQuaternionsClose(q, Quaternion(0.0f, 0.0f, 0.1f, -1.0f)));
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
