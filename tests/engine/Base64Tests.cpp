#include "engine/platform/Base64.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Halvorn::engine {
namespace {

std::vector<uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(Base64, StandardVectorsBothWays) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFB\xEF\xFF", 3), "++//"},  // the last two alphabet characters
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(bytesOf(plain)), encoded);
        const auto decoded = Base64::Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(*decoded, bytesOf(plain)) << encoded;
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    for (size_t len : {size_t{254}, size_t{255}, size_t{256}}) {
        const std::vector<uint8_t> bytes(all.begin(), all.begin() + static_cast<ptrdiff_t>(len));
        const std::string text = Base64::Encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(Base64::Decode(text), bytes) << len;
    }
}

TEST(Base64, UnusedBitsOfTheLastGroupAreIgnored) {
    // "Zh==" carries the low bits 0b0001 that "Zg==" leaves zero; both mean "f".
    EXPECT_EQ(Base64::Decode("Zh=="), bytesOf("f"));
    EXPECT_EQ(Base64::Decode("Zm9="), bytesOf("fo"));
}

TEST(Base64, InvalidTextIsNone) {
    const std::vector<std::string> cases = {
        "Z",                                          // length not a multiple of four
        "Zg",                                         // missing padding
        "Zg=",                                        // short padding
        "Zm9vY",                                      //
        "Zg===",                                      //
        "====",                                       // padding only
        "Z===",                                       // three padding characters
        "=Zg=",                                       // padding at the start
        "Zg==Zg==",                                   // padding before the end
        "Zm=v",                                       // padding inside a group
        "Zm9-",                                       // URL-safe alphabet
        "Zm9_",                                       //
        "Zm9v\n",                                     // line break
        "Zm9v\r\nYmFy",                               //
        " Zm9v",                                      // spaces
        "Zm 9v",                                      //
        "Zm9v\t",                                     // tab
        std::string("Zm\0v", 4),                      // NUL
        "Zm\xC3\xA9",                                 // non-ASCII
        "https://img.example.net/pictures/ab12.png",  // an address, not image data
    };
    for (const std::string& text : cases) EXPECT_EQ(Base64::Decode(text), std::nullopt) << text;
}

}  // namespace
}  // namespace Halvorn::engine
