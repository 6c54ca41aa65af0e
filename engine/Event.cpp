/*
 * Hands out token ids starting at 1, because id 0 marks an invalid token.
 */
#include "engine/Event.hpp"

namespace engine::detail {

uint64_t nextEventTokenId() {
    static uint64_t next = 0;
    return ++next;
}

}  // namespace engine::detail
