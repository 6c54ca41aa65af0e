/*
 * Drives the storage half of the simulated host: a request goes into Handle by name and payload,
 * an optional reply with entry point and text comes back, and the effect is checked in memory, in
 * the folder's files and in the transcript. The pairing has to arrive before the record, because
 * an uploaded record holds MACs only and its seeds are joined in from the pairing. The earlier
 * tests call the storage directly; the last one goes through ScriptedHost and HostInterop to a
 * component, where replies are checked after a player step.
 */
#include "sim/HostStorage.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/platform/HostInterop.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/spatial/SpatialRecordProcessor.hpp"
#include "sim/ScriptedHost.hpp"
#include "sim/Transcript.hpp"

using Halvorn::Sim::HostStorage;
using Halvorn::Sim::ScriptedHost;
using Halvorn::Sim::Transcript;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// The two devices' patched seeds: entries 7 and 0 of the seed pool.
constexpr const char* kPairing =
    R"({"46-5544317c378c14b1c2b5c11e5a08b14e":"aa:01","79-b306863d81fe7e5fd3805edbdbca023e":"aa:02"})";
// The upload carries no seeds. The stored form below adds tracker_seed between mac and position,
// so comparing the two texts also fixes key order and number format.
constexpr const char* kUpload =
    R"({"name":"AR_SR_202403050708091234","devices":[{"mac":"aa:01","position":{"x":0.0,"y":0.0,"z":0.0}},{"mac":"aa:02","position":{"x":0.0,"y":-0.18,"z":0.0}}]})";
// The pairing maps seed to MAC, so the join runs from value back to key: aa:01 takes the seed
// starting with 46-, aa:02 the one starting with 79-.
constexpr const char* kStored =
    R"({"name":"AR_SR_202403050708091234","devices":[{"mac":"aa:01","tracker_seed":"46-5544317c378c14b1c2b5c11e5a08b14e","position":{"x":0.0,"y":0.0,"z":0.0}},{"mac":"aa:02","tracker_seed":"79-b306863d81fe7e5fd3805edbdbca023e","position":{"x":0.0,"y":-0.18,"z":0.0}}]})";

// Binary mode keeps every byte, so files compare exactly. A file that cannot be opened gives an
// empty string, which then fails the comparison with the expected text.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh folder per test.
class HostStorageTest : public ::testing::Test {
  protected:
    HostStorageTest() {
        folder = fs::path(::testing::TempDir()) /
                 ("halvorn-host-storage-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an interrupted run would count as a stored record or pairing. The folder is
        // not created again here, so Open also has to cope with a path that does not exist yet.
        fs::remove_all(folder);
    }
    // Runs after a failed ASSERT too, since that only leaves the test body.
    ~HostStorageTest() override { fs::remove_all(folder); }

    fs::path folder;
    Halvorn::engine::Player player;
    // Shared by all storages of one test, so the lines of successive visits form one ordered list.
    Transcript transcript;
};

TEST_F(HostStorageTest, KeepsTheRecordWithItsSeedsOnDiskForTheNextVisitAndDeletesIt) {
    {
        // The scope ends this storage before the next one opens, so whatever the next one knows
        // has come from disk.
        HostStorage storage(transcript);
        std::string error;
        ASSERT_TRUE(storage.Open(folder, error)) << error;
        // An empty payload asks for the record, a filled one uploads it. Having no record still
        // produces a reply.
        const auto none = storage.Handle("spatial_record", "");
        ASSERT_TRUE(none);
        EXPECT_EQ(none->entryPoint, "onSpatialRecordUpdate");
        EXPECT_EQ(none->text, HostStorage::EmptyRecordAnswer);

        int pairings = 0;
        storage.onPairingChanged = [&] { ++pairings; };
        // A pairing gets no reply; the callback reports it, once for the whole pairing and not
        // once per device.
        EXPECT_FALSE(storage.Handle("tracker_mac_pair", kPairing));
        EXPECT_EQ(pairings, 1);
        EXPECT_EQ(storage.TrackerNumbersByMac(),
                  (std::map<std::string, int>{{"aa:01", 7}, {"aa:02", 0}}));

        const auto echo = storage.Handle("spatial_record", kUpload);
        ASSERT_TRUE(echo) << "the stored record goes back to the module";
        EXPECT_EQ(echo->text, kStored);
        EXPECT_EQ(readFile(folder / HostStorage::RecordFileName), kStored);
        EXPECT_EQ(readFile(folder / HostStorage::PairingFileName), kPairing);
    }

    // The next visit: a new host on the same folder.
    HostStorage next(transcript);
    std::string error;
    ASSERT_TRUE(next.Open(folder, error)) << error;
    // The pairing is back after Open alone, before any request is made.
    EXPECT_EQ(next.TrackerNumbersByMac().size(), 2u);
    const auto answer = next.Handle("spatial_record", "");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, kStored);

