#pragma once
// A simulated visit, read from a JSON file: the virtual world (room planes, a rack of devices, an
// access point), the phone (screen, camera), how world tracking behaves, the camera's path over
// time, what the user does and when, and the host's data.
//
// Reading is strict: an unknown member, a value of the wrong type or out of range, a missing
// required member or a file that cannot be read fails with one line that names the scenario file
// and the JSON path of the offending value ("rack.json: $.world.rack.devices[2].unit: 43 is not
// a unit of a 42-unit rack"). Files named in the scenario are read while loading, relative to the
// scenario's folder.
//
// Units: metres, seconds of game time since the run started, degrees, screen pixels with the
// origin at the lower left. World axes: left-handed, +X right, +Y up (the floor is y = 0), +Z
// forward. The annotated format is in assets/scenarios/README.md.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color32.hpp"
#include "engine/NotTrackingReason.hpp"
#include "engine/Screen.hpp"
#include "engine/Vector2.hpp"
#include "engine/Vector3.hpp"

namespace Halvorn::Sim {

struct Scenario {
    struct Screen {
        int width = 1080;
        int height = 2340;
        engine::ScreenOrientation orientation = engine::ScreenOrientation::Portrait;
        // The model identifier the module sees (phone or tablet layouts are chosen by it).
        std::string deviceModel = "Pixel 7";
        std::string operatingSystem = "Android OS 13 / API-33";
    };

    struct Camera {
        float fieldOfView = 60.0f;  // vertical
        // The camera image; 0 x 0: 240 pixels on the screen's short side, the screen's aspect.
        int imageWidth = 0;
        int imageHeight = 0;
        float framesPerSecond = 30.0f;
        engine::Color32 background{24, 26, 30, 255};
    };

    struct Interruption {
        double from = 0.0;
        double to = 0.0;
        engine::NotTrackingReason reason = engine::NotTrackingReason::ExcessiveMotion;
    };

    struct Tracking {
        // From the start of each session (each scene load) to the first tracked frame.
        double initializingSeconds = 1.0;
        std::vector<Interruption> interruptions;
    };

    struct ImageTracking {
        // A pattern is recognised only when its normal is within this angle of the direction to
        // the camera,
        float maxAngleDegrees = 60.0f;
        // its projected width is at least this fraction of the screen's short side,
        float minScreenFraction = 0.04f;
        // and the whole pattern is inside the picture.
        // A pattern out of view stays Limited this long before it is removed; 0: never removed.
        double forgetSeconds = 0.0;
        // Standard deviations of the noise on every reported pose.
        float positionNoise = 0.0015f;
        float rotationNoiseDegrees = 0.4f;
    };

    struct FeaturePoints {
        // Points farther from the camera than this are not picked up.
        float maxDistance = 4.0f;
        // Points a plane needs before raycasts count it as detected.
        int planeDetectionPoints = 6;
        // Points on each device's front.
        int pointsPerDevice = 12;
    };

    struct Plane {
        std::string name;
        engine::Vector3 center;
        engine::Vector3 normal{0.0f, 1.0f, 0.0f};  // the side that is seen
        engine::Vector2 size{1.0f, 1.0f};
        engine::Color32 color{128, 128, 128, 255};
        // Feature points per square metre.
        float featureDensity = 25.0f;
    };

    struct Device {
        std::string mac;
        std::string label;
        // The lowest rack unit it occupies (1 is the bottom unit) and how many units it takes.
        int unit = 1;
        int heightUnits = 1;
        // The centre of its pattern display, from the centre of its front (right, up).
        engine::Vector2 patternOffset{-0.17f, 0.0f};
        float patternWidth = 0.02335f;
        // A fixed pattern, whatever the host's pairing says.
        std::optional<int> pattern;
        // False for a device that cannot show patterns.
        bool showsPattern = true;
        engine::Color32 color{70, 74, 82, 255};
    };

    struct Rack {
        bool present = false;
        // The centre of the bottom edge of the rack's front.
        engine::Vector3 position;
        // The direction the front faces (towards the user), horizontal.
        engine::Vector3 frontNormal{0.0f, 0.0f, -1.0f};
        float unitHeight = 0.04445f;
        // From the rack's bottom edge to the bottom of unit 1.
        float baseHeight = 0.1f;
        float width = 0.483f;
        int units = 42;
        engine::Color32 color{22, 22, 24, 255};
        std::vector<Device> devices;
    };

