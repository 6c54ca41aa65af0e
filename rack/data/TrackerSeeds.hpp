#pragma once
// The three string forms of a tracker identity:
//   tracker seed          "tr-07"  (used everywhere inside the module)
//   reference-image name  "v2_tr-07" (or the bare seed for version 1)
//   patched tracker seed  SeedPool[7] (what the host receives in the pairing and stores in records)

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Halvorn::VazizuvIR {

class TrackerSeeds {
  public:
    TrackerSeeds() = delete;

    // The version of a bare tracker seed, and the lower clamp of a parsed version.
    static constexpr int FallbackVersion = 1;
    // The upper clamp of a parsed version.
    static constexpr int MaxVersion = 2;

    // Index = tracker number. These strings leave the module and come back in stored records:
    // never change them.
    static constexpr std::array<std::string_view, 20> SeedPool = {
        "79-b306863d81fe7e5fd3805edbdbca023e", "58-191520f6ad4e83d187a2676a8900d657",
        "77-ca195ec7aa5681eaf3ee5729fd4986e3", "17-308729b2b1f5b22c7f993390403663fa",
        "71-d5e5de2343fd63e56f2f8655bea6853c", "26-3ac9c2175fda30ffcf23323e77f1d36b",
        "13-21e02b81c31f0726ba0eba269952f959", "46-5544317c378c14b1c2b5c11e5a08b14e",
        "86-dd41ddde253a91ae26ddb9cf9f791859", "27-2262e55a44481473aae400fc405a09ac",
        "43-79aeb396cc9a1cbe08002b80b4a1919b", "86-8bcd7d0bba01742fa0f9ebbef07eec05",
        "68-d010b0f010567d8e5c10e39853d36236", "86-cecf647aee2f61aafaedc3a38b8b5f86",
        "65-1cd3bcbdcd9f4146d4205db394794781", "92-8156fccbec6479e4cc5e5d26e2e4bd0e",
        "89-9fbe1f3eb5ef37e39c3d93b0da5ccaf4", "26-eaa0660efec41d86e0627b2e2894b7d6",
        "64-4e34fcc95a85767416d5a410c426b2d0", "04-285f4c97f4d10a2e7864f01cd3d01c19",
    };

    // Tracker seed -> its SeedPool entry. A number outside the pool, or a string without a number
    // after its first "-", logs "trackerNum larger than SeedPool bounds" and gives "".
    static std::string ObtainPatchedTrackerSeed(std::string_view trackerSeed);

    // The decimal number after the first "-" (white space around it allowed): "tr-07" gives 7.
    // None when that part holds no number or the number does not fit an int.
    static std::optional<int> obtainTrackerNumber(std::string_view trackerSeed);

    // A patched seed received from the host -> tracker seed. A SeedPool entry maps to "tr-" + its
    // index in two digits (entry 7 gives "tr-07"); the number in front of an entry's "-" is not the
    // tracker number, and several entries share it. Any other value gives "tr-" + its text before
    // the first "-".
    static std::string ObtainTrackerSeedFromPatchedSeed(std::string_view patchedSeed);
    // The SeedPool index of an exact entry, or none.
    static std::optional<int> FindInSeedPool(std::string_view patchedSeed);

    // "tr-" + two ASCII digits, the whole string (a single final line feed is allowed).
    static bool MatchesTrackerSeedPattern(std::string_view seed);
    // "v" + one digit 1-9 + "_" + a tracker seed, the whole string (a single final line feed is
    // allowed).
    static bool MatchesReferenceImageTrackerSeedPattern(std::string_view seed);

    // Reference-image name -> version and tracker seed. A malformed name (empty included) gives
    // false, version -1 and the empty seed.
    static bool ExtractDataFromReferenceImage(std::string_view parsable, int& version,
                                              std::string& seed);
};

}  // namespace Halvorn::VazizuvIR
