#pragma once
// One search result row for a rack device: its name above the rows of its ports.

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Text.hpp"
#include "rack/hud/HUDListRows.hpp"

#include <string>

namespace Halvorn::VazizuvIR {

class FilterDeviceTitleUIManager : public engine::Component, public HUDListRows::DeviceTitleRow {
  public:
    engine::Ref<engine::Text> deviceTitle;

    void setDeviceTitle(const std::string& title) override {
        if (deviceTitle) deviceTitle->SetText(title);
    }
};

}  // namespace Halvorn::VazizuvIR
