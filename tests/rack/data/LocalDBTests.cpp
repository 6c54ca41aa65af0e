// LocalDB in the rack scene: the device-list request, every device list into the index, the poll
// routine, the look-ups and search, and the refresh of device panels.
#include <gtest/gtest.h>

#include "common/NativeComManagerBase.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/AssetPath.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/data/LocalDB.hpp"
#include "rack/data/SupportedDeviceManager.hpp"
#include "rack/data/SupportedDevices.hpp"
#include "rack/spatial/DataProcessorManager.hpp"
#include "rack/spatial/SpatialRecord_WithSeed.hpp"
#include "tests/rack/app/RackSceneFixture.hpp"
#include "tests/rack/data/HandMadeRecords.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using Halvorn::VazizuvIR::DeviceData;
using Halvorn::VazizuvIR::DeviceList;
using Halvorn::VazizuvIR::HandMadeRecords;
using Halvorn::VazizuvIR::JSONSerializer;
using Halvorn::VazizuvIR::LocalDB;
using Halvorn::VazizuvIR::SpatialRecord_WithSeed;
using Halvorn::VazizuvIR::SpatialRecordItem_WithSeed;
using Halvorn::VazizuvIR::SupportedDeviceManager;
using Halvorn::VazizuvIR::SupportedDevices;
using halvorn_test::RackSceneTest;
using Strings = std::vector<std::string>;

// Three devices, the second without a MAC; the first and third have ports.
const std::string ThreeDevices = R"([
  {"_id":"d1","mac":"aa:00:00:00:00:01","name":"Gateway","model":"FXGP",
   "port_table":[{"port_idx":1,"client":{"name":"Office NAS","mac":"c1"}},
                 {"port_idx":2,"isp":{"name":"Fibrenet"}}]},
  {"_id":"d2","name":"No MAC","model":"FXS24"},
  {"_id":"d3","mac":"aa:00:00:00:00:03","name":"Core Switch","model":"FXS48PR",
   "port_table":[{"port_idx":5,"device":{"name":"Lobby AP","mac":"e5"}}]}
])";

Strings macsOf(const DeviceList& devices) {
    Strings out;
    for (const auto& d : devices) out.emplace_back(d->mac.value_or("<none>"));
    return out;
}

struct LocalDBTest : RackSceneTest {
    // The instance is looked up on each call because a scene reload replaces the component; a
    // pointer kept across a reload would be stale.
    LocalDB& db() {
        LocalDB* instance = LocalDB::Instance();
        EXPECT_NE(instance, nullptr);
        return *instance;
    }
    // Counts by call name, so other calls to the host do not disturb the number.
    int deviceListRequests() const {
        return static_cast<int>(
            std::count_if(host.calls.begin(), host.calls.end(),
                          [](const auto& c) { return c.name == "device_list"; }));
    }
};

TEST_F(LocalDBTest, EnteringFetchingDeviceListAsksOnceWithTheSupportedModels) {
    Halvorn::engine::LogCapture cap;
    load();
    player.Step();
    // After one step nothing has been asked and the model table is not mounted. The second step
    // enters FetchingDeviceList and brings both.
    EXPECT_TRUE(host.calls.empty());
    ASSERT_NE(SupportedDeviceManager::Instance(), nullptr);
    EXPECT_FALSE(SupportedDeviceManager::Instance()->deviceTableMounted);

    player.Step();
    ASSERT_EQ(AppManager::CurrentAppState(), AppState::FetchingDeviceList);
    ASSERT_EQ(host.calls.size(), 1u);
    const auto& call = host.calls[0];
    EXPECT_EQ(call.className, "com.qz.ar.ArPlexaBridge");
    EXPECT_EQ(call.methodName, "receive");
    EXPECT_EQ(call.name, "device_list");
    EXPECT_TRUE(SupportedDeviceManager::Instance()->deviceTableMounted);
    // The request must carry the very string that mounting the table prepared, so the filter has a
    // single source.
    EXPECT_EQ(call.payload, SupportedDeviceManager::Instance()->deviceFilterJson);

    // The payload: compact JSON, one string per model of the asset, each model once.
    EXPECT_EQ(call.payload.find_first_of(" \n\t\r"), std::string::npos);
    std::optional<std::vector<std::string>> models;
    ASSERT_TRUE(JSONSerializer::Deserialize(call.payload, models));
    const auto asset = SupportedDevices::LoadFile(
        Halvorn::engine::AssetPath::Resolve(SupportedDevices::AssetFileName));
    ASSERT_NE(asset, nullptr);
    std::set<std::string> expected;
    for (const auto* entry : asset->AllSupportedDevices()) expected.insert(entry->modelBaseID);
    // Size and set are needed together: the set alone would hide a model sent twice, and the size
    // alone would accept a wrong model.
    ASSERT_EQ(models->size(), SupportedDevices::EntryCount);
    EXPECT_EQ(std::set<std::string>(models->begin(), models->end()), expected);

    // Logged after the state change that caused it.
    const Strings texts = cap.texts();
    const auto switched =
        std::find(texts.begin(), texts.end(), "Switched AppState from None to: FetchingDeviceList");
    const auto fetch = std::find(texts.begin(), texts.end(), "---- Fetch for device list ----");
    ASSERT_NE(fetch, texts.end());
    // Were the state change never logged, switched would be the end iterator and this comparison
    // would fail too.
    EXPECT_LT(switched, fetch);

    // LocalDB no longer listens: later states, Experience included, ask for nothing.
    send("onSDNDataUpdate", "[]");
    player.Step();
    AppManager::SetCurrentAppState(AppState::FetchingDeviceList);
    AppManager::SetCurrentAppState(AppState::Experience);
    // 160 steps of 0.25 s make 40 s. A poll routine started by one of these states would have
    // asked at 15, 25 and 35 s, so a count of 1 also shows that no state change starts polling.
    player.StepFrames(40 * 4, 0.25f);
    EXPECT_EQ(deviceListRequests(), 1);
    EXPECT_EQ(cap.count("---- Fetch for device list ----"), 1u);
}

