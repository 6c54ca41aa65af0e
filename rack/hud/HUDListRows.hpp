#pragma once
// How the HUD fills the rows it lists: a scanned-device entry of the set-up canvas and the search
// result rows of the inspection canvas. A row's component implements the matching interface; a
// row without one shows its title in its first text label (see HUDUIManager).

#include <cstdint>
#include <string>

namespace Halvorn::VazizuvIR {

class HUDListRows {
  public:
    // One scanned device of the set-up list.
    class ScannedDeviceRow {
      public:
        virtual ~ScannedDeviceRow() = default;
        virtual void updateRecordUI(const std::string& model, const std::string& macAddr,
                                    const std::string& imgURL, bool unsupported) = 0;
    };

    // The title row of one device of the search results.
    class DeviceTitleRow {
      public:
        virtual ~DeviceTitleRow() = default;
        virtual void setDeviceTitle(const std::string& title) = 0;
    };

    // One port's attachment (client, device or ISP) in the search results.
    class ClientResultRow {
      public:
        virtual ~ClientResultRow() = default;
        virtual void setClientData(const std::string& nestMac, const std::string& portMac,
                                   const std::string& title, const std::string& image,
                                   int32_t portIdx) = 0;
    };
};

}  // namespace Halvorn::VazizuvIR
