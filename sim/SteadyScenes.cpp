/*
 * Builds the two visits that frame measurements start from and steps a simulation until it has
 * settled. The stored rack is put together as JSON text: one text holds the world and the camera
 * path and goes through the scenario parser, three more become the host's device list, record and
 * pairing. All four get a device's address from macOf, and record and pairing share storedSeedOf,
 * so an index must give the same string in each. A scenario is filled first, a Simulation made
 * from it, and that is passed to RunToExperience.
 */
#include "sim/SteadyScenes.hpp"

#include <fmt/format.h>

#include <filesystem>

#include "ap/AppManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/AssetPath.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/data/TrackerSeeds.hpp"
#include "sim/Simulation.hpp"

namespace Halvorn::Sim {

namespace {

using VazizuvIR::TrackerSeeds;

// The unit of device 0. Device d sits at 41 - d, so a full rack of 40 devices ends at unit 2.
constexpr int kTopUnit = 41;
constexpr float kUnitHeight = 0.04445f;

// The last two bytes both come from the index, so different devices get different addresses:
// device 10 ends in 0a:1a.
std::string macOf(int device) {
    return fmt::format("f4:92:bf:30:{:02x}:{:02x}", device, 0x10 + device);
}

// The seed the host stores for a device: a pool entry for the first 20, then seeds of their own.
std::string storedSeedOf(int device) {
    if (device < static_cast<int>(TrackerSeeds::SeedPool.size()))
        return std::string(TrackerSeeds::SeedPool[static_cast<size_t>(device)]);
    return fmt::format("{}-steady", device);
}

// The host's device list as a JSON array. Even devices have 48 ports and odd ones 24, so a rack of
// two or more mixes both models.
std::string deviceList(int devices) {
    const char* clients[] = {"Laptop", "Desktop", "Printer", "Phone", "Camera", "Display"};
    std::string out = "[";
    for (int d = 0; d < devices; ++d) {
        const bool big = d % 2 == 0;
        const int ports = big ? 48 : 24;
        if (d) out += ',';
        out += fmt::format(
            R"({{"_id":"5f0c3000000000000000{0:04x}","mac":"{1}","model":"{2}","name":"Switch {0}",)"
            R"("img":"https://img.ferrox.example/devices/{2}.png","ip":"10.30.0.{3}","active":true,)"
            R"("port_table":[)",
            d, macOf(d), big ? "FXS48PR" : "FXS24P", d + 1);
        bool first = true;
        // Odd ports only, which gives 24 clients on the large model and 12 on the small one. JSON
        // allows no trailing comma, so the separator goes before each entry but the first.
        for (int p = 1; p <= ports; p += 2) {
            if (!first) out += ',';
            first = false;
            // p is odd here, so even devices draw from Desktop, Phone and Display, odd ones from
            // Laptop, Printer and Camera.
            const char* kind = clients[(d + p) % 6];
            out += fmt::format(
                R"({{"port_idx":{0},"client":{{"_id":"c{1:04x}{0:02x}","mac":"3c:22:fb:{1:02x}:{0:02x}:01",)"
                R"("model":"{2}","name":"{2} {1}-{0}","img":"https://img.ferrox.example/clients/{2}.png",)"
                R"("active":{3}}}}})",
                p, d, kind, p % 3 ? "true" : "false");
        }
        out += "]}";
    }
    return out + "]";
}

// Positions are metres relative to device 0 and run downwards, one unit each: device 2 gets y =
// -0.0889.
std::string storedRecord(int devices) {
    std::string out = R"({"name":"AR_SR_202403050708341234","devices":[)";
    for (int d = 0; d < devices; ++d) {
        if (d) out += ',';
        out += fmt::format(
            R"({{"mac":"{0}","tracker_seed":"{1}","position":{{"x":0.0,"y":{2},"z":0.0}}}})",
            macOf(d), storedSeedOf(d), -static_cast<float>(d) * kUnitHeight);
    }
    return out + "]}";
}

// Maps seed to address, the reverse of the lookup in storedRecord. Devices past the end of the
// pool are left out, so a rack of 40 has as many pairs as the pool has seeds.
std::string storedPairing(int devices) {
    std::string out = "{";
    const int paired = std::min(devices, static_cast<int>(TrackerSeeds::SeedPool.size()));
    for (int d = 0; d < paired; ++d) {
        if (d) out += ',';
        out += fmt::format(R"("{0}":"{1}")", storedSeedOf(d), macOf(d));
    }
    return out + "}";
}

}  // namespace

bool SteadyScenes::StoredRack(int devices, Scenario& out, std::string& error) {
    if (devices < 1 || devices > MaxRackDevices) {
        error = fmt::format("a stored rack holds 1 to {} devices, not {}", MaxRackDevices, devices);
        return false;
    }
    // The world's own view of the rack. Its addresses must match those of the host's texts below,
    // or the stored devices would not be the ones standing in the rack.
    std::string rack;
    for (int d = 0; d < devices; ++d)
        rack += fmt::format(R"({0}{{"mac":"{1}","label":"Switch {2}","unit":{3}}})", d ? "," : "",
                            macOf(d), d, kTopUnit - d);
    // Scan the top device from close by, then stand back with the whole rack in the picture.
    const std::string text = fmt::format(
        R"({{"name":"stored_rack_{0}","scene":"VazizuvIRScene","seed":7,"duration":60,)"
        R"("camera":{{"field_of_view":60,"fps":30}},"tracking":{{"initializing_seconds":1.0}},)"
        R"("image_tracking":{{"max_angle_degrees":80,"min_screen_fraction":0.004}},)"
        R"("world":{{"room":{{"size":[4.0,2.8,6.0],"center":[0.0,0.5]}},)"
        R"("rack":{{"position":[0.0,0.0,2.2],"units":42,"devices":[{1}]}}}},)"
        R"("path":[)"
        R"({{"t":0.0,"position":[0.4,1.6,-1.0],"look_at":[0.0,1.4,2.2]}},)"
        R"({{"t":3.0,"position":[0.0,1.5,1.0],"look_at":[0.0,1.4,2.2]}},)"
        R"({{"t":5.0,"aim_device":"{2}","distance":0.32}},)"
        R"({{"t":9.0,"aim_device":"{2}","distance":0.3}},)"
        R"({{"t":11.0,"position":[0.0,1.05,-0.3],"look_at":[0.0,1.05,2.2]}}]}})",
        devices, rack, macOf(0));
    // The host's answers are set only once parsing has succeeded. After a failure `error` comes
    // from the parser.
    if (!Scenario::Parse(text, engine::AssetPath::Get(), "stored_rack", out, error)) return false;
    out.host.deviceList = deviceList(devices);
    out.host.initialRecord = storedRecord(devices);
    out.host.initialPairing = storedPairing(devices);
    return true;
}

bool SteadyScenes::AccessPointVisit(Scenario& out, std::string& error) {
    const std::filesystem::path file =
        std::filesystem::path(engine::AssetPath::Get()) / "scenarios" / "ap_visit.json";
    if (!Scenario::LoadFile(file, out, error)) return false;
    out.taps.clear();
    return true;
}

// The limit covers the wait for Experience only; the walk to the last key and the settling come on
// top of it.
bool SteadyScenes::RunToExperience(Simulation& sim, double maxSeconds, std::string& error) {
    const bool rack = sim.scenario().scene != "APRFARScene";
    const auto inExperience = [rack] {
        if (rack)
            return VazizuvIR::AppManager::CurrentAppState() ==
                   VazizuvIR::AppManager::AppState::Experience;
        // The instance can be null, which counts as not there yet.
        AP_RF_AR::AppManager* ap = AP_RF_AR::AppManager::Instance();
        return ap && ap->CurrentAppState() == AP_RF_AR::AppManager::State::Experience;
    };
    const double end = engine::Time::time() + maxSeconds;
    while (!inExperience()) {
        if (engine::Time::time() >= end) {
            error =
                fmt::format("{} did not reach Experience in {} s", sim.scenario().name, maxSeconds);
            return false;
        }
        sim.Step();
    }
    // The camera's last move ends in the pose it holds.
    const double lastKey = sim.scenario().path.empty() ? 0.0 : sim.scenario().path.back().time;
    while (engine::Time::time() < lastKey + 0.5) sim.Step();
    sim.HoldStill();
    const double settled = engine::Time::time() + SettleSeconds;
    while (engine::Time::time() < settled) sim.player().Step(sim.scenario().frameSeconds);
    return true;
}

}  // namespace Halvorn::Sim
