#pragma once
// The host bridge of the access-point scene.

#include "common/NativeComManagerBase.hpp"

namespace Halvorn::AP_RF_AR {

class NativeComManager : public AR::Common::NativeComManagerBase {
  public:
    NativeComManager() = default;
};

}  // namespace Halvorn::AP_RF_AR