TEST_F(LocalDBTest, EveryDeviceListReplacesTheIndexAndOnlyTheFirstPassesTheAppLatch) {
    loadAndStart();
    Halvorn::engine::LogCapture cap;
    send("onSDNDataUpdate", ThreeDevices);
    // d2 has no MAC, which is the key of the index, so it is dropped and the logged length is 2,
    // not 3.
    EXPECT_EQ(macsOf(db().DetectedDevices()), (Strings{"aa:00:00:00:00:01", "aa:00:00:00:00:03"}));
    EXPECT_TRUE(cap.contains("---- Detected device length: 2 ----"));
    EXPECT_EQ(cap.count(ThreeDevices), 1u);  // the app manager's latch
    EXPECT_TRUE(AppManager::Instance()->receivedInitialDeviceData());
    player.Step();
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_CountFeaturePoints);

    const std::string one = R"([{"_id":"d9","mac":"aa:00:00:00:00:09"}])";
    send("onSDNDataUpdate", one);
    // The new list replaces the old one entirely; neither of the two earlier devices is merged in.
    EXPECT_EQ(macsOf(db().DetectedDevices()), Strings{"aa:00:00:00:00:09"});
    EXPECT_TRUE(cap.contains("---- Detected device length: 1 ----"));
    EXPECT_FALSE(cap.contains(one));  // later lists reach LocalDB only

    // An empty list is a list: no devices.
    send("onSDNDataUpdate", "[]");
    // The index exists but is empty. This differs from an unreadable list, after which
    // detectedDevices itself is unset, although DetectedDevices() looks the same in both cases.
    EXPECT_TRUE(AppManager::DataProcessorManager().deviceDataProcessor.detectedDevices);
    EXPECT_TRUE(db().DetectedDevices().empty());
}

// A list that cannot be read leaves no index (not the previous one) and the count shows 0; the
// next readable list fills the index again.
TEST_F(LocalDBTest, AnUnreadableDeviceListLeavesNoIndex) {
    loadAndStart();
    send("onSDNDataUpdate", ThreeDevices);
    // In turn: no text, no JSON, a truncated array, an object where an array is expected, a JSON
    // null, and a field of the wrong type. The last one shows that a single bad field refuses the
    // whole list.
    for (const std::string bad :
         {"", "not json", "[{\"mac\":\"aa\"", "{\"mac\":\"aa\"}", "null", "[{\"mac\":42}]"}) {
        SCOPED_TRACE(bad);
        // Refilling before each bad text makes sure the loss of the index comes from that text and
        // not from the previous round.
        send("onSDNDataUpdate", ThreeDevices);
        ASSERT_EQ(db().DetectedDevices().size(), 2u);
        Halvorn::engine::LogCapture cap;
        send("onSDNDataUpdate", bad);
        EXPECT_FALSE(AppManager::DataProcessorManager().deviceDataProcessor.detectedDevices);
        // The accessor hides the unset index behind an empty list, so callers need no separate
        // check.
        EXPECT_TRUE(db().DetectedDevices().empty());
        EXPECT_EQ(db().pickDeviceByMac("aa:00:00:00:00:01"), nullptr);
        // The reader warns once about text that is not a device list; empty text and null
        // are quietly no list.
        const bool quiet = bad.empty() || bad == "null";
        EXPECT_EQ(cap.count(Halvorn::engine::LogLevel::Warning), quiet ? 0u : 1u);
        EXPECT_EQ(cap.count(Halvorn::engine::LogLevel::Error), 0u);
        EXPECT_TRUE(cap.contains("---- Detected device length: 0 ----"));
    }
}

