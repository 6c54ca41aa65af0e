/*
 * Polls the live scene, turns three screen elements into strings and hands each to a
 * compare-and-store step that writes a transcript entry only when the string differs from the one
 * kept. Nothing is subscribed to, so a change that comes and goes between two looks leaves no
 * entry. The kept strings start as "hidden", so elements hidden from the start add none.
 */
#include "sim/ApScreenTexts.hpp"

#include <fmt/format.h>

#include "ap/APCanvas.hpp"
#include "ap/AppManager.hpp"
#include "ap/UIController.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

namespace Halvorn::Sim {

namespace {

bool shown(const engine::Component* c) {
    return c != nullptr && c->gameObject().activeInHierarchy();
}

std::string label(const engine::Text* text) {
    return text == nullptr ? std::string() : text->plainText();
}

}  // namespace

void ApScreenTexts::Look() {
    using namespace AP_RF_AR;
    std::string banner = "hidden";
    std::string button = "hidden";
    std::string panel = "hidden";
    if (const AppManager* app = AppManager::Instance()) {
        const auto& n = app->notification;
        // The quotes keep a shown but empty banner ("") apart from a hidden one.
        if (shown(n.noticationContainer)) banner = fmt::format("\"{}\"", label(n.noticationText));
    }
    if (const auto* ui = engine::GameObject::FindObjectOfType<UIController>(true))
        if (shown(ui->placeAnchorButton)) button = "shown";
    if (const auto* canvas = engine::GameObject::FindObjectOfType<APCanvas>(true))
        if (shown(canvas->container))
            panel = fmt::format("{} | {} | {} | {}", label(canvas->apName), label(canvas->signal),
                                label(canvas->wifiExperience), label(canvas->noOfClients));
    record("banner", banner, banner_);
    record("place-anchor button", button, button_);
    record("AP panel", panel, panel_);
}

void ApScreenTexts::record(const char* what, const std::string& now, std::string& last) {
    if (now == last) return;
    // `last` aliases the caller's kept string, so this assignment is what silences the next
    // unchanged look.
    last = now;
    transcript_.Add(Transcript::Kind::Screen, fmt::format("{}: {}", what, now));
}

}  // namespace Halvorn::Sim
