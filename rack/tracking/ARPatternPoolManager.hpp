#pragma once
// Knows the prebuilt reference-image library, warns when the rack has more devices than it has
// patterns, and tells the host which device shows which pattern ("tracker_mac_pair").

#include "common/Singleton.hpp"
#include "engine/platform/ReferenceImageLibrary.hpp"
#include "rack/data/DeviceData.hpp"

#include <memory>

namespace Halvorn::VazizuvIR {

class ARPatternPoolManager : public AR::Common::Singleton<ARPatternPoolManager> {
  public:
    // The highest tracker number of the seed pool.
    static constexpr int MaxSeedValue = 19;

    // The prebuilt library; set in the scene.
    std::shared_ptr<const engine::ReferenceImageLibrary> referenceLibrary;
    // Images in referenceLibrary, refreshed at start and at every pairing.
    int legacyPatternCount = 0;

    void Start() override;

    // Pairs every device with a tracker number (through LocalDB) and sends the pairing upstream
    // as "tracker_mac_pair". Without devices only an error is logged and nothing is sent.
    void prepareMacTrackerPair(const DeviceList& devicesData);

  private:
    int libraryCount() const;
};

}  // namespace Halvorn::VazizuvIR
