/*
 * Sorts the members of a JSON object onto the fields of a record and words the errors of the
 * mapping layer. ReadFields calls MatchMembers once per object to fill the slots, then PickMember
 * chooses from each slot as its field is read. Mismatch and OutOfRange set a shape error, which
 * ends the read; a repeated key is only noted, and reading goes on.
 */
#include "common/JsonCodec.hpp"

#include <fmt/format.h>

namespace Halvorn::AR::Common::json_detail {

namespace {

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

}  // namespace

// Each member is tried against each name without stopping at a hit, so one key can be exact for
// one field and a letter-case match for another.
void MatchMembers(JsonValue object, const std::string_view* names, FieldSlot* slots, size_t count,
                  bool foldCase) {
    object.ForEachMember([&](std::string_view key, JsonValue value) {
        for (size_t i = 0; i < count; ++i) {
            if (key.size() != names[i].size()) continue;
            FieldSlot& slot = slots[i];
            if (key == names[i]) {
                ++slot.exactCount;
                slot.exact = value;
                slot.exactKey = key;
            } else if (foldCase && equalsIgnoringAsciiCase(key, names[i])) {
                // Later matches overwrite folded and foldedKey, while the first key is kept for
                // the message in PickMember.
                if (slot.foldedCount++ == 0) slot.firstFoldedKey = key;
                slot.folded = value;
                slot.foldedKey = key;
            }
        }
        return true;
    });
}

// The result points into slot, which must outlive it. With "MAC" and "mac" both present for mac,
// the exact one wins and nothing is noted.
void PickMember(JsonValue object, const FieldSlot& slot, std::string_view name,
                const JsonValue*& value, std::string_view& key, JsonReader::Error& error) {
    value = nullptr;
    if (slot.exactCount > 0) {
        if (slot.exactCount > 1) DuplicateKey(object, slot.exactKey, error);
        value = &slot.exact;
        key = slot.exactKey;
        return;
    }
    if (slot.foldedCount == 0) return;
    if (slot.foldedCount > 1) {
        if (slot.firstFoldedKey == slot.foldedKey)
            DuplicateKey(object, slot.foldedKey, error);
        else
            error.NoteDuplicate(
                object, fmt::format("keys {} and {} both differ from {} only in "
                                    "letter case",
                                    JsonReader::Quoted(slot.firstFoldedKey),
                                    JsonReader::Quoted(slot.foldedKey), JsonReader::Quoted(name)));
    }
    value = &slot.folded;
    key = slot.foldedKey;
}

// The result is always false, so a Read can return the call directly.
bool Mismatch(JsonValue value, const char* expected, JsonReader::Error& error) {
    error.SetShape(
        fmt::format("expected {}, found {}", expected, JsonValue::KindName(value.kind())));
    return false;
}

bool OutOfRange(JsonValue value, const char* type, JsonReader::Error& error) {
    error.SetShape(fmt::format("number {} is out of range for {}", value.GetDouble(), type));
    return false;
}

void DuplicateKey(JsonValue object, std::string_view key, JsonReader::Error& error) {
    error.NoteDuplicate(object,
                        fmt::format("key {} occurs more than once", JsonReader::Quoted(key)));
}

}  // namespace Halvorn::AR::Common::json_detail