    // What the module makes of it: each seed turned back into its tracker seed.
    Halvorn::VazizuvIR::SpatialRecordProcessor processor;
    Halvorn::VazizuvIR::SpatialRecordProcessor::ParseResult result{};
    ASSERT_TRUE(processor.tryLoadSpatialRecordJSON(answer->text, result, false));
    const auto loaded = processor.LoadedDevices();
    ASSERT_EQ(loaded.size(), 2u);
    // The numbers agree with the pairing above: 7 becomes tr-07 and 0 becomes tr-00, in the order
    // of the record's devices.
    EXPECT_EQ(loaded[0]->tracker_seed, "tr-07");
    EXPECT_EQ(loaded[1]->tracker_seed, "tr-00");
    EXPECT_FLOAT_EQ(loaded[1]->position.y, -0.18f);

    EXPECT_FALSE(next.Handle("delete_spatial_record", ""));
    // Deleting takes the record only; the pairing file has to survive it.
    EXPECT_FALSE(fs::exists(folder / HostStorage::RecordFileName));
    EXPECT_TRUE(fs::exists(folder / HostStorage::PairingFileName));
    EXPECT_EQ(next.Handle("spatial_record", "")->text, HostStorage::EmptyRecordAnswer);
    // A third storage on the same folder shows that the deletion reached the disk and not just the
    // memory of the second.
    HostStorage third(transcript);
    ASSERT_TRUE(third.Open(folder, error));
    EXPECT_FALSE(third.storedRecord());

    // The echo after the upload adds no line of its own, while each request with an empty payload
    // adds one.
    EXPECT_THAT(transcript.texts(Transcript::Kind::Storage),
                ElementsAre("has no rack record", "kept a tracker pairing of 2 devices",
                            "stored the rack record", "answers with the stored rack record",
                            "deleted the rack record", "has no rack record"));
}

TEST_F(HostStorageTest, WhatCannotBeReadIsNotStoredAndTheEarlierRecordStays) {
    HostStorage storage(transcript);
    std::string error;
    ASSERT_TRUE(storage.Open({}, error));  // memory only
    // With the echo off, an accepted upload returns nothing, just like a refused one, so the
    // checks below go by the stored text.
    storage.echoStoredRecord = false;
    ASSERT_FALSE(storage.Handle("tracker_mac_pair", kPairing));
    ASSERT_FALSE(storage.Handle("spatial_record", kUpload));
    // In turn: broken JSON, an array instead of an object, no devices, a device without a MAC, and
    // a coordinate that is text.
    for (const char* upload :
         {"{", "[]", R"({"name":"x"})", R"({"name":"x","devices":[{"position":{}}]})",
          R"({"name":"x","devices":[{"mac":"aa:01","position":{"y":"high"}}]})"}) {
        EXPECT_FALSE(storage.Handle("spatial_record", upload));
        EXPECT_EQ(storage.storedRecord(), kStored) << upload;
    }
    // The last pairing is valid JSON but has a number where the MAC belongs. It holds one entry,
    // so replacing the old pairing with it would show as a size of 1.
    for (const char* pairing : {"nope", "[]", R"({"46-5544317c378c14b1c2b5c11e5a08b14e":7})"}) {
        storage.Handle("tracker_mac_pair", pairing);
        EXPECT_EQ(storage.pairing().size(), 2u) << pairing;
    }
    // A device the pairing does not know is stored without a seed (the module then rejects the
    // record as corrupted), and the host says so.
    ASSERT_FALSE(storage.Handle("spatial_record",
                                R"({"name":"y","devices":[{"mac":"aa:01"},{"mac":"bb:99"}]})"));
    // A device without a position is accepted and written with zeros, unlike one without a MAC.
    EXPECT_EQ(
        storage.storedRecord(),
        R"({"name":"y","devices":[{"mac":"aa:01","tracker_seed":"46-5544317c378c14b1c2b5c11e5a08b14e","position":{"x":0.0,"y":0.0,"z":0.0}},{"mac":"bb:99","position":{"x":0.0,"y":0.0,"z":0.0}}]})");
    EXPECT_THAT(transcript.texts(Transcript::Kind::Storage).back(),
                HasSubstr("stored without a tracker seed (not paired): bb:99"));
    EXPECT_FALSE(storage.Handle("show_trackers", ""));

    // Positions keep the module's single-precision values to the last bit (this one reads as a
    // double halfway between two floats).
    storage.Handle("spatial_record",
                   R"({"name":"z","devices":[{"mac":"aa:01","position":{"x":7.038531e-26}}]})");
    // The comma in the expected text ends the number, so a longer form with extra digits would not
    // match.
    EXPECT_THAT(*storage.storedRecord(), HasSubstr(R"("x":7.038531e-26,)"));
}