// A device object with a key written twice no longer empties the index: every device stays.
TEST_F(LocalDBTest, ADeviceWithARepeatedKeyKeepsTheWholeIndex) {
    loadAndStart();
    std::string list = ThreeDevices;
    const std::string core = R"("name":"Core Switch")";
    // Puts three keys where one stood. "NAME" differs in letter case and so is not a repeat of
    // "name"; only the second "name" triggers the warning, and its value wins.
    list.replace(list.find(core), core.size(),
                 R"("name":"Old name","NAME":"x","name":"Core Switch")");
    Halvorn::engine::LogCapture cap;
    send("onSDNDataUpdate", list);
    EXPECT_EQ(macsOf(db().DetectedDevices()), (Strings{"aa:00:00:00:00:01", "aa:00:00:00:00:03"}));
    const auto switch48 = db().pickDeviceByMac("aa:00:00:00:00:03");
    ASSERT_NE(switch48, nullptr);
    EXPECT_EQ(switch48->name, "Core Switch");
    // The path counts positions in the incoming array from zero, so the third device is $[2]. It
    // is only second in the index, because the device without a MAC is dropped from there.
    EXPECT_EQ(cap.texts(Halvorn::engine::LogLevel::Warning),
              Strings{"JSON duplicate key at $[2]: key \"name\" occurs more than once; the last "
                      "one is read"});
}

TEST_F(LocalDBTest, PollRoutineAsksAfterFifteenSecondsThenEveryTen) {
    loadAndStart();
    // Starting the scene has already asked for the list once; clearing leaves only the routine's
    // own requests to count.
    host.calls.clear();
    const double start = Halvorn::engine::Time::time();
    db().pollDeviceListPeriodically();
    db().pollDeviceListPeriodically();  // already polling: no second routine

    // Requests fall due at 15, 25, 35, 45 and 55 s. Most checkpoints sit half a second either side
    // of a due time, which leaves room for the 0.25 s steps, and by 55.5 s all five have gone out.
    // A second routine would double the counts.
    const std::vector<std::pair<double, int>> expected = {
        {14.5, 0}, {15.5, 1}, {24.5, 1}, {25.5, 2}, {34.5, 2}, {35.5, 3}, {55.5, 5}};
    for (const auto& [at, requests] : expected) {
        while (Halvorn::engine::Time::time() - start < at) player.Step(0.25f);
        EXPECT_EQ(deviceListRequests(), requests) << "after " << at << " s";
    }
    for (const auto& c : host.calls) {
        EXPECT_EQ(c.name, "device_list");
        EXPECT_EQ(c.payload, SupportedDeviceManager::Instance()->deviceFilterJson);
    }

    // The routine ends with its component.
    Halvorn::engine::Object::DestroyImmediate(&db().gameObject());
    EXPECT_EQ(LocalDB::Instance(), nullptr);
    // Another 30 s would hold about three more requests if the routine outlived its component; the
    // total has to stay at 5.
    player.StepFrames(30 * 4, 0.25f);
    EXPECT_EQ(deviceListRequests(), 5);
}

