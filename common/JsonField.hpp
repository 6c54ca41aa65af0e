#pragma once
// One field of a record as the JSON layer sees it: its JSON name and the member it is stored in.
// Lists of these describe a record to the reader and the writer; see JsonMapping.hpp.

#include <string_view>

namespace Halvorn::AR::Common {

template <typename Record, typename Member>
struct JsonField {
    std::string_view name;
    Member Record::*member;
};

template <typename Record, typename Member>
JsonField(std::string_view, Member Record::*) -> JsonField<Record, Member>;

}  // namespace Halvorn::AR::Common