TEST_F(HostStorageTest, AFolderThatCannotBeUsedIsAnError) {
    fs::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // Open looks at it.
    std::ofstream(folder / "file") << "x";
    HostStorage storage(transcript);
    std::string error;
    EXPECT_FALSE(storage.Open(folder / "file", error));
    EXPECT_THAT(error, HasSubstr("cannot be used"));
    // A bad pairing in a request is ignored, but a bad pairing file makes Open fail, with the
    // file's name in the message.
    std::ofstream(folder / HostStorage::PairingFileName) << "not json";
    EXPECT_FALSE(storage.Open(folder, error));
    EXPECT_THAT(error, HasSubstr(HostStorage::PairingFileName));
}

TEST_F(HostStorageTest, SeedsOnlyWhatIsNotStoredYet) {
    HostStorage storage(transcript);
    std::string error;
    ASSERT_TRUE(storage.Open(folder, error));
    ASSERT_TRUE(storage.Seed(std::string(kStored), std::string(kPairing), error)) << error;
    EXPECT_EQ(readFile(folder / HostStorage::RecordFileName), kStored);
    // Both places are already filled, so the call succeeds and changes nothing.
    ASSERT_TRUE(storage.Seed(std::string("{\"name\":\"other\"}"), std::string("{}"), error));
    EXPECT_EQ(storage.storedRecord(), kStored);
    EXPECT_EQ(storage.pairing().size(), 2u);
    HostStorage empty(transcript);
    ASSERT_TRUE(empty.Open({}, error));
    // With nothing stored the offered text is read, and broken JSON is an error. The nullopt
    // offers no pairing.
    EXPECT_FALSE(empty.Seed(std::string("{"), std::nullopt, error));
    EXPECT_THAT(error, HasSubstr("initial record"));
}

// A bridge stand-in: records what reaches "onSpatialRecordUpdate".
class RecordingBridge : public Halvorn::engine::Component {
  public:
    std::vector<std::string> received;
    void Awake() override {
        // The callback holds a bare this, so it must not be called after the component is gone.
        RegisterEntryPoint("onSpatialRecordUpdate",
                           [this](const std::string& s) { received.push_back(s); });
    }
};

TEST_F(HostStorageTest, TheScriptedHostAnswersFromItsStorageThroughTheBridge) {
    // This state outlives a single test, so it is reset at both ends to keep tests independent of
    // their order.
    Halvorn::VazizuvIR::AppManager::ResetSharedState();
    ScriptedHost host(player, transcript);
    // Set for the same request that the storage handles, to show that the storage takes precedence
    // once enabled.
    host.Answer("spatial_record", "onSpatialRecordUpdate", "fixed answer");
    std::string error;
    ASSERT_TRUE(host.EnableStorage(folder, error)) << error;
    std::vector<std::string> seen;
    host.AddRequestObserver(
        [&](std::string_view name, std::string_view) { seen.emplace_back(name); });
    // Replies are addressed by object name and entry point, so the object needs exactly this name.
    auto* bridge =
        Halvorn::engine::GameObject::Create("NativeComManager")->AddComponent<RecordingBridge>();
    auto request = [](std::string_view name, std::string_view payload) {
        return Halvorn::engine::HostInterop::CallStaticVoid("com.qz.ar.ArPlexaBridge", "receive",
                                                            name, payload);
    };
    EXPECT_TRUE(request("tracker_mac_pair", kPairing).ok);
    EXPECT_TRUE(request("spatial_record", kUpload).ok);
    EXPECT_TRUE(request("spatial_record", "").ok);
    player.Step();
    // Two replies from three requests: the echo of the upload and the answer to the empty payload.
    // The pairing gives none.
    EXPECT_THAT(bridge->received, ElementsAre(kStored, kStored));
    EXPECT_TRUE(request("delete_spatial_record", "").ok);
    EXPECT_TRUE(request("spatial_record", "").ok);
    player.Step();
    // Must stop the test on failure, because the next check reads index 2.
    ASSERT_EQ(bridge->received.size(), 3u);
    EXPECT_EQ(bridge->received[2], "") << "no record: the empty answer, not the fixed one";
    // Observers also see the requests that the storage handles, including those without a reply.
    EXPECT_THAT(seen, ElementsAre("tracker_mac_pair", "spatial_record", "spatial_record",
                                  "delete_spatial_record", "spatial_record"));
    Halvorn::VazizuvIR::AppManager::ResetSharedState();
}

}  // namespace
