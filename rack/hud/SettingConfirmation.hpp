#pragma once
// The texts of a confirmation modal: title, description and the confirm button's label.

#include <string>

namespace Halvorn::VazizuvIR {

class SettingConfirmation {
  public:
    // "Title", "Description", "Confirm".
    SettingConfirmation();
    SettingConfirmation(std::string title, std::string description, std::string confirmButtonText);

    std::string title;
    std::string description;
    std::string confirmButtonText;

    bool operator==(const SettingConfirmation&) const = default;
};

}  // namespace Halvorn::VazizuvIR
