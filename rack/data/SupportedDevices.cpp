/*
 * Loads the model catalogue from JSON and accepts it whole or not at all. LoadFile reads the text
 * and hands it to Parse, which decodes it into a map by entry name, checks the names, then moves
 * each entry into its fixed place and lets expand turn its port groups into numbered slots. The
 * first failure fills the error text and gives up the asset, and LoadFile logs that text. The
 * layout templates are not set here.
 */
#include "rack/data/SupportedDevices.hpp"

#include "common/JsonCodec.hpp"
#include "common/JsonReader.hpp"
#include "engine/core/Debug.hpp"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonCodec;
using AR::Common::JsonReader;

namespace {

// Upper limit on the slots expand creates for one entry, so a wrong count in the asset cannot
// trigger a huge allocation.
constexpr int32_t MaxPortsPerModel = 128;

// Checks one entry and derives its ports from portGroups. On failure it returns false with the
// reason in error and may leave ports partly filled, so the caller must discard the entry.
bool expand(SupportedDevices::DevicePortSetsConfigurator& entry, std::string_view entryName,
            std::string& error) {
    if (entry.modelBaseID.empty()) {
        error = fmt::format("entry {} has no modelBaseID", entryName);
        return false;
    }
    if (entry.modelSKU.empty()) {
        error = fmt::format("entry {} has no modelSKU", entryName);
        return false;
    }
    if (entry.portGroups.empty()) {
        error = fmt::format("entry {} has no portGroups", entryName);
        return false;
    }
    // Starting from an empty list keeps the numbering right, since a port's number is taken from
    // the list's size.
    entry.ports.clear();
    int32_t column = 0;
    for (size_t g = 0; g < entry.portGroups.size(); ++g) {
        const auto& group = entry.portGroups[g];
        SupportedDevices::PortType type;
        if (group.type == "RJ45") {
            type = SupportedDevices::PortType::RJ45;
        } else if (group.type == "SFP") {
            type = SupportedDevices::PortType::SPF;
        } else {
            error = fmt::format("entry {} group {}: unknown port type \"{}\"", entryName, g,
                                group.type);
            return false;
        }
        // Besides rejecting empty groups, this keeps rows from being zero in the divisions below
        // and ensures that no row of the group stays empty.
        if (group.count < 1 || group.rows < 1 || group.rows > group.count) {
            error = fmt::format("entry {} group {}: needs count >= rows >= 1 (count {}, rows {})",
                                entryName, g, group.count, group.rows);
            return false;
        }
        // The sum is made in 64 bits because a count near the int32 limit would overflow before it
        // could be compared.
        if (static_cast<int64_t>(entry.ports.size()) + group.count > MaxPortsPerModel) {
            error = fmt::format("entry {} has more than {} ports", entryName, MaxPortsPerModel);
            return false;
        }
        for (int32_t k = 0; k < group.count; ++k) {
            SupportedDevices::PortSlot slot;
            slot.portNumber = static_cast<int32_t>(entry.ports.size()) + 1;
            slot.type = type;
            slot.group = static_cast<int32_t>(g);
            // With 2 rows, k = 5 gives row 1 and column offset 2: the sixth port of the group sits
            // at the bottom of its third column.
            slot.row = k % group.rows;
            slot.column = column + k / group.rows;
            entry.ports.push_back(slot);
        }
        // Division rounding up, so a partly filled last column still counts: 5 ports in 2 rows
        // take (5 + 2 - 1) / 2 = 3 columns. After 24 ports in 2 rows the next group starts at
        // column 12.
        column += (group.count + group.rows - 1) / group.rows;
    }
    if (entry.wanPort != 0) {
        // Checked only after expansion, because the valid range is 1 to the final port count; a
        // negative number fails here as well.
        if (entry.wanPort < 1 || entry.wanPort > entry.PortCount()) {
            error = fmt::format("entry {}: wanPort {} is not one of its {} ports", entryName,
                                entry.wanPort, entry.PortCount());
            return false;
        }
        entry.ports[static_cast<size_t>(entry.wanPort - 1)].wan = true;
    }
    return true;
}

}  // namespace

const char* SupportedDevices::PortTypeName(PortType type) {
    switch (type) {
        case PortType::RJ45:
            return "RJ45";
        case PortType::SPF:
            return "SPF";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "?";
}

std::vector<const SupportedDevices::DevicePortSetsConfigurator*>
SupportedDevices::AllSupportedDevices() const {
    std::vector<const DevicePortSetsConfigurator*> all;
    // The pointers refer to this object's own array, so they are valid only as long as the asset
    // lives.
    all.reserve(entries.size());
    for (const auto& entry : entries) all.push_back(&entry);
    return all;
}

const SupportedDevices::DevicePortSetsConfigurator* SupportedDevices::FindEntry(
    std::string_view entryName) const {
    // EntryNames and entries share one index, so the position of the name is the position of the
    // entry.
    for (size_t i = 0; i < EntryCount; ++i)
        if (EntryNames[i] == entryName) return &entries[i];
    return nullptr;
}

std::shared_ptr<SupportedDevices> SupportedDevices::Parse(std::string_view json,
                                                          std::string& error) {
    JsonReader reader;
    JsonReader::Error readError;
    std::map<std::string, DevicePortSetsConfigurator> byName;
    if (!reader.Parse(json, readError) ||
        !JsonCodec<decltype(byName)>::Read(reader.Root(), byName, readError)) {
        error = readError.ToString();
        return nullptr;
    }
    // The asset is ours: a repeated key is a fault of the asset, not a host's quirk.
    if (readError.HasDuplicate()) {
        readError.DuplicateAsShape(reader.Root());
        error = readError.ToString();
        return nullptr;
    }
    if (reader.Root().IsNull()) {
        error = "the asset is null";
        return nullptr;
    }
    // Unknown names are looked for before absent ones, so a misspelt key is reported by its own
    // spelling rather than as a missing entry.
    for (const auto& [name, entry] : byName) {
        bool known = false;
        for (auto n : EntryNames) known = known || n == name;
        if (!known) {
            error = fmt::format("unknown entry {}", name);
            return nullptr;
        }
    }
    auto asset = std::make_shared<SupportedDevices>();
    std::set<std::string, std::less<>> ids;
    for (size_t i = 0; i < EntryCount; ++i) {
        const auto it = byName.find(std::string(EntryNames[i]));
        if (it == byName.end()) {
            error = fmt::format("entry {} is missing", EntryNames[i]);
            return nullptr;
        }
        DevicePortSetsConfigurator& entry = asset->entries[i];
        entry = std::move(it->second);
        if (!expand(entry, EntryNames[i], error)) return nullptr;
        // Codes must be unique because SupportedDeviceManager uses them as table keys, where a
        // second entry with the same code would be dropped silently.
        if (!ids.insert(entry.modelBaseID).second) {
            error =
                fmt::format("entry {} repeats modelBaseID {}", EntryNames[i], entry.modelBaseID);
            return nullptr;
        }
    }
    return asset;
}

std::shared_ptr<SupportedDevices> SupportedDevices::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string error;
    std::shared_ptr<SupportedDevices> asset;
    // An unopened file and a rejected text both leave asset null, so one log call below serves
    // both.
    if (!in) {
        error = "cannot open the file";
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        asset = Parse(text.str(), error);
    }
    if (!asset)
        engine::Debug::LogError(
            fmt::format("SupportedDevices asset {} is broken: {}", path, error));
    return asset;
}

}  // namespace Halvorn::VazizuvIR
