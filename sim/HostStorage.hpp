#pragma once
// The host application's storage for the rack experience, as the scripted host keeps it: the
// tracker pairing it was told ("tracker_mac_pair") and the rack record the module uploaded
// ("spatial_record" with a record), kept in a folder so that the next run (the next visit) finds
// them, or in memory when no folder is given.
//
// Requests it serves:
//   "tracker_mac_pair" <pairing>    replaces the pairing (patched tracker seed -> MAC);
//   "spatial_record" ""              answered through onSpatialRecordUpdate with the stored
//                                    record, or with EmptyRecordAnswer when none is stored;
//   "spatial_record" <record>        stores the record with each device's patched tracker seed
//                                    added from the pairing ("tracker_seed", between "mac" and
//                                    "position"), then, with echoStoredRecord, sends the stored
//                                    record back as the host app does;
//   "delete_spatial_record" ""       forgets the stored record (the pairing stays).
// A pairing or record that cannot be read is not stored, and what was stored stays; a device
// without a pairing is stored without "tracker_seed". Every change is written at once (to a new
// file, then renamed over the old one) and noted in the transcript.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sim/Transcript.hpp"

namespace Halvorn::Sim {

class HostStorage {
  public:
    static constexpr std::string_view RecordFileName = "spatial_record.json";
    static constexpr std::string_view PairingFileName = "tracker_mac_pair.json";
    static constexpr std::string_view RecordEntryPoint = "onSpatialRecordUpdate";
    // What the host answers a fetch with when it has no record.
    static constexpr std::string_view EmptyRecordAnswer = "";

    struct Reply {
        std::string entryPoint;
        std::string text;
    };

    explicit HostStorage(Transcript& transcript) : transcript_(transcript) {}

    // Uses `folder` (created when missing; empty: memory only) and reads what it holds. False,
    // with the reason in `error`, when the folder cannot be made or a stored file not read.
    bool Open(const std::filesystem::path& folder, std::string& error);
    const std::filesystem::path& folder() const { return folder_; }

    // What the storage holds when it holds nothing yet (a scenario's starting point); each part
    // is taken only when nothing of its kind is stored. False when a text cannot be read.
    bool Seed(const std::optional<std::string>& record, const std::optional<std::string>& pairing,
              std::string& error);

    // Serves a request of the list above; returns the answer to send, if any. Other requests
    // are left alone (none).
    std::optional<Reply> Handle(std::string_view request, std::string_view payload);

    bool echoStoredRecord = true;

    // The stored record's JSON; none when no record is stored.
    const std::optional<std::string>& storedRecord() const { return record_; }
    // Patched tracker seed -> MAC, as the module sent it.
    const std::map<std::string, std::string>& pairing() const { return pairing_; }
    // MAC -> tracker number (the patched seed's place in the seed pool); pairs whose seed is
    // not in the pool have no number and are left out.
    std::map<std::string, int> TrackerNumbersByMac() const;

    // Called after the pairing changed.
    std::function<void()> onPairingChanged;

    // The stored form of an uploaded record: its name and devices, each with the patched seed
    // paired with its MAC. False (with the reason) when the upload is not a record.
    static bool BuildStoredRecord(std::string_view upload,
                                  const std::map<std::string, std::string>& pairing,
                                  std::string& stored, std::string& error);
    // Patched tracker seed -> MAC from a pairing message. False when it is not one.
    static bool ParsePairing(std::string_view json, std::map<std::string, std::string>& pairing,
                             std::string& error);

  private:
    bool write(std::string_view fileName, const std::string& text);
    void remove(std::string_view fileName);
    void note(std::string text);

    Transcript& transcript_;
    std::filesystem::path folder_;
    std::optional<std::string> record_;
    std::map<std::string, std::string> pairing_;
    std::optional<std::string> pairingText_;
};

}  // namespace Halvorn::Sim
