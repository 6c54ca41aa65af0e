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

#include "engine/core/Color32.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/core/Vector3.hpp"
#include "engine/platform/NotTrackingReason.hpp"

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

    // What the camera's optics and sensor do to the picture (CameraEffects).
    struct CameraEffects {
        // Standard deviation of the defocus blur, pixels; 0: sharp.
        float defocusPixels = 0.0f;
        // Standard deviation of the sensor noise, in 0..255 levels; 0: none.
        float noise = 0.0f;
        // Brightness in stops (each doubles the light); 0: as drawn.
        float exposureStops = 0.0f;
        // How long the shutter stays open: the picture smears along the camera's motion over it;
        // 0: no motion blur.
        float shutterSeconds = 0.0f;
    };

    struct Camera {
        float fieldOfView = 60.0f;  // vertical
        // The camera image; 0 x 0: the screen's aspect, 720 pixels on its short side with the
        // vision image-tracking backend, 240 with the geometric one.
        int imageWidth = 0;
        int imageHeight = 0;
        float framesPerSecond = 30.0f;
        engine::Color32 background{24, 26, 30, 255};
        CameraEffects effects;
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
        enum class Backend {
            // From the world's ground truth (SimImageTracking).
            Geometric,
            // From the camera pictures (the vision library).
            Vision,
        };
        Backend backend = Backend::Geometric;
        // Vision: the game time from the camera frame a detection looks at to its result; in
        // headless runs results apply exactly this late, whatever the wall time.
        double detectionLatencySeconds = 0.2;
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
        enum class Shape { Disc, RoundedSquare };
        bool present = false;
        // The centre of its face.
        engine::Vector3 position;
        // The direction its face looks: down from a ceiling, into the room from a wall.
        engine::Vector3 normal{0.0f, -1.0f, 0.0f};
        // Across (a disc's diameter, a square's side).
        float diameter = 0.22f;
        Shape shape = Shape::Disc;
        // A rounded square's corner radius.
        float cornerRadius = 0.035f;
        // Turn about its normal (where the logo and the square's sides point).
        float rotationDegrees = 0.0f;
        engine::Color32 color{246, 246, 246, 255};
        // The status LED ring; off: its light grey diffuser.
        bool ledOn = true;
        engine::Color32 ledColor{70, 150, 255, 255};
        bool logo = true;
        // The mounting plate behind it: a rim this much wider, of this colour (0: none).
        float mountMargin = 0.008f;
        engine::Color32 mountColor{200, 200, 198, 255};
        std::string mac;
    };

    // How the room is lit: every surface's colour times the ambient level and a linear gradient
    // over the world (brighter towards `gradientDirection`, `gradient` per metre from the
    // origin), plus a specular highlight of a point light on glossy surfaces (the access point,
    // whiteboards, posters, lights). The defaults leave every colour as it is.
    struct Lighting {
        float ambient = 1.0f;
        float gradient = 0.0f;
        engine::Vector3 gradientDirection{0.0f, 1.0f, 0.0f};
        float specular = 0.0f;
        engine::Vector3 light{0.0f, 3.0f, 0.0f};
    };

    // Things in a room that are white, bright or round but not an access point.
    struct Distractor {
        enum class Kind {
            Whiteboard,
            Paper,
            CeilingLightRound,
            CeilingLightSquare,
            SmokeDetector,
            CableTray,
            Poster
        };
        Kind kind = Kind::Paper;
        engine::Vector3 position;
        // The side that is seen.
        engine::Vector3 normal{0.0f, 0.0f, -1.0f};
        // Along its right and up (a round one: both its diameter); 0 x 0: the kind's usual size.
        engine::Vector2 size{0.0f, 0.0f};
        float rotationDegrees = 0.0f;
        // Alpha 0: the kind's usual colour.
        engine::Color32 color{0, 0, 0, 0};
        // Varies the drawing on it (the writing, the poster's blocks).
        uint32_t variant = 0;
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

    // A finger put down at `from`, moved in a straight line to `to` over `seconds` and lifted.
    struct Drag {
        double time = 0.0;
        engine::Vector2 from;
        engine::Vector2 to;
        double seconds = 0.3;
    };

    struct Typing {
        double time = 0.0;
        std::string text;
        // The input field's object name; empty: the field that has the focus.
        std::string field;
    };

    // A screenshot of the phone's screen at a moment of the run, written as NAME.png (runs that
    // write screenshots only).
    struct Screenshot {
        double time = 0.0;
        std::string name;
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
        // The access-point content's anchor at the end lies within this many metres of the
        // access point's face.
        std::optional<float> contentWithin;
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
    Lighting lighting;
    std::vector<Distractor> distractors;
    std::vector<CameraKey> path;
    std::vector<Tap> taps;
    std::vector<Screenshot> screenshots;
    std::vector<Drag> drags;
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

    // The scenario names of distractor kinds ("whiteboard", "ceiling_light_round", ...).
    static std::string_view DistractorKindName(Distractor::Kind kind);
    static std::optional<Distractor::Kind> DistractorKindFromName(std::string_view name);
};

}  // namespace Halvorn::Sim
