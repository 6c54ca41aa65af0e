/*
 * Hands out token ids from 1 up, as 0 means invalid.
 */
#include "engine/core/Event.hpp"

namespace Halvorn::engine::detail {

uint64_t nextEventTokenId() {
    static uint64_t next = 0;
    return ++next;
}

}  // namespace Halvorn::engine::detail
