#pragma once
// Pictures of devices, clients and ISPs on UI images. The picture strings of the device list are
// either web addresses on the image host or images encoded in Base64; one loader serves the whole
// rack scene (the app manager creates it and runs its downloads).
//
// prepareImage(picture, key, image, fallback):
//  - no image: a warning, nothing else; an empty picture string: the fallback;
//  - a string that contains imageHostPrefix is a web address. A sprite cached under the key is
//    shown at once; otherwise the address is downloaded (RequestTimeout per attempt, up to
//    MaxAttempts attempts RetryRate seconds apart, the fallback shown after every failed attempt)
//    and decoded off the frame thread, and the sprite is cached under the key, whatever address a
//    later request with the same key brings. Failures are not cached: a later request tries
//    again. The cache holds at most cacheLimitBytes of decoded pictures: the least recently shown
//    entries go first, and are downloaded again when shown again;
//  - only http and https addresses on the host, port and path of imageHostPrefix are fetched, and
//    every redirect target is checked the same way before it is connected to; any other address
//    (another host, another scheme, user info) is logged and shows the fallback without a
//    request. A string with the prefix that is not a well-formed absolute address changes
//    nothing;
//  - every other string is Base64 of a PNG or JPEG, decoded on each request and never cached;
//    text that is not Base64, or bytes that are not a decodable picture, show the fallback.
// Pictures are never shown larger than MaxPictureSide pixels a side: a larger one is refused from
// its header, before any pixel memory is taken, and shows the fallback.
//
// The latest request for an image decides what it shows: a download still running for an earlier
// request of the same image no longer touches it when it ends (its sprite is still cached). A
// download that ends after its image was destroyed leaves the image alone. Downloads run as
// routines on the context component and stop with it, or when the loader goes.

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprite.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Halvorn::VazizuvIR {

class SpriteLoader {
  public:
    // The image host of the device list's pictures: host, optional port and path prefix, with or
    // without a scheme (without one, http and https are both fetched).
    static constexpr std::string_view DefaultImageHostPrefix = "img.ferrox.example/";
    // Seconds one download attempt may take.
    static constexpr float RequestTimeout = 2.0f;
    // Seconds between download attempts.
    static constexpr float RetryRate = 5.0f;
    static constexpr int MaxAttempts = 5;
    // Pixels a side of the largest picture shown (panels show pictures of some 100 px).
    static constexpr int MaxPictureSide = 1024;
    // Decoded bytes the download cache holds at most.
    static constexpr size_t MaxCacheBytes = size_t{64} << 20;

    using SpriteCallback = std::function<void(std::shared_ptr<engine::Sprite>)>;
    using Callback = std::function<void()>;

    // Empty cache; `context` runs the download routines.
    explicit SpriteLoader(engine::Component* context);
    // Stops the downloads still running.
    ~SpriteLoader();

    // The rack scene's loader: the registered app manager's (which sets it when it wakes and
    // clears it when it goes), or null.
    static SpriteLoader* SceneLoader() { return sceneLoader_; }
    static void SetSceneLoader(SpriteLoader* loader) { sceneLoader_ = loader; }
    SpriteLoader(const SpriteLoader&) = delete;
    SpriteLoader& operator=(const SpriteLoader&) = delete;

    // Downloaded sprites by key, within cacheLimitBytes (least recently shown go first).
    std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> cachedSprites;
    size_t cacheLimitBytes = MaxCacheBytes;
    // The component that runs the download routines.
    engine::Ref<engine::Component> context;
    // A picture string that contains this is a web address; the empty prefix makes every picture
    // string Base64.
    std::string imageHostPrefix = std::string(DefaultImageHostPrefix);
    // Seconds each download attempt may take.
    float requestTimeout = RequestTimeout;

    // Sets `image`'s sprite now, or when a download ends (see above).
    void prepareImage(std::string_view imgURL, const std::string& id, engine::Image* image,
                      std::shared_ptr<engine::Sprite> fallbackSprite);
    // The sprite of a Base64 PNG or JPEG; null for an empty text, text that is not Base64 or bytes
    // that are not a decodable picture.
    static std::shared_ptr<engine::Sprite> prepareBase64Sprite(std::string_view imgBase64String);
    // Decoded bytes the cache holds.
    size_t cachedBytes() const { return cachedBytes_; }
    // True when `url`, a well-formed absolute address, is an http or https address on the image
    // host named by `prefix` (see imageHostPrefix); otherwise false with the reason. Downloads and
    // each of their redirect targets must pass it.
    static bool isImageHostAddress(const std::string& prefix, std::string_view url,
                                   std::string& reason);

  private:
    void FetchAndLoadSprite(std::string_view imgURL, const std::string& id, engine::Image* image,
                            std::shared_ptr<engine::Sprite> fallbackSprite);
    bool LoadSpriteFromCache(const std::string& id, engine::Image* image);
    // Up to MaxAttempts attempts; onError after each failed one, onFailure after the last (or at
    // once for an address that cannot be requested, or a download that is not a picture).
    engine::Routine requestImageURL(std::string imgURL, SpriteCallback onSuccess, Callback onError,
                                    Callback onFailure, float retryRate);
    static void LoadBase64(std::string_view imgURL, engine::Image* image,
                           const std::shared_ptr<engine::Sprite>& fallbackSprite);
    static bool IsBase64(std::string_view base64String);
    static std::shared_ptr<engine::Sprite> SpriteFromTexture(
        std::shared_ptr<engine::Texture2D> tex);
    static void LoadFallbackSprite(engine::Image* image,
                                   const std::shared_ptr<engine::Sprite>& fallbackSprite);

    // Stores the sprite under the key (replacing an entry) as the most recent one, then evicts
    // the least recent entries beyond the limit (never the one just stored).
    void cacheSprite(const std::string& id, std::shared_ptr<engine::Sprite> sprite);
    void touchCached(const std::string& id);
    static size_t decodedBytes(const engine::Sprite& sprite);
    // Whether the download with `ticket` is still the latest request for `image`.
    bool isLatestRequest(const engine::Image* image, uint64_t ticket) const;
    void forgetRequest(const engine::Image* image, uint64_t ticket);

    // The download each image waits for (images without one are not listed).
    std::unordered_map<const engine::Image*, uint64_t> latestRequest_;
    uint64_t nextTicket_ = 0;
    std::vector<engine::RoutineHandle> downloads_;
    // Cache keys, most recently shown first, and the decoded bytes they hold.
    std::list<std::string> cacheOrder_;
    std::unordered_map<std::string, std::list<std::string>::iterator> cachePlace_;
    size_t cachedBytes_ = 0;

    static inline SpriteLoader* sceneLoader_ = nullptr;
};

}  // namespace Halvorn::VazizuvIR
