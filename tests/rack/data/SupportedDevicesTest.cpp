/*
 * Checks the table of supported device models from the JSON asset to the port panels built from
 * it. The shipped asset is loaded and its models and port positions verified, then damaged copies
 * of its text show that one fault refuses the whole asset with a precise message.
 * SupportedDeviceManager mounts a loaded asset once, and only then can it look up models and offer
 * the filter string for device requests. The last test builds layout templates from the same
 * entries and instantiates one to compare port order and spacing.
 */
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "rack/data/ConfigedDevicePortSets.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/data/PortLayout.hpp"
#include "rack/data/SupportedDeviceManager.hpp"
#include "rack/data/SupportedDevices.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace Halvorn::VazizuvIR {
namespace {

using Halvorn::engine::LogCapture;
using Halvorn::engine::LogLevel;

// The environment variable lets the tests run against assets elsewhere; without it the source
// tree's folder is used.
std::string assetPath() {
    const char* dir = std::getenv("HALVORN_ASSETS");
    return std::string(dir ? dir : HALVORN_SOURCE_DIR "/assets") + "/" +
           std::string(SupportedDevices::AssetFileName);
}

std::string assetText() {
    std::ifstream in(assetPath());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Changes the first occurrence only. The expectation reports when the asset's wording has moved
// on, since otherwise a damaged copy would equal the good text and its case would fail for a
// confusing reason.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(SupportedDevices, TheAssetHoldsTwentySixDistinctModels) {
    LogCapture log;
    const auto asset = SupportedDevices::LoadFile(assetPath());
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(log.lines().empty());
    const auto all = asset->AllSupportedDevices();
    ASSERT_EQ(all.size(), 26u);
    std::set<std::string> ids;
    for (size_t i = 0; i < all.size(); ++i) {
        // The list has to follow the order of EntryNames, with both lookups returning the same
        // object.
        EXPECT_EQ(all[i], asset->FindEntry(SupportedDevices::EntryNames[i]));
        EXPECT_FALSE(all[i]->modelBaseID.empty());
        EXPECT_FALSE(all[i]->modelSKU.empty());
        EXPECT_GT(all[i]->PortCount(), 0);
        ids.insert(all[i]->modelBaseID);
        // Port numbers start at 1 and have no gaps, so port n is always at index n - 1.
        for (int p = 0; p < all[i]->PortCount(); ++p)
            EXPECT_EQ(all[i]->ports[static_cast<size_t>(p)].portNumber, p + 1);
    }
    EXPECT_EQ(ids.size(), 26u);

    // A 24-port switch: two rows of RJ45, odd ports on top, then the SFP cages.
    const auto* sw = asset->FindEntry("switch24Poe");
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->modelBaseID, "FXS24P");
    ASSERT_EQ(sw->PortCount(), 26);
    const auto& p = sw->ports;
    // Numbering runs down each column before moving right: port 1 is at row 0, column 0 and port 2
    // below it. Port 24 has index 23, and 23 / 2 gives column 11 with remainder 1, the lower row.
    // The next group continues at column 12.
    EXPECT_EQ(std::make_tuple(p[0].row, p[0].column), std::make_tuple(0, 0));
    EXPECT_EQ(std::make_tuple(p[1].row, p[1].column), std::make_tuple(1, 0));
    EXPECT_EQ(std::make_tuple(p[23].row, p[23].column), std::make_tuple(1, 11));
    EXPECT_EQ(p[24].type, SupportedDevices::PortType::SPF);
    EXPECT_EQ(std::make_tuple(p[24].row, p[24].column, p[24].group), std::make_tuple(0, 12, 1));
    for (const auto& slot : p) EXPECT_FALSE(slot.wan);

    // A gateway has its WAN port.
    const auto* gw = asset->FindEntry("gatewayPro");
    ASSERT_NE(gw, nullptr);
    int wans = 0;
    for (const auto& slot : gw->ports) wans += slot.wan;
    EXPECT_EQ(wans, 1);
    // wanPort is a port number counted from 1, hence the minus one for the index.
    EXPECT_TRUE(gw->ports[static_cast<size_t>(gw->wanPort - 1)].wan);
}

