#pragma once
// The rack scene's click sound: each tac() instantiates the one-shot sound template under this
// object, which plays it (and removes itself, as the template decides).

#include "common/Singleton.hpp"
#include "engine/core/Template.hpp"

namespace Halvorn::VazizuvIR {

class AudioManager : public AR::Common::Singleton<AudioManager> {
  public:
    // Set in the scene: the one-shot click.
    engine::Template tacTemplate;

    void tac();
};

}  // namespace Halvorn::VazizuvIR
