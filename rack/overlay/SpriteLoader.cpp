/*
 * Puts pictures on UI images from a text that is either an address on the image host or base64
 * data, with a fallback sprite when neither gives a picture. prepareImage picks the route: base64
 * is decoded on the spot, while an address goes through the cache and then a retrying download
 * that runs as a routine on the context component. Finished downloads enter a cache keyed by id,
 * which drops the least recently used sprites once its byte limit is exceeded. Each download
 * carries a ticket, so a late answer cannot replace what a newer request for the same image has
 * shown.
 */
#include "rack/overlay/SpriteLoader.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/ImageConversion.hpp"
#include "engine/core/Rect.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/platform/Base64.hpp"
#include "engine/platform/WebImageRequest.hpp"
#include "rack/data/AppManagerBase.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace Halvorn::VazizuvIR {

namespace {

// The parts of an absolute address, as libcurl's parser (the one the downloads use) reads it.
struct UrlParts {
    std::string scheme;
    std::string host;
    // Set by a user name or a password alone; isImageHostAddress refuses an address with either.
    bool hasUser = false;
    // True only when the text itself names a port: an https address without one has hasPort false
    // and port 443.
    bool hasPort = false;
    long port = 0;  // the explicit port, else the scheme's default (0 when it has none)
    std::string path;
};

// Copies the part out and releases curl's own buffer. A missing part and an empty part both come
// back as empty text, so callers that must tell them apart ask curl directly.
std::string urlPart(CURLU* h, CURLUPart which, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(h, which, &text, flags) != CURLUE_OK || !text) return {};
    std::string out(text);
    curl_free(text);
    return out;
}

