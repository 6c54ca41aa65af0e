/*
 * Answers questions about the device from the texts SystemInfo holds. The platform checks compare
 * the keyword that getOSKeyword derives, while the screen facts come from the model identifier,
 * first by table and then by a text search. Nothing is cached, so each call reads SystemInfo
 * again.
 */
#include "common/DeviceInfo.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/SystemInfo.hpp"

#include <array>
#include <utility>

namespace Halvorn::VazizuvIR {

namespace {
// Phone models known by identifier, with whether their screen has a notch.
constexpr std::array<std::pair<std::string_view, bool>, 38> kKnownPhones{{
    {"iPhone10,3", true},  {"iPhone10,6", true},  {"iPhone11,2", true},  {"iPhone11,4", true},
    {"iPhone11,6", true},  {"iPhone11,8", true},  {"iPhone12,1", true},  {"iPhone12,3", true},
    {"iPhone12,5", true},  {"iPhone13,1", true},  {"iPhone13,2", true},  {"iPhone13,3", true},
    {"iPhone13,4", true},  {"iPhone14,2", true},  {"iPhone14,3", true},  {"iPhone14,4", true},
    {"iPhone14,7", true},  {"iPhone14,8", true},  {"iPhone15,2", true},  {"iPhone15,3", true},
    {"iPhone6,1", false},  {"iPhone6,2", false},  {"iPhone7,1", false},  {"iPhone7,2", false},
    {"iPhone8,1", false},  {"iPhone8,2", false},  {"iPhone8,3", false},  {"iPhone8,4", false},
    {"iPhone9,1", false},  {"iPhone9,2", false},  {"iPhone9,3", false},  {"iPhone9,4", false},
    {"iPhone10,1", false}, {"iPhone10,2", false}, {"iPhone10,4", false}, {"iPhone10,5", false},
    {"iPhone12,8", false}, {"iPhone14,6", false},
}};
}  // namespace

std::string DeviceInfo::getOSKeyword() {
    // Searches inside the text, so a version around the name does not matter: "iPhone OS 16.1"
    // gives "iOS".
    const std::string& os = engine::SystemInfo::operatingSystem();
    if (os.find("iOS") != std::string::npos || os.find("iPhone OS") != std::string::npos)
        return std::string(iOS);
    if (os.find("Android") != std::string::npos) return std::string(Android);
    // Logged on every call, including those made through IsAndroid and IsIOS, which are then both
    // false.
    engine::Debug::Log("Unsupported OS: " + os);
    return os;
}

bool DeviceInfo::IsAndroid() {
    return getOSKeyword() == Android;
}

bool DeviceInfo::IsIOS() {
    return getOSKeyword() == iOS;
}

bool DeviceInfo::CheckIfCurrentDeviceIs(std::span<const std::string> devicesToCheck) {
    // An empty list counts as a caller's mistake and is logged, while a list without a match just
    // gives false.
    if (devicesToCheck.empty()) {
        engine::Debug::LogError("Devices to check array is empty or null!");
        return false;
    }
    const std::string& model = engine::SystemInfo::deviceModel();
    for (const std::string& device : devicesToCheck)
        if (device == model) return true;
    return false;
}

DeviceScreenFeature DeviceInfo::getDeviceScreenFeature() {
    const std::string& model = engine::SystemInfo::deviceModel();
    // The whole identifier has to match, so "iPhone12,8" is not confused with "iPhone12,1". Listed
    // models are never tablets.
    for (const auto& [identifier, notch] : kKnownPhones)
        if (identifier == model) return DeviceScreenFeature(false, notch);
    // A model outside the table never reports a notch, so a new phone with one needs its own
    // entry. "iPad13,4" gives tablet true and notch false.
    return DeviceScreenFeature(model.find("iPad") != std::string::npos, false);
}

}  // namespace Halvorn::VazizuvIR
