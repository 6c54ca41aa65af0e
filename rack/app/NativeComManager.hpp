#pragma once
// The host bridge of the rack scene.

#include "common/NativeComManagerBase.hpp"

namespace Halvorn::VazizuvIR {

class NativeComManager : public AR::Common::NativeComManagerBase {
  public:
    NativeComManager() = default;
};

}  // namespace Halvorn::VazizuvIR