std::optional<UrlParts> parseUrl(std::string_view text) {
    struct Handle {
        // Owned by a local struct so that each return below releases the handle.
        CURLU* h = curl_url();
        ~Handle() { curl_url_cleanup(h); }
    } u;
    if (!u.h) return std::nullopt;
    const std::string url(text);
    // Unknown schemes are let through so that isImageHostAddress can refuse them with its own
    // reason. A text without a scheme still fails here, since curl is not told to assume one.
    if (curl_url_set(u.h, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    UrlParts parts;
    parts.scheme = urlPart(u.h, CURLUPART_SCHEME);
    parts.host = urlPart(u.h, CURLUPART_HOST);
    char* user = nullptr;
    // Asked directly instead of through urlPart: the return code alone shows that a user is
    // present, even if its text is empty.
    if (curl_url_get(u.h, CURLUPART_USER, &user, 0) == CURLUE_OK) {
        parts.hasUser = true;
        curl_free(user);
    }
    char* password = nullptr;
    if (curl_url_get(u.h, CURLUPART_PASSWORD, &password, 0) == CURLUE_OK) {
        parts.hasUser = true;
        curl_free(password);
    }
    parts.hasPort = !urlPart(u.h, CURLUPART_PORT).empty();
    const std::string port = urlPart(u.h, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    parts.port = port.empty() ? 0 : std::strtol(port.c_str(), nullptr, 10);
    parts.path = urlPart(u.h, CURLUPART_PATH);
    // A prefix that names just a host thus gets the path "/", which every address path starts
    // with.
    if (parts.path.empty()) parts.path = "/";
    return parts;
}

// Folds ASCII letters only, independent of the locale. Texts of different length compare unequal.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Anything but https counts as http; the caller has already refused other schemes.
long defaultPort(std::string_view scheme) {
    return scheme == "https" ? 443 : 80;
}

}  // namespace

SpriteLoader::SpriteLoader(engine::Component* context) : context(context) {}

// The download callbacks capture this loader, so running downloads must stop before its members
// go. The shared pointer is cleared only if it still names this loader, not one that has replaced
// it.
SpriteLoader::~SpriteLoader() {
    if (sceneLoader_ == this) sceneLoader_ = nullptr;
    for (engine::RoutineHandle& download : downloads_) download.Stop();
}

// After this call a download still running for the same image can only fill the cache, whichever
// branch is taken below.
void SpriteLoader::prepareImage(std::string_view imgURL, const std::string& id,
                                engine::Image* image,
                                std::shared_ptr<engine::Sprite> fallbackSprite) {
    if (!image) {
        engine::Debug::LogWarning("SpriteLoader passed NULL image");
        return;
    }
    // This request decides what the image shows from now on.
    latestRequest_.erase(image);
    if (imgURL.empty()) {
        LoadFallbackSprite(image, fallbackSprite);
        return;
    }
    AppManagerBase::LogVerbose("prepareImage imgURL is present {0}", id);
    // Only chooses the route: the prefix may stand anywhere in the text, and isImageHostAddress
    // makes the exact check afterwards. With no prefix set, every text is treated as base64.
    if (imageHostPrefix.empty() || imgURL.find(imageHostPrefix) == std::string_view::npos) {
        LoadBase64(imgURL, image, fallbackSprite);
        return;
    }
    // Not a well-formed absolute address: the image keeps what it shows.
    if (!parseUrl(imgURL)) return;
    std::string reason;
    if (!isImageHostAddress(imageHostPrefix, imgURL, reason)) {
        engine::Debug::LogWarningFormat("SpriteLoader will not fetch {0}: {1}", imgURL, reason);
        LoadFallbackSprite(image, fallbackSprite);
        return;
    }
    FetchAndLoadSprite(imgURL, id, image, std::move(fallbackSprite));
}

void SpriteLoader::FetchAndLoadSprite(std::string_view imgURL, const std::string& id,
                                      engine::Image* image,
                                      std::shared_ptr<engine::Sprite> fallbackSprite) {
    AppManagerBase::LogVerbose("FetchAndLoadSprite via URL... {0} {1}", id, imgURL);
    // The lookup comes before the host check, so a cached picture appears even while the context
    // is inactive. It goes by id alone; the address plays no part.
    if (LoadSpriteFromCache(id, image)) {
        AppManagerBase::LogVerbose("Loaded {0} from cache", id);
        return;
    }
    engine::Component* host = context.get();
    if (!host || !host->isActiveAndEnabled()) return;

    // If an image gets ticket 5 and is then requested again with ticket 6, the answer to 5 no
    // longer matches and leaves the image alone. The ticket is stored before the routine starts so
    // that the callbacks find it.
    const uint64_t ticket = ++nextTicket_;
    latestRequest_[image] = ticket;
    // The callbacks reach the image only through this reference, which they test for null; the raw
    // pointer serves them just as a map key.
    const engine::Ref<engine::Image> target(image);
    SpriteCallback onSuccess = [this, id, image, target, ticket,
                                fallbackSprite](std::shared_ptr<engine::Sprite> sprite) {
        // Cached before the ticket check, so an outdated download still spares a later request for
        // this id.
        if (sprite) cacheSprite(id, sprite);
        if (!isLatestRequest(image, ticket)) return;
        forgetRequest(image, ticket);
        if (engine::Image* shown = target.get()) shown->sprite = sprite ? sprite : fallbackSprite;
    };
    Callback onError = [this, image, target, ticket, fallbackSprite] {
        // The ticket is kept here, so a later attempt can still replace the fallback with the
        // picture.
        if (!isLatestRequest(image, ticket)) return;
        if (engine::Image* shown = target.get()) LoadFallbackSprite(shown, fallbackSprite);
    };
    // Only bookkeeping: the image keeps the fallback of the last failed attempt.
    Callback onFailure = [this, image, ticket] { forgetRequest(image, ticket); };

    // Drops finished downloads so the list does not grow with each request.
    std::erase_if(downloads_, [](const engine::RoutineHandle& h) { return !h.running(); });
    engine::RoutineHandle download =
        host->StartRoutine(requestImageURL(std::string(imgURL), std::move(onSuccess),
                                           std::move(onError), std::move(onFailure), RetryRate));
    if (download.running()) downloads_.push_back(std::move(download));
}

bool SpriteLoader::LoadSpriteFromCache(const std::string& id, engine::Image* image) {
    const auto it = cachedSprites.find(id);
    if (it == cachedSprites.end()) return false;
    image->sprite = it->second;
    touchCached(id);
    return true;
}

// Estimates four bytes per pixel: 1024 by 512 counts as 2,097,152. The sides are widened before
// multiplying so that the product cannot overflow int.
size_t SpriteLoader::decodedBytes(const engine::Sprite& sprite) {
    const engine::Texture2D* tex = sprite.texture().get();
    return tex ? static_cast<size_t>(tex->width()) * static_cast<size_t>(tex->height()) * 4 : 0;
}

// Moves the id to the front, the most recently used end. Splicing relinks the node, so the
// iterator kept in cachePlace_ stays valid.
void SpriteLoader::touchCached(const std::string& id) {
    const auto place = cachePlace_.find(id);
    if (place != cachePlace_.end())
        cacheOrder_.splice(cacheOrder_.begin(), cacheOrder_, place->second);
}

// Keeps the sprite map, the usage order, the places and the byte total in step; a change to one
// must change the others. The sprite must not be null, as its size is read below. With a limit of
// 10 MB and entries of 4 (oldest) and 5, adding 3 makes 12, so the 4 goes and 8 remains. The
// newest entry stays even if it alone exceeds the limit.
void SpriteLoader::cacheSprite(const std::string& id, std::shared_ptr<engine::Sprite> sprite) {
    if (const auto old = cachedSprites.find(id); old != cachedSprites.end()) {
        cachedBytes_ -= old->second ? decodedBytes(*old->second) : 0;
        old->second = std::move(sprite);
        touchCached(id);
    } else {
        cachedSprites.emplace(id, std::move(sprite));
        cacheOrder_.push_front(id);
        cachePlace_[id] = cacheOrder_.begin();
    }
    cachedBytes_ += decodedBytes(*cachedSprites[id]);
    // Sprites still shown stay alive on their images; only the cache lets go of them.
    while (cachedBytes_ > cacheLimitBytes && cacheOrder_.size() > 1) {
        // Refers into the list node itself, so pop_back has to come last.
        const std::string& oldest = cacheOrder_.back();
        const auto entry = cachedSprites.find(oldest);
        if (entry != cachedSprites.end()) {
            cachedBytes_ -= entry->second ? decodedBytes(*entry->second) : 0;
            AppManagerBase::LogVerbose("SpriteLoader cache lets go of {0}", oldest);
            cachedSprites.erase(entry);
        }
        cachePlace_.erase(oldest);
        cacheOrder_.pop_back();
    }
}

// Calls onSuccess once, or onError after each failed attempt and onFailure once on giving up. The
// address is taken by value because the routine outlives the caller's text.
engine::Routine SpriteLoader::requestImageURL(std::string imgURL, SpriteCallback onSuccess,
                                              Callback onError, Callback onFailure,
                                              float retryRate) {
    engine::WaitForSeconds retryWait(retryRate);
    int attempts = 0;
    while (true) {
        std::string error;
        std::unique_ptr<engine::WebImageRequest> request =
            engine::WebImageRequest::Get(imgURL, &error);
        if (!request) {
            engine::Debug::Log("requestImageURL malformed url: " + imgURL + " threw exception " +
                               error);
            // A malformed address ends without onError, so the image keeps what it shows.
            if (onFailure) onFailure();
            co_return;
        }
        request->timeout = requestTimeout;
        request->maxImageSide = MaxPictureSide;
        // The image host's redirects are followed only to the image host.
        request->redirectFilter = [prefix = imageHostPrefix](std::string_view target,
                                                             std::string& reason) {
            return isImageHostAddress(prefix, target, reason);
        };
        co_await request->Send();

        const engine::WebRequestResult result = request->result();
        if (result == engine::WebRequestResult::ConnectionError ||
            result == engine::WebRequestResult::ProtocolError) {
            AppManagerBase::LogVerbose("---- Error requesting URL: {0}, see reason below ----",
                                       imgURL);
            AppManagerBase::LogVerbose(request->error());
            // Releases the request before the wait; its error text has to be logged first.
            request.reset();
            if (onError) onError();
            // With a limit of 3, connection or protocol errors lead to three onError calls, each
            // followed by a wait, and then onFailure.
            ++attempts;
            co_await retryWait;
            if (attempts < MaxAttempts) continue;
            if (onFailure) onFailure();
            co_return;
        }
        // An answer that is not a picture (or too large) yields no texture: no picture to show,
        // and asking again would bring the same bytes.
        if (!request->texture()) {
            engine::Debug::LogWarningFormat("SpriteLoader got no picture from {0}: {1}", imgURL,
                                            request->error());
            if (onError) onError();
            if (onFailure) onFailure();
            co_return;
        }
        AppManagerBase::LogVerbose("Sprite downloaded via {0}", imgURL);
        std::shared_ptr<engine::Sprite> sprite = SpriteFromTexture(request->texture());
        if (onSuccess) onSuccess(std::move(sprite));
        co_return;
    }
}

void SpriteLoader::LoadBase64(std::string_view imgURL, engine::Image* image,
                              const std::shared_ptr<engine::Sprite>& fallbackSprite) {
    std::shared_ptr<engine::Sprite> sprite = prepareBase64Sprite(imgURL);
    // Noted before the move below empties sprite.
    const bool usesFallback = !sprite;
    image->sprite = usesFallback ? fallbackSprite : std::move(sprite);
    AppManagerBase::LogVerbose("LoadBase64 using fallback sprite: {0}",
                               usesFallback ? "True" : "False");
}

std::shared_ptr<engine::Sprite> SpriteLoader::prepareBase64Sprite(
    std::string_view imgBase64String) {
    AppManagerBase::LogVerbose("prepareBase64Sprite {0}", imgBase64String);
    if (!IsBase64(imgBase64String)) {
        AppManagerBase::LogVerbose("NOT BASE 64 {0}", imgBase64String);
        return nullptr;
    }
    const std::optional<std::vector<uint8_t>> bytes = engine::Base64::Decode(imgBase64String);
    if (!bytes) return nullptr;
    auto tex = std::make_shared<engine::Texture2D>(2, 2);
    // A text that decodes to something other than a picture has no picture to show.
    if (!engine::ImageConversion::LoadImage(*tex, *bytes, MaxPictureSide)) {
        AppManagerBase::LogVerbose("prepareBase64Sprite: not a PNG or JPEG image");
        return nullptr;
    }
    return SpriteFromTexture(std::move(tex));
}

// Rules out only empty text; the real test is the decoding in prepareBase64Sprite.
bool SpriteLoader::IsBase64(std::string_view base64String) {
    return !base64String.empty();
}

std::shared_ptr<engine::Sprite> SpriteLoader::SpriteFromTexture(
    std::shared_ptr<engine::Texture2D> tex) {
    if (!tex) return nullptr;
    // Covers the whole texture and is computed before tex is moved away.
    const engine::Rect rect(0.0f, 0.0f, static_cast<float>(tex->width()),
                            static_cast<float>(tex->height()));
    return engine::Sprite::Create(std::move(tex), rect, engine::Vector2(0.5f, 0.5f), 100.0f);
}

void SpriteLoader::LoadFallbackSprite(engine::Image* image,
                                      const std::shared_ptr<engine::Sprite>& fallbackSprite) {
    image->sprite = fallbackSprite;
}

// Checks both the first address and each redirect target. The reason is written only on refusal.
bool SpriteLoader::isImageHostAddress(const std::string& imageHostPrefix, std::string_view url,
                                      std::string& reason) {
    const std::optional<UrlParts> address = parseUrl(url);
    if (!address) {
        reason = "not a well-formed address";
        return false;
    }
    if (address->scheme != "http" && address->scheme != "https") {
        reason = "only http and https addresses are fetched";
        return false;
    }
    // The prefix names host, optional port and path; a scheme is optional.
    const bool prefixHasScheme = imageHostPrefix.find("://") != std::string::npos;
    // The added https only makes the prefix parseable; without a scheme of its own, the prefix
    // accepts http and https alike.
    const std::optional<UrlParts> host =
        parseUrl(prefixHasScheme ? imageHostPrefix : "https://" + imageHostPrefix);
    if (!host || host->host.empty()) {
        reason = "the image host setting \"" + imageHostPrefix + "\" is not a host";
        return false;
    }
    // A prefix without a port allows just the default of the address's scheme: 80 for http, 443
    // for https, so an explicit 8080 is refused. A prefix naming 8080 requires 8080.
    const long allowedPort = host->hasPort ? host->port : defaultPort(address->scheme);
    if ((prefixHasScheme && address->scheme != host->scheme) || address->hasUser ||
        !equalsIgnoringCase(address->host, host->host) || address->port != allowedPort ||
        !address->path.starts_with(host->path)) {
        reason = "not an address on the image host " + imageHostPrefix;
        return false;
    }
    return true;
}

// An image without an entry has no current request, so every ticket is outdated for it.
bool SpriteLoader::isLatestRequest(const engine::Image* image, uint64_t ticket) const {
    const auto it = latestRequest_.find(image);
    return it != latestRequest_.end() && it->second == ticket;
}

// An older download that ends late must not erase the entry of a newer request.
void SpriteLoader::forgetRequest(const engine::Image* image, uint64_t ticket) {
    if (isLatestRequest(image, ticket)) latestRequest_.erase(image);
}

}  // namespace Halvorn::VazizuvIR