TEST(SupportedDevices, ABrokenAssetIsRefusedAsAWhole) {
    const std::string good = assetText();
    ASSERT_NE(SupportedDevices::Parse(good, *std::make_unique<std::string>()), nullptr);
    // Has to match the asset character for character, spaces included, because it is searched for
    // as plain text.
    const std::string firstEntry =
        R"("switchLite16": {"modelBaseID": "FXS16L", "modelSKU": "FXS-L16", )"
        R"("portGroups": [{"type": "RJ45", "count": 16, "rows": 2}]},)";
    struct Case {
        std::string json;
        const char* why;
    };
    // Each case makes one change to the good text. Giving the first model the code FXS24P puts the
    // blame on switch24Poe, since that entry is the one that repeats it. 17 rows for 16 ports
    // break count >= rows, and port 12 lies beyond the gateway's 11 ports.
    const Case cases[] = {
        {replaced(good, firstEntry, ""), "entry switchLite16 is missing"},
        {replaced(good, "\"FXS16L\"", "\"FXS24P\""),
         "entry switch24Poe repeats modelBaseID FXS24P"},
        {replaced(good, "\"FXS16L\"", "\"\""), "entry switchLite16 has no modelBaseID"},
        {replaced(good, "{\n", "{\n  \"switchLite99\": {},\n"), "unknown entry switchLite99"},
        {replaced(good, "\"switchLite24\"", "\"switchLite16\""),
         "JSON shape error at $: key \"switchLite16\" occurs more than once"},
        {replaced(good, "\"type\": \"RJ45\", \"count\": 16", "\"type\": \"RJ11\", \"count\": 16"),
         "entry switchLite16 group 0: unknown port type \"RJ11\""},
        {replaced(good, "\"count\": 16, \"rows\": 2", "\"count\": 16, \"rows\": 17"),
         "entry switchLite16 group 0: needs count >= rows >= 1 (count 16, rows 17)"},
        {replaced(good, "\"wanPort\": 9", "\"wanPort\": 12"),
         "entry gatewayPro: wanPort 12 is not one of its 11 ports"},
        {replaced(good, "\"count\": 16, \"rows\": 2", "\"count\": \"16\", \"rows\": 2"),
         "JSON shape error at $.switchLite16.portGroups[0].count: expected an integer, found a "
         "string"},
        {good.substr(0, good.size() / 2), "JSON syntax error at byte"},
        {"null", "the asset is null"},
        {"[]", "JSON shape error at $: expected an object, found an array"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(SupportedDevices::Parse(c.json, error), nullptr) << c.why;
        // Only the start of the message is compared, because a syntax error goes on with details,
        // such as the byte position, that depend on the asset's length.
        EXPECT_EQ(error.rfind(c.why, 0), 0u) << error;
    }
}

TEST(SupportedDevices, LoadingABrokenFileLogsOneError) {
    LogCapture log;
    EXPECT_EQ(SupportedDevices::LoadFile("/nonexistent/supported_devices.json"), nullptr);
    EXPECT_EQ(log.texts(LogLevel::Error),
              std::vector<std::string>{"SupportedDevices asset /nonexistent/supported_devices.json "
                                       "is broken: cannot open the file"});
}

// Gives each test a manager that has its asset but is not mounted yet, so the tests decide when
// mounting happens. The manager belongs to its game object; the fixture only borrows the pointer.
class DeviceTable : public ::testing::Test {
  protected:
    void SetUp() override {
        asset = SupportedDevices::LoadFile(assetPath());
        ASSERT_NE(asset, nullptr);
        manager = Halvorn::engine::GameObject::Create("SupportedDeviceManager")
                      ->AddComponent<SupportedDeviceManager>();
        manager->supportedDevices = asset;
    }
    Halvorn::engine::Player player;
    std::shared_ptr<SupportedDevices> asset;
    SupportedDeviceManager* manager = nullptr;
};

TEST_F(DeviceTable, MountsOnceAndListsEveryModelCompactly) {
    // Before mounting, the filter is an empty string and not "[]", and no model can be found.
    EXPECT_EQ(manager->deviceFilterJson, "");
    EXPECT_EQ(manager->pickPortConfig("FXS24P"), nullptr);  // not mounted yet

    manager->mountDeviceTable();
    ASSERT_TRUE(manager->deviceTableMounted);
    EXPECT_EQ(manager->portConfigsTable.size(), 26u);
    const std::string json = manager->deviceFilterJson;
    EXPECT_EQ(json.find_first_of(" \n\t"), std::string::npos);
    std::optional<std::vector<std::string>> models;
    ASSERT_TRUE(JSONSerializer::Deserialize(json, models));
    ASSERT_EQ(models->size(), 26u);
    std::set<std::string> listed(models->begin(), models->end());
    std::set<std::string> expected;
    for (const auto* e : asset->AllSupportedDevices()) expected.insert(e->modelBaseID);
    EXPECT_EQ(listed, expected);
    // The stored filter and the extracted list must agree in order as well, not just in content.
    EXPECT_EQ(manager->extractSupportedDeviceList(), *models);

    // A second mount changes nothing, even when the asset was swapped meanwhile.
    manager->supportedDevices = nullptr;
    LogCapture log;
    manager->mountDeviceTable();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(manager->deviceFilterJson, json);
    EXPECT_EQ(manager->portConfigsTable.size(), 26u);
}

TEST_F(DeviceTable, PicksByExactModelCode) {
    manager->mountDeviceTable();
    const auto* entry = manager->pickPortConfig("FXS24P");
    ASSERT_NE(entry, nullptr);
    // The lookup returns the asset's own entry, not a copy, so the asset has to outlive the
    // pointer.
    EXPECT_EQ(entry, asset->FindEntry("switch24Poe"));
    EXPECT_EQ(manager->pickPortConfig("fxs24p"), nullptr);
    EXPECT_EQ(manager->pickPortConfig("FXS24P "), nullptr);
    EXPECT_EQ(manager->pickPortConfig(""), nullptr);
    EXPECT_EQ(ConfigedDevicePortSets(*entry).modelName, "FXS-24-POE");
}

TEST_F(DeviceTable, TheSampleRackUsesSupportedModelsAndOneUnsupported) {
    manager->mountDeviceTable();
    // The sample list is expected in the same folder as the asset, so the path is cut at the last
    // slash.
    std::ifstream in(assetPath().substr(0, assetPath().rfind('/')) + "/device_list_sample.json");
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<DeviceList> list;
    LogCapture log;
    ASSERT_TRUE(JSONSerializer::parseDevices(text.str(), list));
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->size(), 7u);
    std::vector<std::string> unsupported;
    for (const auto& device : *list) {
        ASSERT_TRUE(device && device->IsInitiated());
        const auto* entry = manager->pickPortConfig(device->model.value_or(""));
        if (!entry) {
            unsupported.emplace_back(*device->model);
            continue;
        }
        // An absent port table counts as empty. Port numbers must lie between 1 and the model's
        // port count, or they would have no place in the layout.
        for (const auto& port : device->port_table.value_or(DeviceData::PortTable{}))
            EXPECT_TRUE(port->port_idx >= 1 && port->port_idx <= entry->PortCount())
                << *device->name << " port " << port->port_idx;
    }
    EXPECT_EQ(unsupported, std::vector<std::string>{"FXM5"});
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DeviceTable, WithoutAnAssetNothingIsSupported) {
    manager->supportedDevices = nullptr;
    LogCapture log;
    manager->mountDeviceTable();
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    // Mounting counts as done even without an asset. The filter is then a valid empty JSON array,
    // which tells this state apart from never having been mounted.
    EXPECT_TRUE(manager->deviceTableMounted);
    EXPECT_EQ(manager->deviceFilterJson, "[]");
    EXPECT_EQ(manager->pickPortConfig("FXS24P"), nullptr);
}

