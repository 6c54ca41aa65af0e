#pragma once

#include <string>

namespace Halvorn::engine {

// Operating-system and device facts; settable for tests and the simulator.
class SystemInfo {
  public:
    static const std::string& operatingSystem() { return os_; }
    static void SetOperatingSystem(std::string os) { os_ = std::move(os); }
    static const std::string& deviceModel() { return model_; }
    static void SetDeviceModel(std::string m) { model_ = std::move(m); }
    static void Reset();

  private:
    static inline std::string os_ = "Android OS 13 / API-33";
    static inline std::string model_ = "Generic Android";
};

}  // namespace Halvorn::engine
