/*
 * Turns what the rack experience's live interface objects show into one line of text per screen
 * area, and logs the lines that changed since the last look. Look gathers all eight texts first,
 * each starting as "hidden", so an absent manager or inactive canvas needs no branch of its own;
 * it then hands them to record, which remembers the last text of each area. The helpers share a
 * convention: read gives an empty string for a label with nothing to see, and join drops empty
 * strings and turns an empty result into "hidden".
 */
#include "sim/RackScreenTexts.hpp"

#include <fmt/format.h>

#include <string_view>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Text.hpp"
#include "rack/hud/ARReasonManager.hpp"
#include "rack/hud/FilterClientUIManager.hpp"
#include "rack/hud/FilterDeviceTitleUIManager.hpp"
#include "rack/hud/HUDUIManager.hpp"
#include "rack/hud/InspectModelManager.hpp"
#include "rack/hud/RippleEffectUIController.hpp"
#include "rack/hud/TransitionUIManager.hpp"

namespace Halvorn::Sim {

namespace {

using namespace VazizuvIR;
constexpr std::string_view Hidden = "hidden";

// Counts null as not shown, so callers can pass a reference that may be unassigned without
// checking it first.
bool shown(const engine::GameObject* o) {
    return o != nullptr && o->activeInHierarchy();
}

// The label's text as it reads on screen, quoted; empty when the label is not shown or reads
// nothing.
std::string read(const engine::Text* text) {
    if (text == nullptr || !text->isVisible()) return {};
    const std::string plain = text->plainText();
    // A blank label gives an empty string, not a pair of quotes, so join can skip it without
    // leaving a stray separator.
    return plain.empty() ? std::string() : fmt::format("\"{}\"", plain);
}

// The parts that are shown, joined; "hidden" when none is.
std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) {
        // Parts "Scan", empty and "Ready" come out with a single " | " between the two that read
        // something.
        if (p.empty()) continue;
        if (!out.empty()) out += " | ";
        out += p;
    }
    return out.empty() ? std::string(Hidden) : out;
}

std::string searchRows(const HUDUIManager& hud) {
    const engine::Transform* list = hud.searchResultTrans.get();
    if (list == nullptr || !list->gameObject().activeInHierarchy()) return std::string(Hidden);
    std::vector<std::string> rows;
    for (const engine::Transform* row : list->children()) {
        if (!row->gameObject().activeInHierarchy()) continue;
        const engine::GameObject& o = row->gameObject();
        // The kinds are tried from specific to general. A client row whose title reads nothing
        // falls through to the first text found beneath it, while a device title that reads
        // nothing adds an empty part, which join drops.
        if (const auto* title = o.GetComponent<FilterDeviceTitleUIManager>())
            rows.push_back(read(title->deviceTitle.get()));
        else if (const auto* client = o.GetComponent<FilterClientUIManager>();
                 client != nullptr && !read(client->title.get()).empty())
            rows.push_back("- " + read(client->title.get()));
        else if (const auto* text = o.GetComponentInChildren<engine::Text>())
            rows.push_back(read(text));
    }
    return join(rows);
}

std::string modal(const HUDUIManager& hud) {
    // A null or differently typed manager makes the cast null, which reads as no modal at all.
    const auto* modals = dynamic_cast<const InspectModelManager*>(hud.InspectModelManager());
    if (modals == nullptr || !modals->gameObject().activeInHierarchy()) return std::string(Hidden);
    std::vector<std::string> parts;
    // An open modal is identified by its object's name, not by a label, so renaming such an object
    // changes the transcript.
    for (const engine::Transform* child : modals->transform().children())
        if (child->gameObject().activeInHierarchy())
            parts.push_back(fmt::format("\"{}\"", child->gameObject().name()));
    if (shown(modals->confirmationModel.get()))
        parts.push_back(join({read(modals->settingConfirmTitle.get()),
                              read(modals->settingConfirmDescription.get())}));
    return join(parts);
}

}  // namespace

void RackScreenTexts::Look() {
    std::string guidance(Hidden), hint(Hidden), device(Hidden), rows(Hidden), modals(Hidden);
    if (const HUDUIManager* hud = HUDUIManager::Instance()) {
        guidance = join({read(hud->caliTitle()), read(hud->caliState()), read(hud->introTitle()),
                         read(hud->introDescription())});
        hint = join({read(hud->trackingState())});
        if (shown(hud->deviceInfo.get()))
            device = join({read(hud->deviceInfoName.get()), read(hud->deviceInfoIP.get())});
        rows = searchRows(*hud);
        modals = modal(*hud);
    }
    std::string transition(Hidden);
    if (const TransitionUIManager* t = TransitionUIManager::Instance();
        t != nullptr && shown(t->transitionCanvas)) {
        // The action panel wins when both panels are active; the plain sentence is read only when
        // the action panel is not shown.
        if (shown(t->actionPanel))
            transition = join({read(t->actionMsgTitle), read(t->actionMsgText)});
        else if (shown(t->transitionPanel))
            transition = join({read(t->transitionMsgText)});
    }
    std::string banner(Hidden);
    if (const auto* reasons = engine::GameObject::FindObjectOfType<ARReasonManager>();
        reasons != nullptr && shown(reasons->reasonParent()))
        banner = join({read(reasons->reasonDisplayText())});
    std::string ripple(Hidden);
    if (const auto* r = engine::GameObject::FindObjectOfType<RippleEffectUIController>();
        r != nullptr && shown(r->container.get()))
        ripple = join({read(r->deviceText.get())});

    record("guidance", guidance);
    record("tracking hint", hint);
    record("transition", transition);
    record("tracking banner", banner);
    record("device", device);
    record("modal", modals);
    record("search rows", rows);
    record("ripple banner", ripple);
}

void RackScreenTexts::record(const std::string& what, const std::string& now) {
    // An area starts as "hidden", so one that is hidden at the first look adds no entry. A text
    // that appears and later goes away gives two entries, the second ending in "hidden".
    auto [it, added] = shown_.try_emplace(what, std::string(Hidden));
    if (it->second == now) return;
    it->second = now;
    transcript_.Add(Transcript::Kind::Screen, fmt::format("{}: {}", what, now));
}

}  // namespace Halvorn::Sim