TEST_F(LocalDBTest, LookUpsByMacAndSeedForwardToTheSharedIndex) {
    loadAndStart();
    send("onSDNDataUpdate", ThreeDevices);

    ASSERT_NE(db().pickDeviceByMac("aa:00:00:00:00:03"), nullptr);
    EXPECT_EQ(db().pickDeviceByMac("aa:00:00:00:00:03")->name, "Core Switch");
    // MACs are compared exactly, so another letter case finds nothing. A lookup without a MAC
    // returns null as well.
    EXPECT_EQ(db().pickDeviceByMac("AA:00:00:00:00:03"), nullptr);
    EXPECT_EQ(db().pickDeviceByMac(std::nullopt), nullptr);

    {
        // No pairing exists yet. Looking up a device by seed then warns and returns null, and
        // looking up the MAC gives no value.
        Halvorn::engine::LogCapture cap;
        EXPECT_EQ(db().pickDeviceBySeed("tr-00"), nullptr);
        EXPECT_TRUE(cap.contains(Halvorn::engine::LogLevel::Warning,
                                 "trackerMacPair null. please launch prepareMacTrackerPair first"));
        EXPECT_EQ(db().findMacBySeed("tr-00"), std::nullopt);
    }

    // Fixing the engine's random state keeps the run repeatable. The checks below hold whichever
    // device receives which seed.
    Halvorn::engine::Random::InitState(7);
    const auto pairing = db().prepareMacTrackerPair(db().DetectedDevices());
    ASSERT_TRUE(pairing);
    const auto& table = AppManager::DataProcessorManager().deviceDataProcessor.trackerMacPair;
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 2u);
    std::set<std::string> seeds;
    for (const auto& [seed, mac] : *table) {
        seeds.insert(seed);
        // Both lookups must agree with the table: seed to MAC directly, and seed to device by way
        // of that MAC.
        EXPECT_EQ(db().findMacBySeed(seed), mac);
        ASSERT_NE(db().pickDeviceBySeed(seed), nullptr);
        EXPECT_EQ(db().pickDeviceBySeed(seed)->mac, mac);
    }
    // Two devices take the first two seeds, numbered from zero with two digits. A pairing
    // therefore has as many entries as the index has devices.
    EXPECT_EQ(seeds, (std::set<std::string>{"tr-00", "tr-01"}));
    EXPECT_EQ(db().findMacBySeed(""), std::nullopt);
    EXPECT_EQ(db().pickDeviceBySeed("TR-00"), nullptr);

    // The pairing decides which scanned trackers get a panel while a rack is set up.
    const auto& manager = AppManager::DataProcessorManager();
    EXPECT_TRUE(manager.validateSeed(std::string("tr-01"), true));
    Halvorn::engine::LogCapture cap;
    // Only tr-00 and tr-01 were paired, so tr-02 is refused with a warning.
    EXPECT_FALSE(manager.validateSeed(std::string("tr-02"), true));
    EXPECT_TRUE(cap.contains(Halvorn::engine::LogLevel::Warning,
                             "Target device mac not found in trackerMacPairs; will not generate "
                             "UI for the tracker."));
}

TEST_F(LocalDBTest, SearchRunsOverTheDevicesOfTheLoadedRackOnly) {
    loadAndStart();
    send("onSDNDataUpdate", ThreeDevices);
    // The index holds two devices at this point, but the search covers the rack's layout, and
    // without a loaded record that layout is empty.
    EXPECT_TRUE(db().getSearchResult("").empty());  // no loaded rack

    auto record = std::make_shared<SpatialRecord_WithSeed>(std::string("rack"));
    // The order is the reverse of the device list, and the middle MAC is in no list. The results
    // can therefore show that order comes from the record and that unknown MACs are skipped.
    record->devices = {
        std::make_shared<SpatialRecordItem_WithSeed>(
            std::string("aa:00:00:00:00:03"), std::string("tr-00"), Halvorn::engine::Vector3{}),
        std::make_shared<SpatialRecordItem_WithSeed>(
            std::string("aa:00:00:00:00:77"), std::string("tr-01"), Halvorn::engine::Vector3{}),
        std::make_shared<SpatialRecordItem_WithSeed>(
            std::string("aa:00:00:00:00:01"), std::string("tr-02"), Halvorn::engine::Vector3{})};
    AppManager::DataProcessorManager().spatialRecordProcessor.loadedRecord = record;

    const auto all = db().getSearchResult("");
    ASSERT_EQ(all.size(), 2u);  // in the record's order; the unknown item adds nothing
    EXPECT_EQ(all[0].name, "Core Switch");
    EXPECT_EQ(all[1].name, "Gateway");
    // An empty filter keeps every port of a device, so both of the gateway's ports are present.
    EXPECT_EQ(all[1].ports.size(), 2u);

    // Blanks around the filter and its letter case are ignored. It matches the client "Office NAS"
    // on port 1, and the result keeps only that port; port 2, with its provider, is filtered out.
    const auto nas = db().getSearchResult("  office nas ");
    ASSERT_EQ(nas.size(), 1u);
    EXPECT_EQ(nas[0].mac, "aa:00:00:00:00:01");
    ASSERT_EQ(nas[0].ports.size(), 1u);
    EXPECT_EQ(nas[0].ports[0]->port_idx, 1);
    EXPECT_TRUE(db().getSearchResult("printer").empty());
}

