#pragma once
// Picks the access point to show from the AP info.

#include "ap/ApDevice.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Halvorn::AP_RF_AR {

class APDeviceExtensions {
  public:
    // The model the search prefers (compared exactly).
    static constexpr std::string_view PreferredModel = "QTR9KZ";
    // Signals of this magnitude or more never win on strength.
    static constexpr int64_t SignalBound = 9999;

    // None for a null or empty array; the only access point when there is one; otherwise, among
    // the access points of the preferred model (all of them when there is none of it), the one
    // with the strongest signal (the dBm value nearest 0), the first on equal strength, or the
    // first candidate when no signal is below the bound. The result points into apDevices.
    static const ApDevice* FindClosest(const std::vector<ApDevice>* apDevices);
};

}  // namespace Halvorn::AP_RF_AR
