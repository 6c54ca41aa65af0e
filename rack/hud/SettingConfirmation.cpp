/*
 * Fills the three texts of a confirmation, either with placeholder words or with the caller's
 * strings.
 */
#include "rack/hud/SettingConfirmation.hpp"

#include <utility>

namespace Halvorn::VazizuvIR {

SettingConfirmation::SettingConfirmation()
    : title("Title"), description("Description"), confirmButtonText("Confirm") {}

// Taken by value and moved; inside each std::move the name means the parameter, not the member.
SettingConfirmation::SettingConfirmation(std::string title, std::string description,
                                         std::string confirmButtonText)
    : title(std::move(title)),
      description(std::move(description)),
      confirmButtonText(std::move(confirmButtonText)) {}

}  // namespace Halvorn::VazizuvIR
