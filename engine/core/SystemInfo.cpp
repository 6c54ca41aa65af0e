/*
 * Sets both process-wide strings back to the values they start with.
 */
#include "engine/core/SystemInfo.hpp"

namespace Halvorn::engine {

void SystemInfo::Reset() {
    os_ = "Android OS 13 / API-33";
    model_ = "Generic Android";
}

}  // namespace Halvorn::engine
