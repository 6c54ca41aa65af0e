/*
 * Feeds scenario texts to the reader and checks the values, defaults and error messages that come
 * out, then checks camera movement. The helpers scenario and apWorld wrap a fragment in an
 * otherwise valid text, so that a case shows just the part it is about, and parse hands the text
 * to Scenario::Parse with a fixed folder and name. Failure comes back as false plus a message that
 * gives the place of the problem. The last test goes the whole way from text through Scenario and
 * SimWorld to a camera pose.
 */
#include "sim/Scenario.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/CameraPath.hpp"
#include "sim/SimWorld.hpp"

using Halvorn::Sim::CameraPath;
using Halvorn::Sim::Scenario;
using Halvorn::Sim::SimWorld;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// HALVORN_SOURCE_DIR has to be defined by the build as a string; the path does not depend on the
// folder the tests are started from.
const fs::path kScenarios = fs::path(HALVORN_SOURCE_DIR) / "assets" / "scenarios";

// The name "test.json" turns up again in two places: at the front of error messages, and as the
// scenario's name when the text gives none.
bool parse(const std::string& text, Scenario& out, std::string& error) {
    return Scenario::Parse(text, kScenarios, "test.json", out, error);
}

// A small valid scenario; `extra` goes in as further top-level members, `devices` as the rack's.
std::string scenario(const std::string& extra = "", const std::string& devices = "") {
    // Both fragments are pasted in as they are, so a fragment that is not empty must start with
    // its own comma. Further devices follow aa:01, which is devices[0] and holds unit 30; the
    // error cases about taken units and repeated MACs count on those values.
    return R"({"scene": "VazizuvIRScene",
               "world": {"room": {"size": [4, 2.8, 5]},
                         "rack": {"position": [0, 0, 2], "devices": [
                            {"mac": "aa:01", "unit": 30})" +
           devices + R"(]}},
               "path": [{"t": 0, "position": [0, 1.5, 0], "look_at": [0, 1.5, 2]}])" +
           extra + "}";
}

TEST(Scenario, ShippedSamplesLoad) {
    for (const char* name : {"rack_new.json", "rack_return.json", "ap_visit.json"}) {
        Scenario s;
        std::string error;
        // An assertion, not an expectation: after a failed load the values checked below would
        // mean nothing.
        ASSERT_TRUE(Scenario::LoadFile(kScenarios / name, s, error)) << error;
        EXPECT_FALSE(s.path.empty()) << name;
        EXPECT_GT(s.duration, 0.0) << name;
    }
    Scenario ret;
    std::string error;
    ASSERT_TRUE(Scenario::LoadFile(kScenarios / "rack_return.json", ret, error)) << error;
    // The files it names were read while loading.
    ASSERT_TRUE(ret.host.deviceList && ret.host.initialRecord && ret.host.initialPairing);
    // The strings hold the contents of the files, not their paths, so text from inside the files
    // can be found in them.
    EXPECT_THAT(*ret.host.deviceList, HasSubstr("f4:92:bf:10:01:71"));
    EXPECT_THAT(*ret.host.initialRecord, HasSubstr("tracker_seed"));
}

TEST(Scenario, ReadsValuesAndKeepsDefaults) {
    Scenario s;
    std::string error;
    // Sets many members but leaves some out on purpose, such as the field of view, the exposure,
    // the length of the drag and the text of the answer. The checks below cover both the values
    // that were given and the defaults that fill the gaps.
    ASSERT_TRUE(
        parse(scenario(R"(, "seed": 42, "duration": 12.5,
        "screen": {"width": 2048, "height": 1536, "orientation": "LandscapeLeft",
                   "device_model": "iPad13,1", "operating_system": "iOS 17.1"},
        "camera": {"image_size": [320, 240], "background": [1, 2, 3],
                   "effects": {"defocus_pixels": 1.5, "noise": 3, "shutter_seconds": 0.02}},
        "image_tracking": {"backend": "vision", "detection_latency_seconds": 0.3},
        "tracking": {"interruptions": [{"from": 3, "to": 4, "reason": "InsufficientLight"}]},
        "taps": [{"t": 2, "at": [10, 20]}, {"t": 3, "button": "Done"}],
        "drags": [{"t": 3.5, "from": [500, 900], "to": [500, 1500]}],
        "typing": [{"t": 4, "text": "nas", "field": "Search"}],
        "focus": [{"t": 5, "focused": false}],
        "host": {"device_list": "[]", "answers": [{"request": "x", "entry_point": "y"}],
                 "messages": [{"t": 1, "entry_point": "setPlexaPlayerIO", "text": "reset_ar"}]})",
                       R"(, {"mac": "aa:02", "unit": 28, "height_units": 2, "pattern": 5})"),
              s, error))
        << error;
    EXPECT_EQ(s.seed, 42u);
    EXPECT_DOUBLE_EQ(s.duration, 12.5);
    EXPECT_EQ(s.screen.orientation, Halvorn::engine::ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(s.screen.deviceModel, "iPad13,1");
    EXPECT_EQ(s.camera.imageWidth, 320);
    // The text gives three colour channels; alpha is filled in as 255.
    EXPECT_EQ(s.camera.background, (Halvorn::engine::Color32{1, 2, 3, 255}));
    // Not in the text: the default stays although other members of "camera" are given.
    EXPECT_EQ(s.camera.fieldOfView, 60.0f);
    EXPECT_EQ(s.camera.effects.defocusPixels, 1.5f);
    EXPECT_EQ(s.camera.effects.noise, 3.0f);
    // Also a default, next to effects that were set. An object given in part does not reset or
    // demand the rest.
    EXPECT_EQ(s.camera.effects.exposureStops, 0.0f);
    EXPECT_EQ(s.camera.effects.shutterSeconds, 0.02f);
    EXPECT_EQ(s.imageTracking.backend, Scenario::ImageTracking::Backend::Vision);
    EXPECT_DOUBLE_EQ(s.imageTracking.detectionLatencySeconds, 0.3);
    // The sizes of these lists are asserted before an element is read, since indexing past the end
    // of a vector is undefined.
    ASSERT_EQ(s.tracking.interruptions.size(), 1u);
    EXPECT_EQ(s.tracking.interruptions[0].reason,
              Halvorn::engine::NotTrackingReason::InsufficientLight);
    ASSERT_EQ(s.taps.size(), 2u);
    EXPECT_EQ(s.taps[0].screenPoint, (Halvorn::engine::Vector2{10, 20}));
    EXPECT_EQ(s.taps[1].button, "Done");
    ASSERT_EQ(s.drags.size(), 1u);
    EXPECT_EQ(s.drags[0].to, (Halvorn::engine::Vector2{500, 1500}));
    // The drag gives a start time and two points but no length, so it takes 0.3 s.
    EXPECT_DOUBLE_EQ(s.drags[0].seconds, 0.3);
    EXPECT_EQ(s.typing[0].field, "Search");
    EXPECT_FALSE(s.focus[0].focused);
    EXPECT_EQ(s.host.deviceList, "[]");
    // An answer without "text" is valid and sends an empty string.
    EXPECT_EQ(s.host.answers[0].text, "");
    EXPECT_EQ(s.host.messages[0].text, "reset_ar");
    // A room given by its size becomes four walls, a floor and a ceiling; the rack adds no plane
    // to the list.
    EXPECT_EQ(s.planes.size(), 6u);  // the room
    ASSERT_EQ(s.rack.devices.size(), 2u);
    EXPECT_EQ(s.rack.devices[1].pattern, 5);
    // No pattern was asked for, which is kept apart from any number: the value stays unset instead
    // of becoming 0.
    EXPECT_FALSE(s.rack.devices[0].pattern.has_value());
    EXPECT_EQ(s.name, "test.json");
}

// Each text has one problem, and the message must lead to it: a path from the root "$" through
// member names and zero-based list indices, then what was found or expected there. Changing the
// wording of a message in the reader means changing it here too.
TEST(Scenario, ProblemsAreReportedWithTheirPlace) {
    struct Case {
        std::string text;
        // A part of the expected message, not the whole of it.
        std::string message;
    };
    // The rack cases work out the units a device covers, from its unit upwards. Unit 29 with a
    // height of 2 covers 29..30 and meets aa:01 in unit 30. Unit 42 with a height of 2 would cover
    // 42..43, one more than the rack has. The added device is the second one, hence devices[1] in
    // the messages.
    const std::vector<Case> cases = {
        {"{\"scene\": ", "test.json: JSON syntax error"},
        {"[]", "test.json: $: expected an object, found an array"},
        {"{}", "$: member \"scene\" is required"},
        {scenario(", \"fov\": 70"), "$: unknown member \"fov\""},
        // Text from the file is escaped: the message stays one line.
        {scenario(", \"a\\\\\\nb\": 1"), "$: unknown member \"a\\\\\\u000ab\""},
        {R"({"scene": "a\nb", "path": [{"t": 0, "position": [0, 1, 0], "rotation": [0, 0, 0]}]})",
         "$.scene: \"a\\u000ab\" is not a scene of the module"},
        {scenario(", \"seed\": 1, \"seed\": 2"), "member \"seed\" appears twice"},
        {scenario(", \"duration\": \"long\""), "$.duration: expected a number, found a string"},
        {scenario(", \"duration\": 0"), "$.duration: 0 is outside"},
        {scenario(", \"seed\": -1"), "$.seed: expected an integer"},
        {scenario(", \"screen\": {\"width\": 10.5}"), "$.screen.width: expected an integer"},
        {scenario(", \"screen\": {\"orientation\": \"Sideways\"}"),
         "$.screen.orientation: \"Sideways\" is not Portrait"},
        {scenario(", \"camera\": {\"background\": [0, 256, 0]}"),
         "$.camera.background[1]: expected an integer 0..255"},
        {scenario(", \"camera\": {\"effects\": {\"blur\": 1}}"),
         "$.camera.effects: unknown member \"blur\""},
        {scenario(", \"camera\": {\"effects\": {\"noise\": -1}}"),
         "$.camera.effects.noise: -1 is outside"},
        {scenario(", \"image_tracking\": {\"backend\": \"magic\"}"),
         "$.image_tracking.backend: \"magic\" is not a backend"},
        {scenario(", \"tracking\": {\"interruptions\": [{\"from\": 3, \"to\": 2}]}"),
         "$.tracking.interruptions[0]: \"to\" must come after \"from\""},
        {scenario(", \"tracking\": {\"interruptions\": [{\"from\": 1, \"to\": 2, \"reason\": "
                  "\"None\"}]}"),
         "$.tracking.interruptions[0].reason: \"None\" is not a reason"},
        {scenario("", ", {\"mac\": \"aa:02\", \"unit\": 29, \"height_units\": 2}"),
         "$.world.rack.devices[1].unit: unit 30 is already taken by devices[0]"},
        {scenario("", ", {\"mac\": \"aa:01\", \"unit\": 10}"),
         "$.world.rack.devices[1].mac: MAC \"aa:01\" appears twice"},
        {scenario("", ", {\"mac\": \"aa:02\", \"unit\": 42, \"height_units\": 2}"),
         "$.world.rack.devices[1].unit: units 42..43 do not fit a 42-unit rack"},
        {scenario("", ", {\"mac\": \"aa:02\", \"unit\": 5, \"pattern_offset\": [0.3, 0]}"),
         "$.world.rack.devices[1].pattern_offset: the pattern does not fit"},
        {scenario(", \"host\": {\"device_list_file\": \"no_such_list.json\"}"),
         "$.host.device_list_file: cannot read"},
        {scenario(", \"host\": {\"device_list\": \"[]\", \"device_list_file\": \"x.json\"}"),
         "not both"},
        {scenario(", \"taps\": [{\"t\": 1}]"), "$.taps[0]: a tap needs either"},
        {scenario(", \"drags\": [{\"t\": 1, \"from\": [1, 1]}]"),
         "$.drags[0]: member \"to\" is required"},
        {scenario(", \"screenshots\": [{\"t\": 1, \"name\": \"../up\"}]"),
         "$.screenshots[0].name: \"../up\" is not a screenshot name"},
        {scenario(", \"screenshots\": [{\"t\": 1, \"name\": \"a\"}, {\"t\": 2, \"name\": \"a\"}]"),
         "$.screenshots[1].name: screenshot \"a\" is named twice"},
        {scenario(", \"screenshots\": [{\"t\": 2, \"name\": \"a\"}, {\"t\": 1, \"name\": \"b\"}]"),
         "$.screenshots[1].t: times must not go backwards"},
        {scenario(", \"taps\": [{\"t\": 2, \"at\": [1, 1]}, {\"t\": 1, \"at\": [1, 1]}]"),
         "$.taps[1].t: times must not go backwards"},
        {R"({"scene": "VazizuvIRScene", "path": [{"t": 0, "position": [0, 1, 0]}]})",
         "$.path[0]: a key needs either \"look_at\" or \"rotation\""},
        {R"({"scene": "VazizuvIRScene", "path": [{"t": 0, "aim_device": "bb:99"}]})",
         "$.path[0].aim_device: no device with MAC \"bb:99\""},
        {R"({"scene": "VazizuvIRScene", "path": [{"t": 0, "position": [0, 1], "rotation": [0, 0, 0]}]})",
         "$.path[0].position: expected an array of 3 numbers"},
        {R"({"scene": "VazizuvIRScene", "path": []})", "needs at least one camera key"},
        {R"({"scene": "Elsewhere", "path": [{"t": 0, "position": [0, 1, 0], "rotation": [0, 0, 0]}]})",
         "$.scene: \"Elsewhere\" is not a scene of the module"},
    };
    for (const Case& c : cases) {
        Scenario s;
        // A mark that a successful or half-finished read would overwrite with "test.json"; the
        // last check of the loop looks for it.
        s.name = "untouched";
        std::string error;
        EXPECT_FALSE(parse(c.text, s, error)) << c.text;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.text;
        // Holds for each case, including those whose text has a line break inside a name or a
        // value.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(s.name, "untouched") << "a failed read leaves the scenario as it was";
    }
}

// An access-point scenario whose world holds `world` besides the room.
std::string apWorld(const std::string& world) {
    // The fragment lands inside "world", right after the room, whereas the extra part of scenario
    // lands at the top level. It too must start with a comma. There is no rack, and the camera
    // looks at a point on the ceiling, 2.8 up.
    return R"({"scene": "APRFARScene", "world": {"room": {"size": [4, 2.8, 5]})" + world +
           R"(}, "path": [{"t": 0, "position": [0, 1.5, 0], "look_at": [0, 2.8, 1]}]})";
}

TEST(Scenario, ReadsTheAccessPointsLookTheLightingAndDistractors) {
    Scenario s;
    std::string error;
    // Several values are out of the plain range on purpose: the normal has length 2, and the
    // corner radius is larger than the access point itself. They are accepted and adjusted, not
    // refused; the checks below show how.
    ASSERT_TRUE(parse(apWorld(R"(,
        "access_point": {"position": [1, 2.6, 1], "normal": [0, 0, -2], "shape": "rounded_square",
                         "diameter": 0.2, "corner_radius": 0.5, "led_on": false, "logo": false,
                         "mount_margin": 0, "rotation": 30},
        "lighting": {"ambient": 0.7, "gradient": 0.1, "specular": 0.5, "light": [0, 2.7, 0]},
        "distractors": [{"kind": "whiteboard", "position": [0, 1.4, 2.49]},
                        {"kind": "smoke_detector", "position": [1, 2.79, 1], "normal": [0, -1, 0],
                         "size": [0.1, 0.1], "color": [250, 250, 240], "variant": 7}])"),
                      s, error))
        << error;
    const Scenario::AccessPoint& ap = s.accessPoint;
    EXPECT_EQ(ap.shape, Scenario::AccessPoint::Shape::RoundedSquare);
    // (0, 0, -2) divided by its length 2.
    EXPECT_EQ(ap.normal, (Halvorn::engine::Vector3{0, 0, -1})) << "normalised";
    // The text asks for 0.5, but a side of 0.2 allows 0.2 / 2 = 0.1.
    EXPECT_FLOAT_EQ(ap.cornerRadius, 0.1f) << "at most half the side";
    EXPECT_FALSE(ap.ledOn);
    EXPECT_FLOAT_EQ(s.lighting.ambient, 0.7f);
    // The text gives a gradient strength but no direction, so the default, straight up, applies.
    EXPECT_EQ(s.lighting.gradientDirection, (Halvorn::engine::Vector3{0, 1, 0}));
    ASSERT_EQ(s.distractors.size(), 2u);
    EXPECT_EQ(s.distractors[0].kind, Scenario::Distractor::Kind::Whiteboard);
    // No normal was given. The expected one points along -Z, from the board at z = 2.49 back
    // towards the camera at z = 0.
    EXPECT_EQ(s.distractors[0].normal, (Halvorn::engine::Vector3{0, 0, -1}));
    // Alpha 0 stands for a colour that was left out. A given colour gets alpha 255, as the smoke
    // detector below shows, so the two can be told apart.
    EXPECT_EQ(s.distractors[0].color.a, 0) << "the kind's own colour";
    EXPECT_EQ(s.distractors[1].variant, 7u);
    EXPECT_EQ(s.distractors[1].color, (Halvorn::engine::Color32{250, 250, 240, 255}));
    // The kind turns back into the same word that the text used for it.
    EXPECT_EQ(Scenario::DistractorKindName(s.distractors[1].kind), "smoke_detector");

    // The defaults leave the look of an old scenario as it was: no lighting changes.
    Scenario plain;
    // Gives only a position, so each value checked below is a default: a disc that faces down, as
    // on a ceiling, under full ambient light without highlights.
    ASSERT_TRUE(parse(apWorld(R"(, "access_point": {"position": [0, 2.7, 1]})"), plain, error));
    EXPECT_EQ(plain.accessPoint.shape, Scenario::AccessPoint::Shape::Disc);
    EXPECT_EQ(plain.accessPoint.normal, Halvorn::engine::Vector3::down());
    EXPECT_EQ(plain.lighting.ambient, 1.0f);
    EXPECT_EQ(plain.lighting.specular, 0.0f);
    EXPECT_TRUE(plain.distractors.empty());
}

TEST(Scenario, ProblemsWithTheAccessPointLightingAndDistractors) {
    // Pairs of a fragment for apWorld and a part of the message it must cause. A zero normal is
    // refused because it has no direction to normalise, while the normal of length 2 in the test
    // above is fine.
    const std::pair<std::string, std::string> cases[] = {
        {R"(, "access_point": {"position": [0, 2.7, 1], "shape": "hexagon"})",
         "$.world.access_point.shape: \"hexagon\" is not disc or rounded_square"},
        {R"(, "access_point": {"position": [0, 2.7, 1], "normal": [0, 0, 0]})",
         "$.world.access_point.normal: the direction is zero"},
        {R"(, "lighting": {"ambient": -1})", "$.world.lighting.ambient: -1 is outside"},
        {R"(, "lighting": {"glow": 1})", "$.world.lighting: unknown member \"glow\""},
        {R"(, "distractors": [{"kind": "lamp", "position": [0, 1, 0]}])",
         "$.world.distractors[0].kind: \"lamp\" is not whiteboard, paper"},
        {R"(, "distractors": [{"kind": "paper"}])",
         "$.world.distractors[0]: member \"position\" is required"},
        {R"(, "distractors": [{"kind": "paper", "position": [0, 1, 0], "size": [-1, 1]}])",
         "$.world.distractors[0].size: expected two sides"},
        {R"(, "distractors": [{"kind": "paper", "position": [0, 1, 0], "variant": 1.5}])",
         "$.world.distractors[0].variant: expected an integer"},
    };
    for (const auto& [world, message] : cases) {
        Scenario s;
        std::string error;
        EXPECT_FALSE(parse(apWorld(world), s, error)) << world;
        EXPECT_THAT(error, HasSubstr(message)) << world;
    }
}

TEST(Scenario, LoadFileNamesAMissingOrUnreadableFile) {
    Scenario s;
    std::string error;
    EXPECT_FALSE(Scenario::LoadFile("/nonexistent/visit.json", s, error));
    EXPECT_THAT(error, HasSubstr("cannot read scenario /nonexistent/visit.json"));
    // Some standard libraries open a folder as a stream without complaint and fail only at the
    // first read, so a check of the opening alone would not be enough here.
    EXPECT_FALSE(Scenario::LoadFile(kScenarios, s, error));  // a folder
    EXPECT_THAT(error, HasSubstr("cannot read scenario"));
}

// Covers the four situations a time can be in: before the first key, between two keys, exactly on
// a jump, and after the last key.
TEST(CameraPathTest, MovesLinearlyTurnsAlongTheShorterArcAndHoldsAtTheEnds) {
    const Halvorn::engine::Quaternion facingZ = Halvorn::engine::Quaternion::identity();
    const Halvorn::engine::Quaternion facingX =
        Halvorn::engine::Quaternion::AngleAxis(90.0f, Halvorn::engine::Vector3::up());
    // Two keys share t = 4. The first ends the move that began at t = 2, the second starts the
    // next one, so the camera changes place without passing through the points between.
    const CameraPath path({{2.0, {{0, 1, 0}, facingZ}},
                           {4.0, {{2, 1, 4}, facingX}},
                           {4.0, {{10, 1, 0}, facingZ}},  // a jump at t = 4
                           {6.0, {{10, 1, 2}, facingZ}}});
    EXPECT_EQ(path.Evaluate(0.0).position, (Halvorn::engine::Vector3{0, 1, 0}));
    // Halfway between t = 2 and t = 4: x is (0 + 2) / 2 = 1, z is (0 + 4) / 2 = 2, and the turn
    // has done 45 of its 90 degrees.
    const Halvorn::engine::Pose mid = path.Evaluate(3.0);
    EXPECT_NEAR(mid.position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(mid.position.z, 2.0f, 1e-5f);
    EXPECT_NEAR(Halvorn::engine::Quaternion::Angle(mid.rotation, facingZ), 45.0f, 1e-2f);
    // On the jump itself the later key wins: x is 10, not 2.
    EXPECT_NEAR(path.Evaluate(4.0).position.x, 10.0f, 1e-5f);
    // Halfway from z = 0 to z = 2 in the last stretch.
    EXPECT_NEAR(path.Evaluate(5.0).position.z, 1.0f, 1e-5f);
    EXPECT_EQ(path.Evaluate(99.0).position, (Halvorn::engine::Vector3{10, 1, 2}));
    // A path without keys gives a pose too, so a caller gets a usable value.
    EXPECT_EQ(CameraPath().Evaluate(1.0), Halvorn::engine::Pose::identity());
}

// The key names a device and a distance but no position or rotation; both must follow from where
// the rack stands and which way it faces.
TEST(CameraPathTest, AimingAtADeviceLooksStraightAtItsPattern) {
    Scenario s;
    std::string error;
    ASSERT_TRUE(parse(R"({"scene": "VazizuvIRScene",
        "world": {"rack": {"position": [1, 0, 2], "front_normal": [-1, 0, 0],
                           "devices": [{"mac": "aa:01", "unit": 20}]}},
        "path": [{"t": 0, "aim_device": "aa:01", "distance": 0.5}]})",
                      s, error))
        << error;
    const SimWorld world(s);
    // The path is asked of the world, which knows where the pattern ended up, and not of the
    // scenario, which knows just the rack unit.
    const Halvorn::engine::Pose pose = world.BuildCameraPath().Evaluate(0.0);
    const Halvorn::engine::Vector3 pattern = world.devices()[0].patternCenter;
    EXPECT_NEAR(Halvorn::engine::Vector3::Distance(pose.position, pattern), 0.5f, 1e-4f);
    // The rack's front faces -X, so a camera in front of it has to look along +X.
    EXPECT_NEAR(Halvorn::engine::Vector3::Angle(pose.forward(), Halvorn::engine::Vector3(1, 0, 0)),
                0.0f, 0.01f);
    // Equal heights mean that the camera stands straight in front of the pattern and does not look
    // up or down at it.
    EXPECT_NEAR(pose.position.y, pattern.y, 1e-5f);
}

}  // namespace
