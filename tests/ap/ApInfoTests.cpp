// Reading the AP info, and picking the access point to show from it.
#include <gtest/gtest.h>

#include "ap/APDeviceExtensions.hpp"
#include "ap/ApDevice.hpp"
#include "engine/core/Debug.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using Halvorn::AP_RF_AR::ApDevice;
using Halvorn::AP_RF_AR::APDeviceExtensions;

// Runs the parser on one text and checks its return flag before handing back the list it filled
// in. The flag and the list are separate results: "null" returns true yet leaves no list, so
// callers still have to test the optional. A wrong flag is a non-fatal failure that prints the
// text.
std::optional<std::vector<ApDevice>> parse(const std::string& json, bool expectOk = true) {
    std::optional<std::vector<ApDevice>> aps;
    EXPECT_EQ(ApDevice::parseApInfo(json, aps), expectOk) << json;
    return aps;
}

TEST(ApInfo, ReadsEveryFieldOfAccessPointsAndClients) {
    const auto aps = parse(R"([
        {"_id":"ap1","img":"pic","mac":"aa:01","model":"QTR9KZ","ip":"10.0.0.2","name":"Hall",
         "signal":-52,"wifi_experience":97,"uptime":1234,
         "wireless_clients":[
            {"signal":-61,"wifi_experience":88,"img":"c.png","_id":"c1","active":true,
             "mac":"bb:01","ip":"10.0.0.9","name":"laptop","vendor":"x"},
            {}]},
        {"name":"Bare"}])");
    // Fatal, because the lines below dereference the optional and index into the list.
    ASSERT_TRUE(aps);
    ASSERT_EQ(aps->size(), 2u);
    const ApDevice& a = aps->at(0);
    EXPECT_EQ(a._id, "ap1");
    EXPECT_EQ(a.img, "pic");
    EXPECT_EQ(a.mac, "aa:01");
    EXPECT_EQ(a.model, "QTR9KZ");
    EXPECT_EQ(a.ip, "10.0.0.2");
    EXPECT_EQ(a.name, "Hall");
    EXPECT_EQ(a.signal, -52);
    EXPECT_EQ(a.wifi_experience, 97);
    ASSERT_EQ(a.wireless_clients.size(), 2u);
    const ApDevice::Client& c = a.wireless_clients[0];
    EXPECT_EQ(c.signal, -61);
    EXPECT_EQ(c.wifi_experience, 88);
    EXPECT_EQ(c.img, "c.png");
    EXPECT_EQ(c._id, "c1");
    EXPECT_TRUE(c.active);
    EXPECT_EQ(c.mac, "bb:01");
    EXPECT_EQ(c.ip, "10.0.0.9");
    EXPECT_EQ(c.name, "laptop");
    // The second client was the empty object {}: it still counts as an entry, and active falls
    // back to false.
    EXPECT_FALSE(a.wireless_clients[1].active);

    // Missing keys leave the empty values.
    const ApDevice& b = aps->at(1);
    EXPECT_EQ(b.name, "Bare");
    EXPECT_EQ(b.model, "");
    EXPECT_EQ(b.signal, 0);
    EXPECT_EQ(b.wifi_experience, 0);
    EXPECT_TRUE(b.wireless_clients.empty());
}

// Keys match whatever their letter case, and null reads like a missing key: an empty list for the
// clients, an empty string for the address.
TEST(ApInfo, NullValuesAndOtherLetterCaseRead) {
    const auto aps = parse(R"([{"Name":"Hall","SIGNAL":-40,"wireless_clients":null,"mac":null}])");
    ASSERT_TRUE(aps);
    EXPECT_EQ(aps->at(0).name, "Hall");
    EXPECT_EQ(aps->at(0).signal, -40);
    EXPECT_TRUE(aps->at(0).wireless_clients.empty());
    EXPECT_EQ(aps->at(0).mac, "");
}