// The rack devices manager's panels, as the refresh sees them: each panel gets the first device
// with its UUID; panels without a match, or without a UUID, are left alone.
TEST(LocalDBPanels, EachPanelGetsTheFirstDeviceWithItsUuid) {
    HandMadeRecords records;
    // Builds a record whose texts come from records, so records has to live as long as the devices
    // it hands out.
    auto device = [&records](std::optional<std::string> id, std::string name) {
        DeviceData& d = records.New<DeviceData>();
        d._id = records.Text(id);
        d.name = records.Text(name);
        return records.Share(d);
    };
    // Holds the awkward entries: a null device, a second device with the id d2, and a device
    // without an id.
    const DeviceList devices = {device("d1", "one"), nullptr, device("d2", "two"),
                                device("d2", "two again"), device(std::nullopt, "no id")};

    std::vector<std::string> updates;
    auto panel = [&](std::optional<std::string> uuid, std::string label) {
        // The callback keeps its own copy of the label but writes to the shared updates list,
        // which records both the match and the order of the calls.
        return LocalDB::DevicePanelEntry{
            std::move(uuid), [&updates, label](const std::shared_ptr<const DeviceData>& d) {
                updates.push_back(label + "<-" + std::string(d->name.value_or("")));
            }};
    };
    // The last entry has a matching UUID but an empty callback; it must be passed over, since
    // calling an empty std::function throws.
    LocalDB::refreshDevicePanels({panel("d2", "A"),
                                  panel("d9", "B"),
                                  panel("d1", "C"),
                                  panel(std::nullopt, "D"),
                                  panel("d2", "E"),
                                  {"d1", nullptr}},
                                 devices);
    // Updates follow the order of the panels, not of the devices. A and E share the UUID d2 and
    // both get "two", the first match. D has no UUID and must not pair up with the device that has
    // no id.
    EXPECT_EQ(updates, (Strings{"A<-two", "C<-one", "E<-two"}));

    updates.clear();
    LocalDB::refreshDevicePanels({panel("d1", "A")}, {});
    EXPECT_TRUE(updates.empty());
}

// Without panels, HUD, app manager, bridge or model table LocalDB still indexes lists and only
// logs what it cannot do.
TEST(LocalDBAlone, WorksWithoutTheRestOfTheScene) {
    Halvorn::engine::Player player;
    // The app manager's state is static and survives from test to test. It is reset here so that
    // nothing leaks in, and again at the end so that nothing leaks out.
    Halvorn::VazizuvIR::AppManager::ResetSharedState();
    Halvorn::engine::LogCapture cap;
    auto* db = Halvorn::engine::GameObject::Create("db")->AddComponent<LocalDB>();
    player.Step();
    EXPECT_TRUE(cap.contains(Halvorn::engine::LogLevel::Error,
                             "LocalDB found no host bridge in the scene"));

    // With no bridge to deliver messages, the list is handed over directly. Indexing needs none of
    // the absent objects.
    db->reloadDB(ThreeDevices);
    EXPECT_EQ(db->DetectedDevices().size(), 2u);
    EXPECT_TRUE(cap.contains("---- Detected device length: 2 ----"));
    // Without a bridge the request ends in an error line.
    db->requestDeviceList();
    EXPECT_TRUE(cap.contains(Halvorn::engine::LogLevel::Error,
                             "LocalDB found no host bridge: the device list is not asked for"));
    Halvorn::VazizuvIR::AppManager::ResetSharedState();
}

// A reload of the scene keeps the index; the new scene asks again on its own FetchingDeviceList.
TEST_F(LocalDBTest, TheIndexOutlivesASceneReload) {
    loadAndStart();
    send("onSDNDataUpdate", ThreeDevices);
    player.Step();
    host.calls.clear();
    // A Ref tests false once its object is destroyed, which a raw pointer could not show.
    Halvorn::engine::Ref<LocalDB> before = LocalDB::Instance();

    player.PostMessage(std::string(RackScene::BridgeObjectName), "setPlexaPlayerIO", "reset_ar");
    player.Step();
    EXPECT_FALSE(before);
    // The index is kept by the shared data processor and not by the component, so the new LocalDB
    // finds both devices before any list arrives.
    EXPECT_EQ(db().DetectedDevices().size(), 2u);

    // The new scene needs these steps to reach FetchingDeviceList, where its LocalDB sends its own
    // request.
    player.StepFrames(2);
    EXPECT_EQ(deviceListRequests(), 1);
    Halvorn::engine::LogCapture cap;
    send("onSDNDataUpdate", "[]");
    // A second line here would mean that the destroyed LocalDB was still subscribed to device
    // lists.
    EXPECT_EQ(cap.count("---- Detected device length: 0 ----"), 1u);  // one LocalDB listens
}

}  // namespace
