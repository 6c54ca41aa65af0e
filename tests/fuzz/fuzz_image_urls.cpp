// Fuzz target for the image-host check of picture addresses. The input is an image-host prefix,
// a newline and an address. Whatever the check passes must be an address the web request takes,
// and its normalised form (what is fetched) must pass the check again: normalising may never move
// an address off the image host. Never a crash.
//
//   build-fuzz/tests/fuzz_image_urls tests/fuzz/corpus/image_urls

#include "engine/platform/WebImageRequest.hpp"
#include "rack/overlay/SpriteLoader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using Halvorn::VazizuvIR::SpriteLoader;

namespace {

void check(const std::string& prefix, std::string_view url) {
    std::string reason;
    if (!SpriteLoader::isImageHostAddress(prefix, url, reason)) {
        if (reason.empty()) std::abort();
        return;
    }
    std::string error;
    const auto request = Halvorn::engine::WebImageRequest::Get(url, &error);
    if (!request) std::abort();
    std::string again;
    if (!SpriteLoader::isImageHostAddress(prefix, request->url(), again)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find('\n');
    if (split == std::string_view::npos) {
        check(std::string(SpriteLoader::DefaultImageHostPrefix), text);
        return 0;
    }
    check(std::string(text.substr(0, split)), text.substr(split + 1));
    return 0;
}
