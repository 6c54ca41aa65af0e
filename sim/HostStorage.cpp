/*
 * Plays the host's side of persistence: it keeps a tracker pairing and a rack record in memory,
 * mirrored as files when a folder is set, and answers requests from them. Open loads what earlier
 * runs left, Seed then fills in only what is still absent, and Handle serves the requests. An
 * uploaded record is not stored as sent but rebuilt by BuildStoredRecord with seeds from the
 * current pairing, so a pairing must arrive before the upload that relies on it. Failures to write
 * go to the transcript, and the copy in memory stays in use.
 */
#include "sim/HostStorage.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "common/JsonReader.hpp"
#include "common/JsonWriter.hpp"
#include "rack/data/TrackerSeeds.hpp"

namespace Halvorn::Sim {

namespace {

using AR::Common::JsonReader;
using AR::Common::JsonValue;
using AR::Common::JsonWriter;
using Kind = JsonValue::Kind;

// A missing file is a success with `out` empty, which callers can tell from a file that exists but
// has no content. False is kept for a file that is there and cannot be read.
bool readFile(const std::filesystem::path& path, std::optional<std::string>& out,
              std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        out.reset();
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // The input stream is tested and not `text`: inserting an empty file sets the fail bit of
    // `text`, though nothing went wrong.
    if (!in || in.bad()) {
        error = fmt::format("cannot read {}", path.string());
        return false;
    }
    out = std::move(text).str();
    return true;
}

// The first member of that name, or null.
JsonValue member(JsonValue object, std::string_view key) {
    // The callback returns true to go on and false to stop, so the search ends at the first match.
    JsonValue found;
    object.ForEachMember([&](std::string_view k, JsonValue v) {
        if (k != key) return true;
        found = v;
        return false;
    });
    return found;
}

// The reader gives whole numbers a kind of their own, so 1 and 1.5 differ in kind and both have to
// be accepted.
bool isNumber(JsonValue v) {
    return v.kind() == Kind::Integer || v.kind() == Kind::Number;
}

}  // namespace

// Drops the state in memory first, so it can be called again for another folder. An empty folder
// name means memory only: nothing is read here, and write and remove do nothing. A pairing file
// that does not parse fails the call, and pairingText_ is set only after parsing, so Seed can take
// it as the sign that a pairing exists.
bool HostStorage::Open(const std::filesystem::path& folder, std::string& error) {
    folder_ = folder;
    record_.reset();
    pairing_.clear();
    pairingText_.reset();
    if (folder_.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec || !std::filesystem::is_directory(folder_, ec)) {
        error = fmt::format("storage folder {} cannot be used: {}", folder_.string(),
                            ec ? ec.message() : "not a folder");
        return false;
    }
    if (!readFile(folder_ / RecordFileName, record_, error)) return false;
    std::optional<std::string> pairing;
    if (!readFile(folder_ / PairingFileName, pairing, error)) return false;
    if (pairing) {
        std::string why;
        if (!ParsePairing(*pairing, pairing_, why)) {
            error = fmt::format("{}: {}", (folder_ / PairingFileName).string(), why);
            return false;
        }
        pairingText_ = std::move(pairing);
    }
    return true;
}

// Initial values never replace stored ones: on a second run with the same folder, the files loaded
// by Open win and the arguments are ignored, not even parsed. Call it after Open, which would
// clear what was seeded.
bool HostStorage::Seed(const std::optional<std::string>& record,
                       const std::optional<std::string>& pairing, std::string& error) {
    if (pairing && !pairingText_) {
        std::map<std::string, std::string> parsed;
        std::string why;
        if (!ParsePairing(*pairing, parsed, why)) {
            error = "initial pairing: " + why;
            return false;
        }
        pairing_ = std::move(parsed);
        pairingText_ = *pairing;
        write(PairingFileName, *pairing);
        note(fmt::format("starts with a tracker pairing of {} devices", pairing_.size()));
        // Called once pairing_ holds the new content, so a listener that asks TrackerNumbersByMac
        // gets the new numbers.
        if (onPairingChanged) onPairingChanged();
    }
    if (record && !record_) {
        // Parsed only to refuse text that is not JSON; the record is then kept exactly as given,
        // without the rebuilding that uploads get.
        JsonReader reader;
        JsonReader::Error jsonError;
        if (!reader.Parse(*record, jsonError)) {
            error = "initial record: " + jsonError.ToString();
            return false;
        }
        record_ = *record;
        write(RecordFileName, *record);
        note("starts with a stored rack record");
    }
    return true;
}

// An empty result means that there is nothing to send back; this covers refused payloads and
// unknown requests too. Only "spatial_record" can produce a reply.
std::optional<HostStorage::Reply> HostStorage::Handle(std::string_view request,
                                                      std::string_view payload) {
    if (request == "tracker_mac_pair") {
        std::map<std::string, std::string> parsed;
        std::string why;
        // Parsed into a local map, so a refused payload leaves the earlier pairing and its file as
        // they were.
        if (!ParsePairing(payload, parsed, why)) {
            note("tracker pairing not kept: " + why);
            return std::nullopt;
        }
        pairing_ = std::move(parsed);
        pairingText_ = std::string(payload);
        write(PairingFileName, *pairingText_);
        note(fmt::format("kept a tracker pairing of {} devices", pairing_.size()));
        if (onPairingChanged) onPairingChanged();
        return std::nullopt;
    }
    if (request == "spatial_record") {
        // One request name serves two purposes: an empty payload asks for the record, any other
        // payload uploads one.
        if (payload.empty()) {
            note(record_ ? "answers with the stored rack record" : "has no rack record");
            return Reply{std::string(RecordEntryPoint),
                         record_ ? *record_ : std::string(EmptyRecordAnswer)};
        }
        std::string stored, why;
        // Seeds are looked up now, with the pairing of this moment; a pairing that arrives later
        // does not change a record already stored.
        if (!BuildStoredRecord(payload, pairing_, stored, why)) {
            note("rack record not stored: " + why);
            return std::nullopt;
        }
        record_ = stored;
        write(RecordFileName, stored);
        note("stored the rack record");
        // After a success `why` can still hold text: the list of devices stored without a seed.
        if (!why.empty()) note(why);
        if (!echoStoredRecord) return std::nullopt;
        return Reply{std::string(RecordEntryPoint), stored};
    }
    if (request == "delete_spatial_record") {
        // Read before the reset, because the note below tells the two cases apart.
        const bool had = record_.has_value();
        record_.reset();
        remove(RecordFileName);
        note(had ? "deleted the rack record" : "had no rack record to delete");
        return std::nullopt;
    }
    return std::nullopt;
}

// Turns seed-to-MAC into MAC-to-number. Seeds that are not in the pool are left out, so the result
// can be smaller than the pairing.
std::map<std::string, int> HostStorage::TrackerNumbersByMac() const {
    std::map<std::string, int> out;
    for (const auto& [seed, mac] : pairing_)
        if (const auto number = VazizuvIR::TrackerSeeds::FindInSeedPool(seed)) out[mac] = *number;
    return out;
}

// `pairing` is assigned only after the whole object has passed, so a bad entry halfway leaves the
// caller's map untouched. An empty object is valid and gives an empty pairing.
bool HostStorage::ParsePairing(std::string_view json, std::map<std::string, std::string>& pairing,
                               std::string& error) {
    JsonReader reader;
    JsonReader::Error jsonError;
    if (!reader.Parse(json, jsonError)) {
        error = jsonError.ToString();
        return false;
    }
    if (reader.Root().kind() != Kind::Object) {
        error = fmt::format("expected an object of patched tracker seeds and MACs, found {}",
                            JsonValue::KindName(reader.Root().kind()));
        return false;
    }
    std::map<std::string, std::string> out;
    const bool ok = reader.Root().ForEachMember([&](std::string_view seed, JsonValue mac) {
        if (mac.kind() != Kind::String) {
            error = fmt::format("the MAC of \"{}\" is {}, not a string", seed,
                                JsonValue::KindName(mac.kind()));
            return false;
        }
        // emplace does not overwrite, so of two members with the same seed the first counts.
        out.emplace(std::string(seed), std::string(mac.GetString()));
        return true;
    });
    if (!ok) return false;
    pairing = std::move(out);
    return true;
}

// On failure `stored` is not changed and `error` holds the reason. On success `error` may carry a
// warning about unpaired devices, so callers must go by the return value and not by whether
// `error` is empty. Only the name and each device's MAC, seed and position are carried over; other
// members of the upload are dropped.
bool HostStorage::BuildStoredRecord(std::string_view upload,
                                    const std::map<std::string, std::string>& pairing,
                                    std::string& stored, std::string& error) {
    JsonReader reader;
    JsonReader::Error jsonError;
    if (!reader.Parse(upload, jsonError)) {
        error = jsonError.ToString();
        return false;
    }
    const JsonValue root = reader.Root();
    if (root.kind() != Kind::Object) {
        error = fmt::format("expected a record object, found {}", JsonValue::KindName(root.kind()));
        return false;
    }
    const JsonValue name = member(root, "name");
    const JsonValue devices = member(root, "devices");
    if (name.kind() != Kind::String || devices.kind() != Kind::Array) {
        error = "a record needs a \"name\" string and a \"devices\" array";
        return false;
    }
    std::map<std::string, std::string> seedByMac;
    // The pairing is keyed by seed, while devices are looked up by MAC. If two seeds share a MAC,
    // the one that sorts first is used.
    for (const auto& [seed, mac] : pairing) seedByMac.emplace(mac, seed);

    JsonWriter w;
    w.BeginObject().Key("name").String(name.GetString()).Key("devices").BeginArray();
    std::vector<std::string> unpaired;
    const bool ok = devices.ForEachElement([&](size_t i, JsonValue d) {
        const JsonValue mac = member(d, "mac");
        if (d.kind() != Kind::Object || mac.kind() != Kind::String) {
            error = fmt::format("devices[{}] needs a \"mac\" string", i);
            return false;
        }
        // An absent position, or an absent axis in it, counts as zero: {"x": 1.5} is stored as
        // 1.5, 0, 0. A value that is present but of the wrong type refuses the whole record.
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        const JsonValue position = member(d, "position");
        if (!position.IsNull()) {
            if (position.kind() != Kind::Object) {
                error = fmt::format("devices[{}].position is not an object", i);
                return false;
            }
            const char* axes[3] = {"x", "y", "z"};
            for (int a = 0; a < 3; ++a) {
                const JsonValue v = member(position, axes[a]);
                if (v.IsNull()) continue;
                // The single-precision value the module wrote, exactly.
                if (!isNumber(v) || !v.GetFloat(xyz[a])) {
                    error = fmt::format("devices[{}].position.{} is not a float", i, axes[a]);
                    return false;
                }
            }
        }
        w.BeginObject().Key("mac").String(mac.GetString());
        // The MAC has to match the pairing's text exactly, letter case included. A device without
        // a match is still stored, just without "tracker_seed".
        if (const auto it = seedByMac.find(std::string(mac.GetString())); it != seedByMac.end())
            w.Key("tracker_seed").String(it->second);
        else
            unpaired.emplace_back(mac.GetString());
        w.Key("position")
            .BeginObject()
            .Key("x")
            .Float(xyz[0])
            .Key("y")
            .Float(xyz[1])
            .Key("z")
            .Float(xyz[2])
            .EndObject()
            .EndObject();
        return true;
    });
    if (!ok) return false;
    w.EndArray().EndObject();
    stored = w.TakeText();
    if (!unpaired.empty())
        error = fmt::format("stored without a tracker seed (not paired): {}",
                            fmt::join(unpaired, ", "));
    return true;
}

// Writes a ".new" file beside the target and renames it over the target, so a write that fails
// halfway leaves the previous content in place. Both are in one folder, which keeps the rename
// within one file system.
bool HostStorage::write(std::string_view fileName, const std::string& text) {
    if (folder_.empty()) return true;
    const std::filesystem::path target = folder_ / fileName;
    const std::filesystem::path temporary = folder_ / (std::string(fileName) + ".new");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the test, since buffered text may reach the disk only here and an error
        // would otherwise go unnoticed.
        out.close();
        if (!out) {
            note(fmt::format("cannot write {}", temporary.string()));
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        note(fmt::format("cannot replace {}: {}", target.string(), ec.message()));
        return false;
    }
    return true;
}

void HostStorage::remove(std::string_view fileName) {
    if (folder_.empty()) return;
    std::error_code ec;
    // Deleting a file that does not exist sets no error, so a delete request without a stored
    // record adds no complaint.
    std::filesystem::remove(folder_ / fileName, ec);
    if (ec) note(fmt::format("cannot delete {}: {}", (folder_ / fileName).string(), ec.message()));
}

void HostStorage::note(std::string text) {
    transcript_.Add(Transcript::Kind::Storage, std::move(text));
}

}  // namespace Halvorn::Sim
