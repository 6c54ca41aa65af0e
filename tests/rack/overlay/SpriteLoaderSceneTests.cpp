// The rack scene's sprite loader: one per scene on the app manager, the image host setting, the
// fallback pictures of the asset folder.
#include <gtest/gtest.h>

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "rack/overlay/FallbackClientImages.hpp"
#include "rack/overlay/SpriteLoader.hpp"
#include "tests/rack/app/RackSceneFixture.hpp"

#include <memory>
#include <string>
#include <vector>

namespace {

using Halvorn::VazizuvIR::FallbackClientImages;
using Halvorn::VazizuvIR::SpriteLoader;
using halvorn_test::RackSceneTest;

// Puts the image host setting back to its default when the test ends.
struct ImageHostSetting {
    ~ImageHostSetting() { Halvorn::VazizuvIR::RackScene::SetImageHostPrefix(""); }
};

TEST_F(RackSceneTest, EachSceneHoldsOneSpriteLoaderOnItsAppManager) {
    ImageHostSetting restore;
    load();
    player.Step();
    AppManager* app = AppManager::Instance();
    ASSERT_NE(app, nullptr);
    SpriteLoader& loader = app->SpriteLoader();
    EXPECT_EQ(&app->SpriteLoader(), &loader);
    EXPECT_EQ(loader.context.get(), app);
    EXPECT_EQ(loader.imageHostPrefix, SpriteLoader::DefaultImageHostPrefix);

    const FallbackClientImages& fallbacks = RackScene::FallbackImages();
    const std::shared_ptr<Halvorn::engine::Sprite> sprites[] = {
        fallbacks.ClientWired, fallbacks.CameraWired, fallbacks.WAN};
    const std::string names[] = {"ClientWired", "CameraWired", "WAN"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_NE(sprites[i], nullptr);
        EXPECT_EQ(sprites[i]->name, names[i]);
        EXPECT_EQ(sprites[i]->texture()->width(), 64);
        EXPECT_EQ(sprites[i]->texture()->height(), 64);
    }

    // The device list's addresses are on the default image host: they reach the web transport,
    // which fails them here (none installed), and the fallback shows.
    Halvorn::engine::LogCapture cap;
    Halvorn::engine::Image* image = Halvorn::engine::GameObject::Create("Picture", nullptr, true)
                                        ->AddComponent<Halvorn::engine::Image>();
    loader.prepareImage("https://img.ferrox.example/devices/FXGP.png", "FXGP", image,
                        fallbacks.ClientWired);
    EXPECT_EQ(image->sprite, fallbacks.ClientWired);
    EXPECT_TRUE(cap.texts(Halvorn::engine::LogLevel::Warning).empty());
    loader.cachedSprites["FXS24P"] = fallbacks.WAN;

    // A reload brings a new loader with an empty cache, and the setting of the moment.
    RackScene::SetImageHostPrefix("pictures.test.example:8443/rack/");
    AppManager::ResetARScene();
    player.StepFrames(2);
    AppManager* reloaded = AppManager::Instance();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->SpriteLoader().cachedSprites.empty());
    EXPECT_EQ(reloaded->SpriteLoader().imageHostPrefix, "pictures.test.example:8443/rack/");

    RackScene::SetImageHostPrefix("");
    EXPECT_EQ(RackScene::ImageHostPrefix(), SpriteLoader::DefaultImageHostPrefix);
}

}  // namespace
