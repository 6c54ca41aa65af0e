#pragma once
// Which fields a record has in JSON, in declaration order (the order the writer uses).
//
// A record of our own lists its fields in a static member function:
//
//     struct ISPData {
//         std::optional<std::string> name;
//         std::optional<std::string> icon;
//         static constexpr auto JsonFields() {
//             return std::tuple{JsonField{"name", &ISPData::name}, JsonField{"icon",
//             &ISPData::icon}};
//         }
//     };
//
// A type we cannot change (an engine type) gets a specialisation instead:
//
//     template <>
//     struct JsonMapping<Halvorn::engine::Vector3> {
//         static constexpr auto Fields() {
//             return std::tuple{JsonField{"x", &Halvorn::engine::Vector3::x}, JsonField{"y",
//             &Halvorn::engine::Vector3::y},
//                               JsonField{"z", &Halvorn::engine::Vector3::z}};
//         }
//     };
//
// (Halvorn::engine::Vector3 is mapped below: {"x":..,"y":..,"z":..}.)
//
// Keys are matched exactly first and then regardless of ASCII letter case. A format whose keys
// must match exactly says so in its record:
//
//         static constexpr bool JsonExactKeys = true;
//
// That is all a record needs: JsonCodec<T> then reads it (with the key rules of JsonCodec.hpp) and
// writes it, and so does every vector, optional, shared_ptr and string-keyed map of it. Field types
// must themselves have a JsonCodec (bool, integers, float, double, std::string, records and the
// containers above). The specialisation must be visible wherever the type is read or written.

#include "common/JsonField.hpp"
#include "engine/core/Vector3.hpp"

#include <tuple>

namespace Halvorn::AR::Common {

template <typename T>
struct JsonMapping {
    static constexpr auto Fields() requires requires { T::JsonFields(); }
    { return T::JsonFields(); }
    // Whether a key differing from a field name only in letter case is refused.
    static constexpr bool ExactKeys() {
        if constexpr (requires { T::JsonExactKeys; })
            return T::JsonExactKeys;
        else
            return false;
    }
};

template <>
struct JsonMapping<engine::Vector3> {
    static constexpr auto Fields() {
        return std::tuple{JsonField{"x", &engine::Vector3::x}, JsonField{"y", &engine::Vector3::y},
                          JsonField{"z", &engine::Vector3::z}};
    }
    static constexpr bool ExactKeys() { return true; }
};

}  // namespace Halvorn::AR::Common
