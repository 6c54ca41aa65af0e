#include "rack/tracking/MT19937.hpp"

#include <gtest/gtest.h>

#include <random>

namespace Halvorn::VazizuvIR {
namespace {

// The C++ standard defines std::mt19937 with the same parameters, tempering and seeding routine, so
// it serves as an independent reference for the sequence.
TEST(MT19937Test, MatchesTheStandardLibraryGeneratorAcrossSeveralStateRefills) {
    for (uint32_t seed : {0u, 1u, 7u, 19u, 5489u, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        MT19937 ours(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 3 * 624 + 5; ++i) ASSERT_EQ(ours.genrand_int32(), reference()) << i;
    }
}

TEST(MT19937Test, TenThousandthOutputOfTheDefaultSeed) {
    MT19937 generator(5489u);
    uint32_t value = 0;
    for (int i = 0; i < 10000; ++i) value = generator.genrand_int32();
    EXPECT_EQ(value, 4123659995u);
}

TEST(MT19937Test, ReseedingRestartsTheSequence) {
    MT19937 generator(7u);
    const uint32_t first = generator.genrand_int32();
    for (int i = 0; i < 1000; ++i) generator.genrand_int32();
    generator.init_genrand(7u);
    EXPECT_EQ(generator.genrand_int32(), first);
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
