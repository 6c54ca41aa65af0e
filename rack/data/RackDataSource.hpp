#pragma once
// What the rack's data layer reads of the process-wide data the app shell keeps: the device index
// and the MAC addresses of the loaded rack layout's devices. The holder of that data (the
// app shell's data-processor manager) makes its process-wide instance the current source; LocalDB
// works on the current source and, without one, has no device index (its look-ups find nothing).

#include "rack/data/DeviceDataProcessor.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Halvorn::VazizuvIR {

class RackDataSource {
  public:
    virtual ~RackDataSource();

    virtual DeviceDataProcessor& DeviceIndex() = 0;
    // The MACs of the loaded layout's device items in record order; none without a loaded layout.
    virtual std::optional<std::vector<std::optional<std::string>>> LoadedLayoutMacs() const = 0;

    // The current source; none before the first holder is made.
    static RackDataSource* Current();

  protected:
    RackDataSource() = default;
    // The source stops being current when it goes.
    static void SetCurrent(RackDataSource* source);
    RackDataSource(const RackDataSource&) = delete;
    RackDataSource& operator=(const RackDataSource&) = delete;
};

}  // namespace Halvorn::VazizuvIR
