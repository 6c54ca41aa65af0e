#pragma once
// The 32-bit Mersenne Twister (MT19937) with the reference seeding routine. Tracker patterns are
// drawn from it, so its output sequence for a given seed must never change.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Halvorn::VazizuvIR {

class MT19937 {
  public:
    static constexpr size_t N = 624;
    static constexpr size_t M = 397;
    static constexpr uint32_t MATRIX_A = 0x9908B0DFu;
    static constexpr uint32_t UPPER_MASK = 0x80000000u;
    static constexpr uint32_t LOWER_MASK = 0x7FFFFFFFu;

    explicit MT19937(uint32_t seed) { init_genrand(seed); }

    // state[0] = seed, state[i] = 1812433253 * (state[i-1] ^ (state[i-1] >> 30)) + i (mod 2^32).
    void init_genrand(uint32_t seed);
    // The next tempered 32-bit output.
    uint32_t genrand_int32();

  private:
    void regenerate();

    std::array<uint32_t, N> mt_{};
    size_t mti_ = N;
};

}  // namespace Halvorn::VazizuvIR