    struct AccessPoint {
        bool present = false;
        // The centre of its face, which looks down.
        engine::Vector3 position;
        float diameter = 0.22f;
        engine::Color32 color{246, 246, 246, 255};
        std::string mac;
    };

    // A key pose of the camera. Between keys the position moves linearly and the rotation turns
    // along the shorter arc.
    struct CameraKey {
        double time = 0.0;
        std::optional<engine::Vector3> position;
        std::optional<engine::Vector3> lookAt;
        std::optional<engine::Vector3> eulerDegrees;
        // Aim at a device's pattern from straight in front of it, at this distance.
        std::string aimDevice;
        float aimDistance = 0.35f;
    };

    struct Tap {
        double time = 0.0;
        // A touch at a screen point, or a click of the active button of that object name.
        std::optional<engine::Vector2> screenPoint;
        std::string button;
    };

    struct Typing {
        double time = 0.0;
        std::string text;
        // The input field's object name; empty: the field that has the focus.
        std::string field;
    };

    struct HostMessage {
        double time = 0.0;
        std::string entryPoint;
        std::string text;
    };

    struct FocusChange {
        double time = 0.0;
        bool focused = true;
    };

    struct Answer {
        std::string request;
        std::string entryPoint;
        std::string text;
    };

    // What a run must reach, checked when it ends (each member optional).
    struct Expect {
        // The app state at the end, by name ("Experience").
        std::optional<std::string> finalState;
        // States entered during the run, in this order (others may come between).
        std::vector<std::string> statesPassed;
        // Device panels that came to carry their device.
        std::optional<int> panelsPlaced;
        // Devices in the host's stored rack record at the end (0: no record stored).
        std::optional<int> storedDevices;
        // Requests the module sent to the host at least once, and requests it never sent.
        std::vector<std::string> requestsSent;
        std::vector<std::string> requestsNotSent;
        // Texts the screen showed at some point (each a part of a screen line).
        std::vector<std::string> screenTexts;
        // No error line from the module.
        bool noErrors = true;
        // Whether the scenario has an expect section at all.
        bool present = false;
    };

    // What the host's storage must hold when the run starts.
    enum class StorageNeed { Any, Empty };

    struct Host {
        // Answer to "device_list" (onSDNDataUpdate) and to "fetch_ap_info" (onAPInfoUpdate).
        std::optional<std::string> deviceList;
        std::optional<std::string> apInfo;
        std::vector<Answer> answers;
        std::vector<HostMessage> messages;
        // Send the stored record back after storing an upload.
        bool echoStoredRecord = true;
        // What the host's storage holds when it holds nothing yet: a stored rack record and the
        // tracker pairing it came with.
        std::optional<std::string> initialRecord;
        std::optional<std::string> initialPairing;
    };

    std::string name;
    std::string scene;
    uint32_t seed = 1;
    double duration = 30.0;
    float frameSeconds = 1.0f / 60.0f;
    // UTC at the start of the run, "YYYY-MM-DDTHH:MM:SSZ".
    std::string startUtc = "2024-03-05T07:08:09Z";

    Screen screen;
    Camera camera;
    Tracking tracking;
    ImageTracking imageTracking;
    FeaturePoints featurePoints;
    std::vector<Plane> planes;
    Rack rack;
    AccessPoint accessPoint;
    std::vector<CameraKey> path;
    std::vector<Tap> taps;
    std::vector<Typing> typing;
    std::vector<FocusChange> focus;
    Host host;
    Expect expect;
    StorageNeed storage = StorageNeed::Any;

    // The device of that MAC, or null.
    const Device* FindDevice(std::string_view mac) const;

    // Reads a scenario; files it names are looked up in baseFolder. `label` names the text in
    // error messages (usually the file name). False with a one-line error on any problem.
    static bool Parse(std::string_view text, const std::filesystem::path& baseFolder,
                      std::string_view label, Scenario& out, std::string& error);
    static bool LoadFile(const std::filesystem::path& path, Scenario& out, std::string& error);
};

}  // namespace Halvorn::Sim