// Empty text, null and an empty array hold no access point without a log; text that is not an
// array of access points gives none and exactly one error, naming the place.
TEST(ApInfo, EmptyAndBrokenAnswersGiveNoneWithAtMostOneError) {
    // ok is the parser's return flag and none tells whether the optional stays empty. They vary
    // independently: "" is false with no list, "null" is true with no list, and "[]" is true with
    // a list of size 0.
    struct Case {
        const char* json;
        bool ok;
        bool none;
        const char* error;  // part of the one error; null: nothing logged
    };
    // Values are not converted to fit: the string "-40" is no number, 1 is no bool, and 2147483648
    // is one more than an int32_t holds, so it is refused rather than wrapped to a negative
    // signal. One bad value discards the whole answer, and the path in the error counts from 0.
    const Case cases[] = {
        {"", false, true, nullptr},
        {"null", true, true, nullptr},
        {"[]", true, false, nullptr},
        {"{}", false, true, "JSON shape error at $: expected an array"},
        {"[{\"name\":", false, true, "JSON syntax error"},
        {"[{\"name\":\"a\"},]", false, true, "JSON syntax error"},
        {R"([{"signal":"-40"}])", false, true, "$[0].signal"},
        {R"([{"signal":2147483648}])", false, true, "$[0].signal"},
        {R"([{"wireless_clients":[{"active":1}]}])", false, true,
         "$[0].wireless_clients[0].active"},
        {R"([{"wireless_clients":{}}])", false, true, "$[0].wireless_clients"},
        {R"(["Hall"])", false, true, "$[0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Made anew for each case and before the parse, so it holds the lines of this case alone.
        Halvorn::engine::LogCapture cap;
        const auto aps = parse(c.json, c.ok);
        EXPECT_EQ(!aps.has_value(), c.none);
        if (c.error == nullptr) {
            EXPECT_TRUE(cap.texts().empty());
        } else {
            // Fatal, since the checks below index the first line.
            ASSERT_EQ(cap.lines().size(), 1u);
            EXPECT_EQ(cap.lines()[0].level, Halvorn::engine::LogLevel::Error);
            EXPECT_NE(cap.lines()[0].text.find(c.error), std::string::npos) << cap.lines()[0].text;
        }
    }
}

TEST(ApInfo, ARepeatedKeyReadsTheLastOneAndKeepsEveryAccessPoint) {
    Halvorn::engine::LogCapture cap;
    const auto aps = parse(R"([{"name":"Hall"},{"name":"Lab","signal":-80,"Signal":-50},)"
                           R"({"name":"Desk","signal":-60,"signal":-55}])");
    ASSERT_TRUE(aps);
    ASSERT_EQ(aps->size(), 3u);
    EXPECT_EQ(aps->at(1).signal, -80);  // the exact key beats a letter-case variant
    EXPECT_EQ(aps->at(2).signal, -55);
    // The one warning belongs to the third access point, which repeats the exact key. The second
    // one's "signal" and "Signal" pair differs in letter case and logs nothing.
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].level, Halvorn::engine::LogLevel::Warning);
    EXPECT_EQ(cap.lines()[0].text,
              "JSON duplicate key at $[2]: key \"signal\" occurs more than once; the last one is "
              "read");
}

ApDevice ap(std::string name, std::string model, int32_t signal) {
    ApDevice d;
    d.name = std::move(name);
    d.model = std::move(model);
    d.signal = signal;
    return d;
}

// The index of the chosen access point, -1 for none.
int closest(const std::vector<ApDevice>& aps) {
    // FindClosest returns a pointer into the list it was given, not a copy, so subtracting the
    // start of the list gives the index. The pointer is good only as long as that list lives.
    const ApDevice* found = APDeviceExtensions::FindClosest(&aps);
    return found == nullptr ? -1 : static_cast<int>(found - aps.data());
}

TEST(FindClosest, PrefersTheModelThenTheStrongestSignalThenTheFirst) {
    // Its magnitude, 2147483648, does not fit an int32_t, so taking the absolute value in 32 bits
    // would overflow.
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* what;
        std::vector<ApDevice> aps;
        int expected;
    };
    // The model filters before signals are compared: QTR9KZ at -45 beats X at -30. "qtr9kz" and
    // "QTR9KZ " with a trailing space both miss the exact model, so plain strength decides and -20
    // wins. Strength means distance from 0, so 30 beats -40. A sole access point at -20000 is
    // still chosen, so a far-off signal never leaves a filled list without a result.
    const Case cases[] = {
        {"empty", {}, -1},
        {"one of any model and signal", {ap("a", "X", -20000)}, 0},
        {"preferred model over a stronger other",
         {ap("a", "QTR9KZ", -60), ap("b", "QTR9KZ", -45), ap("c", "X", -30)},
         1},
        {"no preferred model: strongest, first on a tie",
         {ap("a", "X", -70), ap("b", "Y", -50), ap("c", "Z", -50)},
         1},
        {"model compared exactly", {ap("a", "qtr9kz", -30), ap("b", "QTR9KZ ", -20)}, 1},
        {"nearest 0 wins whatever the sign", {ap("a", "X", -40), ap("b", "X", 30)}, 1},
        {"no signal below the bound: first candidate",
         {ap("a", "X", 12000), ap("b", "QTR9KZ", -9999), ap("c", "QTR9KZ", -10000)},
         1},
        {"the most negative signal does not overflow",
         {ap("a", "X", Min), ap("b", "X", -80), ap("c", "X", Min)},
         1},
        {"only the most negative signals: first", {ap("a", "X", Min), ap("b", "X", Min)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(closest(c.aps), c.expected);
    }
    // A null list is a case of its own, since closest() passes the address of a real vector even
    // when that is empty.
    EXPECT_EQ(APDeviceExtensions::FindClosest(nullptr), nullptr);
}

}  // namespace
