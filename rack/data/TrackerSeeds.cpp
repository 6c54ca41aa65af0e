/*
 * Converts between tracker seeds of the form "tr-07" and the entries of SeedPool, where the number
 * is the index into the pool. ObtainPatchedTrackerSeed goes from number to entry through
 * obtainTrackerNumber, and ObtainTrackerSeedFromPatchedSeed goes back through FindInSeedPool. The
 * pattern checks work separately and let ExtractDataFromReferenceImage split a name such as
 * "v3_tr-07" into version and seed.
 */
#include "rack/data/TrackerSeeds.hpp"

#include <algorithm>
#include <charconv>

#include "engine/core/Debug.hpp"

namespace Halvorn::VazizuvIR {

namespace {

// Compares against the ASCII range directly, so the result depends neither on the locale nor on
// the sign of char.
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The white space accepted around a parsed integer: tab, line feed, vertical tab, form feed,
// carriage return and space.
bool isParseWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The end anchor of both patterns also matches just before one final line feed.
std::string_view withoutFinalLineFeed(std::string_view s) {
    if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
    return s;
}

// "tr-" + exactly two ASCII digits.
bool isBareTrackerSeed(std::string_view s) {
    return s.size() == 5 && s.substr(0, 3) == "tr-" && isAsciiDigit(s[3]) && isAsciiDigit(s[4]);
}

}  // namespace

// Reads the integer between the first dash and the second, or the end of the text: "tr-07-x" gives
// 7. The prefix before the dash is not checked, so this accepts more than
// MatchesTrackerSeedPattern does.
std::optional<int> TrackerSeeds::obtainTrackerNumber(std::string_view trackerSeed) {
    const size_t firstDash = trackerSeed.find('-');
    if (firstDash == std::string_view::npos) return std::nullopt;
    std::string_view part = trackerSeed.substr(firstDash + 1);
    // Without a second dash find returns npos, and substr then keeps the whole rest.
    part = part.substr(0, part.find('-'));

    while (!part.empty() && isParseWhiteSpace(part.front())) part.remove_prefix(1);
    while (!part.empty() && isParseWhiteSpace(part.back())) part.remove_suffix(1);
    // Bare digits alone pass: "tr-+7" and "tr-1 2" give none, as does a part left empty by the
    // trimming.
    if (part.empty() || !std::all_of(part.begin(), part.end(), isAsciiDigit)) return std::nullopt;

    int number = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), number);
    // Digits alone can still exceed int, as 9999999999 does with a 32-bit int; from_chars reports
    // that through ec and the result is none.
    if (ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    return number;
}

std::string TrackerSeeds::ObtainPatchedTrackerSeed(std::string_view trackerSeed) {
    const std::optional<int> trackerNum = obtainTrackerNumber(trackerSeed);
    // An unreadable number and one beyond the pool share this path, so callers recognise either by
    // the empty string.
    if (!trackerNum || *trackerNum < 0 || *trackerNum >= static_cast<int>(SeedPool.size())) {
        engine::Debug::LogError("trackerNum larger than SeedPool bounds");
        return {};
    }
    return std::string(SeedPool[static_cast<size_t>(*trackerNum)]);
}

std::optional<int> TrackerSeeds::FindInSeedPool(std::string_view patchedSeed) {
    const auto it = std::find(SeedPool.begin(), SeedPool.end(), patchedSeed);
    if (it == SeedPool.end()) return std::nullopt;
    return static_cast<int>(it - SeedPool.begin());
}

std::string TrackerSeeds::ObtainTrackerSeedFromPatchedSeed(std::string_view patchedSeed) {
    if (const std::optional<int> index = FindInSeedPool(patchedSeed)) {
        // Two digits are written even for small indexes, so index 7 becomes "tr-07" and fits the
        // bare seed pattern.
        const char tens = static_cast<char>('0' + *index / 10);
        const char ones = static_cast<char>('0' + *index % 10);
        return std::string("tr-") + tens + ones;
    }
    // A text that is not in the pool keeps its part before the first dash: "ab-cd" becomes
    // "tr-ab".
    return "tr-" + std::string(patchedSeed.substr(0, patchedSeed.find('-')));
}

bool TrackerSeeds::MatchesTrackerSeedPattern(std::string_view seed) {
    return isBareTrackerSeed(withoutFinalLineFeed(seed));
}

bool TrackerSeeds::MatchesReferenceImageTrackerSeedPattern(std::string_view seed) {
    const std::string_view s = withoutFinalLineFeed(seed);
    // The length of 8 is "v", one digit from 1 to 9, "_" and the five characters of a bare seed;
    // testing it first makes the indexing valid.
    return s.size() == 8 && s[0] == 'v' && s[1] >= '1' && s[1] <= '9' && s[2] == '_' &&
           isBareTrackerSeed(s.substr(3));
}

// Tries the versioned form first, then the bare seed. Both outputs are written on every path, with
// version -1 and an empty seed on failure, so no earlier values remain in the caller's variables.
bool TrackerSeeds::ExtractDataFromReferenceImage(std::string_view parsable, int& version,
                                                 std::string& seed) {
    if (parsable.empty()) {
        version = -1;
        seed.clear();
        return false;
    }

    if (MatchesReferenceImageTrackerSeedPattern(parsable)) {
        const size_t underscore = parsable.find('_');
        const std::string_view versionPart = parsable.substr(0, underscore);
        std::string_view seedPart = parsable.substr(underscore + 1);
        seedPart = seedPart.substr(0, seedPart.find('_'));
        seed.assign(seedPart);

        version = FallbackVersion;
        const std::string_view digits = versionPart.substr(1);
        int parsed = 0;
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
        // The parsed digit is limited to the range from FallbackVersion to MaxVersion, so a higher
        // version in the name is lowered to MaxVersion rather than rejected.
        if (ec == std::errc{} && end == digits.data() + digits.size())
            version = std::clamp(parsed, FallbackVersion, MaxVersion);
        return true;
    }

    if (MatchesTrackerSeedPattern(parsable)) {
        // A bare seed carries no version of its own, so it gets the fallback.
        version = FallbackVersion;
        seed.assign(parsable);
        return true;
    }

    version = -1;
    seed.clear();
    return false;
}

}  // namespace Halvorn::VazizuvIR
