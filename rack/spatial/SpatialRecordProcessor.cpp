/*
 * Builds the record of a new rack, turns it into JSON for the host, and loads the record the host
 * sends back. The working record goes through create, append, sort, normalise and finish in that
 * order: normalising measures from the first item, so it gives offsets from the top device only
 * after sorting. Loading parses into a temporary record, converts its seeds in place and only then
 * makes it the loaded one. Items are shared pointers, so a change made through a returned item
 * shows in the record itself.
 */
#include "rack/spatial/SpatialRecordProcessor.hpp"

#include "engine/core/Debug.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/data/TrackerSeeds.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Halvorn::VazizuvIR {

namespace {

// Copies the list but not the items: adding to or removing from the result leaves the record
// alone, while editing an item changes it.
std::vector<SpatialRecordProcessor::Item> devicesOf(const SpatialRecordProcessor::Record& record) {
    if (!record) return {};
    return record->devices;
}

bool hasDevices(const SpatialRecordProcessor::Record& record) {
    return record && !record->devices.empty();
}

// Shared search behind the seed look-ups of both records. Null items and items without a seed are
// skipped but still counted, so idx always fits the record's own device list.
SpatialRecordProcessor::Item findBySeed(const SpatialRecordProcessor::Record& record,
                                        std::string_view seed, int32_t& idx) {
    idx = -1;
    if (!record) return nullptr;
    for (size_t i = 0; i < record->devices.size(); ++i) {
        const auto& item = record->devices[i];
        if (item && item->tracker_seed && *item->tracker_seed == seed) {
            idx = static_cast<int32_t>(i);
            return item;
        }
    }
    return nullptr;
}

// Higher first. A height that is not a number ranks below every other, so that the order stays
// a strict weak order whatever world tracking delivered; null items go last.
bool isHigher(const SpatialRecordProcessor::Item& a, const SpatialRecordProcessor::Item& b) {
    // Heights 0.4, NaN, 1.2 sort to 1.2, 0.4, NaN. A NaN height and a null item compare as equal,
    // so the stable sort leaves them in their append order behind the real heights.
    if (!a || std::isnan(a->position.y)) return false;
    if (!b || std::isnan(b->position.y)) return true;
    return a->position.y > b->position.y;
}

// Exactly "tr-" and two digits, nothing after.
bool isTrackerSeedForm(std::string_view seed) {
    // The pattern test runs first, so back() is read only from text that passed it. The second
    // test turns away "tr-01" followed by a newline.
    return TrackerSeeds::MatchesTrackerSeedPattern(seed) && seed.back() != '\n';
}

}  // namespace

