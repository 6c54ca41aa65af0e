/*
 * Looks through the list twice: once to learn whether the preferred model occurs at all, then to
 * find the smallest signal magnitude among the candidates.
 */
#include "ap/APDeviceExtensions.hpp"

#include <cstdint>

namespace Halvorn::AP_RF_AR {

namespace {

// |signal| without overflow: the magnitude of the most negative 32-bit value does not fit in 32
// bits.
int64_t magnitude(int32_t signal) {
    const int64_t v = signal;
    return v < 0 ? -v : v;
}

}  // namespace

const ApDevice* APDeviceExtensions::FindClosest(const std::vector<ApDevice>* apDevices) {
    if (apDevices == nullptr || apDevices->empty()) return nullptr;
    if (apDevices->size() == 1) return &apDevices->front();

    bool anyPreferred = false;
    for (const ApDevice& ap : *apDevices)
        if (ap.model == PreferredModel) {
            anyPreferred = true;
            break;
        }

    const ApDevice* first = nullptr;
    const ApDevice* best = nullptr;
    int64_t bound = SignalBound;
    for (const ApDevice& ap : *apDevices) {
        if (anyPreferred && ap.model != PreferredModel) continue;
        if (first == nullptr) first = &ap;
        // The bound shrinks with each win and the comparison is strict, so of -70, -52 and -52 the
        // second is picked. A signal of -9999 or beyond leaves best null and the result falls back
        // to first.
        if (const int64_t m = magnitude(ap.signal); m < bound) {
            best = &ap;
            bound = m;
        }
    }
    return best != nullptr ? best : first;
}

}  // namespace Halvorn::AP_RF_AR
