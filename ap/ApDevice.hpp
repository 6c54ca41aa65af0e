#pragma once
// One access point of the AP info that the host sends in answer to "fetch_ap_info", with its
// wireless clients.
//
// The AP info is a JSON array of access-point objects:
//   [{"_id": "...", "img": "...", "mac": "...", "model": "QTR9KZ", "ip": "...", "name": "...",
//     "signal": -52, "wifi_experience": 97,
//     "wireless_clients": [{"signal": -60, "wifi_experience": 90, "img": "...", "_id": "...",
//                           "active": true, "mac": "...", "ip": "...", "name": "..."}]}]
// Keys are matched to the field names (exactly first, then regardless of letter case); unknown
// keys are ignored; a missing key, or null, leaves the field empty (texts "", numbers 0, active
// false, no clients).

#include "common/JsonField.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Halvorn::AP_RF_AR {

class ApDevice {
  public:
    class Client {
      public:
        int32_t signal = 0;
        int32_t wifi_experience = 0;
        std::string img;
        std::string _id;
        bool active = false;
        std::string mac;
        std::string ip;
        std::string name;

        static constexpr auto JsonFields() {
            using AR::Common::JsonField;
            return std::tuple{JsonField{"signal", &Client::signal},
                              JsonField{"wifi_experience", &Client::wifi_experience},
                              JsonField{"img", &Client::img},
                              JsonField{"_id", &Client::_id},
                              JsonField{"active", &Client::active},
                              JsonField{"mac", &Client::mac},
                              JsonField{"ip", &Client::ip},
                              JsonField{"name", &Client::name}};
        }
    };

    std::string _id;
    std::string img;
    std::string mac;
    std::string model;
    std::string ip;
    std::string name;
    int32_t signal = 0;  // dBm
    int32_t wifi_experience = 0;
    std::vector<Client> wireless_clients;

    static constexpr auto JsonFields() {
        using AR::Common::JsonField;
        return std::tuple{JsonField{"_id", &ApDevice::_id},
                          JsonField{"img", &ApDevice::img},
                          JsonField{"mac", &ApDevice::mac},
                          JsonField{"model", &ApDevice::model},
                          JsonField{"ip", &ApDevice::ip},
                          JsonField{"name", &ApDevice::name},
                          JsonField{"signal", &ApDevice::signal},
                          JsonField{"wifi_experience", &ApDevice::wifi_experience},
                          JsonField{"wireless_clients", &ApDevice::wireless_clients}};
    }

    // Reads the AP info. Empty text: none and false, nothing logged; the literal null: none and
    // true; text that is not JSON or not an array of access-point objects: none, false and one
    // error naming the kind of error and the place. A key repeated in an object: the last one
    // counts, with one warning.
    static bool parseApInfo(std::string_view json, std::optional<std::vector<ApDevice>>& apDevices);
};

// The AP info as it is kept and handed round: read once, shared, never changed; null when there
// is none.
using ApDevices = std::shared_ptr<const std::vector<ApDevice>>;

}  // namespace Halvorn::AP_RF_AR