TEST_F(DeviceTable, PortLayoutTemplatesHoldOnePanelPerPortInPortOrder) {
    // Stand-ins for port panels: only their addresses are compared.
    std::vector<char> panels(64);
    std::vector<int> madeFor;
    // The callback is kept by the templates and runs when one is instantiated, so panels and
    // madeFor must still exist then.
    PortLayout::BuildTemplates(
        *asset, [&](Halvorn::engine::GameObject& object, const SupportedDevices::PortSlot& slot) {
            madeFor.push_back(slot.portNumber);
            // Each port is added to the layout only after its callback returns: while port 3 is
            // being made, the layout holds two.
            EXPECT_EQ(object.transform().parent()->GetComponent<PortLayout>()->ports.size(),
                      static_cast<size_t>(slot.portNumber - 1));
            // The address serves purely as a tag and is never dereferenced. Indexing by port
            // number gives each port a different one.
            return reinterpret_cast<PortUIManager*>(&panels[static_cast<size_t>(slot.portNumber)]);
        });
    const auto* gw = asset->FindEntry("gatewayPro");
    ASSERT_TRUE(gw->ModelPortLayoutTemplate().valid());
    Halvorn::engine::GameObject* root = Halvorn::engine::Instantiate(gw->ModelPortLayoutTemplate());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "FXG-PRO-RM Ports(Clone)");
    const auto* layout = root->GetComponent<PortLayout>();
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->Ports().size(), 11u);
    // Only the instantiated gateway has called the callback; had building the templates already
    // done so, the ports of all 26 models would be listed.
    EXPECT_EQ(madeFor, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(layout->GetPortAtIndex(i),
                  reinterpret_cast<PortUIManager*>(&panels[static_cast<size_t>(i + 1)]));
    }
    // An index outside the layout, on either side, gives null.
    EXPECT_EQ(layout->GetPortAtIndex(11), nullptr);
    EXPECT_EQ(layout->GetPortAtIndex(-1), nullptr);
    ASSERT_EQ(root->transform().childCount(), 11);
    EXPECT_EQ(root->transform().GetChild(0)->gameObject().name(), "Port 1");
    // Child 8 is port 9, the WAN port, and its object name says so.
    EXPECT_EQ(root->transform().GetChild(8)->gameObject().name(), "WAN Port 9");
    // Left to right in one row, the SFP cages after a gap.
    const float x8 = root->transform().GetChild(7)->localPosition().x;
    const float x9 = root->transform().GetChild(8)->localPosition().x;
    const float x10 = root->transform().GetChild(9)->localPosition().x;
    // Ports 8 and 9 are one column apart with no extra space. Port 10 begins the next group, so
    // GroupGap is added to the usual pitch.
    EXPECT_FLOAT_EQ(x9 - x8, PortLayout::ColumnPitch);
    EXPECT_FLOAT_EQ(x10 - x9, PortLayout::ColumnPitch + PortLayout::GroupGap);
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