const char* SpatialRecordProcessor::ParseResultName(ParseResult result) {
    switch (result) {
        case ParseResult::Success:
            return "Success";
        case ParseResult::Error_EmptyJSON:
            return "Error_EmptyJSON";
        case ParseResult::Error_NoDevices:
            return "Error_NoDevices";
        case ParseResult::Error_CorruptedRecord:
            return "Error_CorruptedRecord";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

std::vector<SpatialRecordProcessor::Item> SpatialRecordProcessor::LoadedDevices() const {
    return devicesOf(loadedRecord);
}

std::vector<SpatialRecordProcessor::Item> SpatialRecordProcessor::WorkingRecordDevices() const {
    return devicesOf(workingRecord);
}

bool SpatialRecordProcessor::HasAnyLoadedDevices() const {
    return hasDevices(loadedRecord);
}

bool SpatialRecordProcessor::HasAnyWorkingRecordDevices() const {
    return hasDevices(workingRecord);
}

std::string SpatialRecordProcessor::WorkingRecordName(engine::Clock::TimePoint utc) {
    using namespace std::chrono;
    // floor rounds towards the past even before the epoch, so the time of day taken from the
    // remainder is never negative.
    const auto day = floor<days>(utc);
    const year_month_day date{day};
    const hh_mm_ss<engine::Clock::Ticks> time{utc - day};
    // Ticks are 100 ns: a thousand of them make a ten-thousandth of a second.
    const auto tenThousandths = time.subseconds().count() / 1000;
    // Digits past the fourth decimal are cut, not rounded: 07:08:09.1234567 has 1234567 ticks
    // below the second and ends the name with 0708091234. The zero padding keeps the fields at
    // fixed width.
    return fmt::format("AR_SR_{:04}{:02}{:02}{:02}{:02}{:02}{:04}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count(),
                       tenThousandths);
}

void SpatialRecordProcessor::createWorkingRecordSession() {
    workingRecord =
        std::make_shared<SpatialRecord_WithSeed>(WorkingRecordName(engine::Clock::UtcNow()));
}

void SpatialRecordProcessor::disposeWorkingRecordSession() {
    // Drops only the processor's own reference; a caller still holding the record keeps it alive.
    workingRecord.reset();
}

void SpatialRecordProcessor::appendToWorkingRecord(
    const std::shared_ptr<const DeviceData>& deviceData, std::string_view trackerSeed,
    engine::Vector3 position) {
    if (!workingRecord) {
        engine::Debug::LogWarning("No current working record, create session first.");
        return;
    }
    // Must come before the next check, which dereferences the device both to test it and to write
    // the warning.
    if (!deviceData) {
        engine::Debug::LogWarning("Device data is NULL");
        return;
    }
    if (!deviceData->IsInitiated()) {
        engine::Debug::LogWarning("Passed device data is not initiated " + deviceData->ToString());
        return;
    }
    if (trackerSeed.empty()) {
        engine::Debug::LogWarning("Tracker seed is empty");
        return;
    }
    if (!TrackerSeeds::MatchesTrackerSeedPattern(trackerSeed)) {
        engine::Debug::LogWarningFormat("Tracker seed {0} is malformed. Folow pattern tr-01",
                                        trackerSeed);
        return;
    }
    // The position is stored as passed in; it stays a full position until normalizeWorkingRecord
    // reduces it to a height offset.
    workingRecord->devices.push_back(std::make_shared<SpatialRecordItem_WithSeed>(
        *deviceData, std::string(trackerSeed), position));
}

void SpatialRecordProcessor::sortWorkingRecord() {
    if (!workingRecord) return;
    std::stable_sort(workingRecord->devices.begin(), workingRecord->devices.end(), isHigher);
}

// Sorted heights 1.5, 1.2 and 0.9 become 0, -0.3 and -0.6; x and z are discarded. A second run
// changes nothing, because the first height is then 0, so finishing the same record again gives
// the same offsets.
void SpatialRecordProcessor::normalizeWorkingRecord() {
    if (!workingRecord || workingRecord->devices.empty()) return;
    auto& devices = workingRecord->devices;
    // The reference is the first device; a null item in front has no height to offer.
    const auto first = std::find_if(devices.begin(), devices.end(),
                                    [](const Item& item) { return item != nullptr; });
    if (first == devices.end()) return;
    const float y0 = (*first)->position.y;
    for (auto it = std::next(first); it != devices.end(); ++it)
        // Built directly rather than as up * difference, which would give -0 across the
        // axes for every device below the first.
        if (*it) (*it)->position = engine::Vector3(0.0f, (*it)->position.y - y0, 0.0f);
    (*first)->position = engine::Vector3::zero();
}

// Builds new items, leaving the working record and its seeds untouched. Null items are dropped, so
// the result can be shorter than the working list.
std::shared_ptr<SpatialRecord> SpatialRecordProcessor::patchWorkingSpatialRecord(
    const std::shared_ptr<const SpatialRecord_WithSeed>& record) const {
    if (!record) return nullptr;
    auto patched = std::make_shared<SpatialRecord>(record->name);
    patched->devices.reserve(record->devices.size());
    for (const Item& item : record->devices)
        if (item) patched->devices.emplace_back(item->mac, item->position);
    return patched;
}

std::optional<std::string> SpatialRecordProcessor::finishWorkingSpatialRecord() const {
    std::optional<std::string> json;
    // A missing working record reaches the serializer as null; json starts without a value, and
    // only the serializer can give it one.
    JSONSerializer::serializeSpatialRecord(patchWorkingSpatialRecord(workingRecord), json);
    return json;
}

bool SpatialRecordProcessor::tryLoadSpatialRecordJSON(std::string_view json,
                                                      ParseResult& parseResult,
                                                      bool /*allowFallbackToWorkingRecord*/) {
    if (json.empty()) {
        parseResult = ParseResult::Error_EmptyJSON;
        return false;
    }
    // Parsed into a local, so the early returns below leave the previously loaded record in place.
    Record record;
    if (!JSONSerializer::parseSpatialRecords(json, record) || !record) {
        // Text that gives no record is a failure even while an earlier record stays loaded.
        parseResult = ParseResult::Error_CorruptedRecord;
        return false;
    }
    if (record->devices.empty()) {
        parseResult = ParseResult::Error_NoDevices;
        return false;
    }
    // Assigned before the outcome is known: when dispatchSpatialRecord rejects the record, this
    // also clears the one loaded earlier.
    loadedRecord = dispatchSpatialRecord(record);
    parseResult = loadedRecord ? ParseResult::Success : ParseResult::Error_CorruptedRecord;
    return loadedRecord != nullptr;
}

std::string SpatialRecordProcessor::ConvertReceivedSeed(std::string_view receivedSeed) {
    // A seed that already has the tracker-seed form is kept: turning it into "tr-tr" would lose
    // the device's identity.
    if (isTrackerSeedForm(receivedSeed)) return std::string(receivedSeed);
    // A patched seed from the pool gives its pool index, anything else "tr-" + its text before
    // the first "-".
    return TrackerSeeds::ObtainTrackerSeedFromPatchedSeed(receivedSeed);
}

SpatialRecordProcessor::Record SpatialRecordProcessor::dispatchSpatialRecord(
    const Record& record) const {
    if (!record) return nullptr;
    // Checked first, so that a rejected record is left exactly as it was received.
    for (const Item& item : record->devices)
        if (!item || !item->tracker_seed) return nullptr;
    // Edits the items themselves and returns the same pointer, so every holder of the record sees
    // the converted seeds.
    for (const Item& item : record->devices)
        item->tracker_seed = ConvertReceivedSeed(*item->tracker_seed);
    return record;
}

bool SpatialRecordProcessor::getRelativePosition(std::string_view seed,
                                                 engine::Vector3& result) const {
    int32_t idx = -1;
    if (const Item item = findBySeed(loadedRecord, seed, idx)) {
        result = item->position;
        return true;
    }
    // The top device of a normalised record also sits at (0, 0, 0), so callers must use the return
    // value to tell it from a seed that was not found.
    result = engine::Vector3::zero();
    return false;
}

SpatialRecordProcessor::Item SpatialRecordProcessor::FindLoadedRecordDeviceBySeed(
    std::string_view seed, int32_t& idx) const {
    return findBySeed(loadedRecord, seed, idx);
}

SpatialRecordProcessor::Item SpatialRecordProcessor::FindWorkingRecordDeviceBySeed(
    std::string_view seed, int32_t& idx) const {
    // sortWorkingRecord reorders the list, so an index obtained before sorting may no longer point
    // to the same device.
    return findBySeed(workingRecord, seed, idx);
}

SpatialRecordProcessor::Item SpatialRecordProcessor::FindDeviceByMac(std::string_view mac,
                                                                     int32_t& idx) const {
    idx = -1;
    if (!loadedRecord) return nullptr;
    for (size_t i = 0; i < loadedRecord->devices.size(); ++i) {
        const auto& item = loadedRecord->devices[i];
        // Loading checks that every item has a seed but not that it has a MAC, so the MAC is
        // tested before it is read.
        if (item && item->mac && *item->mac == mac) {
            idx = static_cast<int32_t>(i);
            return item;
        }
    }
    return nullptr;
}

}  // namespace Halvorn::VazizuvIR
