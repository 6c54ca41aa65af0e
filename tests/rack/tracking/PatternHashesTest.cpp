// Pins every version-2 pattern a device can show: a SHA-256 of the pattern's pixels, taken as
// RGBA bytes with the bottom texture row first (the texture's own order). A change in any draw,
// constant or drawing rule changes these digests.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <memory>
#include <span>
#include <string>

#include "rack/tracking/PatternGenerator.hpp"

namespace Halvorn::VazizuvIR {
namespace {

// Returns the digest as lower-case hex, 64 characters for SHA-256. If the context can't be made or
// a step fails, it returns a text that can't match any digest, so the comparison in the calling
// test fails instead of passing on partial data.
std::string sha256Hex(std::span<const uint8_t> bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // The smart pointer frees the context on both the failure and the success return.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The steps have to run in this order, and the || chain stops at the first one that fails. The
    // last step also sets length to the number of digest bytes written, 32 here, while the buffer
    // has room for the longest digest OpenSSL supports.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1)
        return "sha256 failed";
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // Goes by length, not by the buffer size, so the unused zero bytes stay out of the text. The
    // high half of a byte comes first: 0xba becomes "ba".
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

// Pixels as RGBA bytes, bottom row first.
std::string pixelsSha256(const Halvorn::engine::Texture2D& texture) {
    return sha256Hex(texture.GetRawTextureData());
}

// Checks the helper on the well-known digest of "abc". If this test fails too, a mismatch below
// may come from the hashing and not from the patterns.
TEST(PatternHashesTest, DigestHelperMatchesAKnownVector) {
    const std::string abc = "abc";
    EXPECT_EQ(sha256Hex({reinterpret_cast<const uint8_t*>(abc.data()), abc.size()}),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// The position in the list is the tracker number, so the order of the digests matters and a new
// entry belongs at the end.
TEST(PatternHashesTest, EveryPatternKeepsItsPixels) {
    const std::array<std::string_view, 20> expected = {
        "aa54d2ac1302a27f78d86d452c03026ce6fd455a8f3f13b6c8894e4285e933b2",  // 0
        "3820188f324c2803204846cb9a5f3ff7f27471d73a400c7353ea66a4b7be2502",  // 1
        "44d8c2319e59a5f19972cd0c22b1d41592530f3ac69d8c1403ea6f3bad49fec8",  // 2
        "c5b1de1fd91068e4c0227fe6ff34502e3beed61896b2f9957c1300585ab083cd",  // 3
        "95fef145019a2494bac55b02ddf753fc454de8983aed0b2f34ea3d9246115734",  // 4
        "49ca8ceb1a4a4537d2f1ecd0f8aed4fa61b282e4d9c558c0d2079ddfde3eaad3",  // 5
        "c324bd57f0fd4f5d1529587be4794113bead80e4727a22d4763cbef8f7859d5a",  // 6
        "abe87e12cd099344f9120894408127bd9a6568e6c89628e7ad07ddf981a7113f",  // 7
        "f6aa7b5e12376d4be4f38078c8123a8651588fd1b6830ade6d048766e68b6a88",  // 8
        "7ffa27067d7541a4d2208e31e57349750c047237aaff077d19e230bee549ef45",  // 9
        "2018b1e05ddfa7d96fbe1e78a9bb75bca8878dd0be05b3abcd59bdb0b365ca8f",  // 10
        "ef08258fd9e6023f3a218b103c9ac7abf2e2138fec318da1611925d83351538f",  // 11
        "4dda2fe1996cec4f27f6b0acbedf5eab8379b85a1df1021f5be09c2474a6b32a",  // 12
        "14786793a035f21cb752bfab05fcc2179c9806fc76fc1cc5a8d9d3d085c44132",  // 13
        "f8346d48e6be3f23331bab3c025853ade99e7d69203a52f190b44cf4bd88d30f",  // 14
        "47a07f103a30db4c0b494bba4c9090f14877aa7dfe778785601022a209210420",  // 15
        "ce54aa8437d018008660c65bef269d159c2d9b74e285e929b08477f0115193d6",  // 16
        "d29bb482980ae42b0dd10611247180d073f74914a8d5a06fdcbc944d9dc100ec",  // 17
        "b0825b5e00e53b04aaec19306e5caece6f87ed63293f729e1fa8fefa3f72e819",  // 18
        "657ec44f2e81dfc8d0518c8061ea932298c51ac6dc8efb3a8b47e94f2095b338",  // 19
    };
    const auto patterns = PatternGenerator::GeneratePatterns(20);
    // Has to stop the test on a mismatch, since the loop below indexes expected by the number of
    // patterns. Inside the loop EXPECT_EQ carries on, so one run reports each tracker whose pixels
    // changed.
    ASSERT_EQ(patterns.size(), expected.size());
    for (size_t i = 0; i < patterns.size(); ++i)
        EXPECT_EQ(pixelsSha256(*patterns[i]), expected[i]) << "tracker " << i;
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
