/*
 * Produces a repeatable number sequence in blocks of N words. Seeding fills the state and marks it
 * as used up, so the first draw regenerates it before reading.
 */
#include "rack/tracking/MT19937.hpp"

#include <cstddef>

namespace Halvorn::VazizuvIR {

void MT19937::init_genrand(uint32_t seed) {
    mt_[0] = seed;
    for (size_t i = 1; i < N; ++i)
        mt_[i] = 1812433253u * (mt_[i - 1] ^ (mt_[i - 1] >> 30)) + static_cast<uint32_t>(i);
    mti_ = N;
}

void MT19937::regenerate() {
    constexpr uint32_t mag01[2] = {0u, MATRIX_A};
    size_t kk = 0;
    for (; kk < N - M; ++kk) {
        const uint32_t y = (mt_[kk] & UPPER_MASK) | (mt_[kk + 1] & LOWER_MASK);
        mt_[kk] = mt_[kk + M] ^ (y >> 1) ^ mag01[y & 1u];
    }
    // From kk = 227 on, kk + M would pass the end, so the index wraps to words already renewed in
    // this pass, starting at mt_[0].
    for (; kk < N - 1; ++kk) {
        const uint32_t y = (mt_[kk] & UPPER_MASK) | (mt_[kk + 1] & LOWER_MASK);
        mt_[kk] = mt_[kk + M - N] ^ (y >> 1) ^ mag01[y & 1u];
    }
    const uint32_t y = (mt_[N - 1] & UPPER_MASK) | (mt_[0] & LOWER_MASK);
    mt_[N - 1] = mt_[M - 1] ^ (y >> 1) ^ mag01[y & 1u];
    mti_ = 0;
}

uint32_t MT19937::genrand_int32() {
    if (mti_ >= N) regenerate();
    uint32_t y = mt_[mti_++];
    // The mixing changes only the copy; the stored word must stay untouched for the next
    // regenerate.
    y ^= (y >> 11);
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= (y >> 18);
    return y;
}

}  // namespace Halvorn::VazizuvIR
