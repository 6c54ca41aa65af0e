// The module's network access: a module created through the C interface downloads pictures over
// the network for its lifetime, unless the process installed a web transport of its own.

#include "bindings/halvorn_ar.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/CurlWebTransport.hpp"
#include "engine/platform/NullWebTransport.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "engine/platform/WebTransport.hpp"

namespace {

TEST(WebTransportOfTheModule, TheModuleDownloadsOverTheNetworkWhileItLives) {
    ASSERT_EQ(Halvorn::engine::WebTransport::InstalledBackend(), nullptr);
    halvorn_module* module = halvorn_create();
    ASSERT_NE(module, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Halvorn::engine::CurlWebTransport>(
                  Halvorn::engine::WebTransport::InstalledBackend()),
              nullptr);
    halvorn_destroy(module);
    EXPECT_EQ(Halvorn::engine::WebTransport::InstalledBackend(), nullptr);
}

TEST(WebTransportOfTheModule, ATransportOfTheProcessStaysInPlace) {
    auto own = std::make_shared<Halvorn::engine::NullWebTransport>();
    Halvorn::engine::ScopedBackend<Halvorn::engine::WebTransport> install(own);
    halvorn_module* module = halvorn_create();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(Halvorn::engine::WebTransport::InstalledBackend(), own);
    halvorn_destroy(module);
    EXPECT_EQ(Halvorn::engine::WebTransport::InstalledBackend(), own);
}

}  // namespace
