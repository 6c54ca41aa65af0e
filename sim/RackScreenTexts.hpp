#pragma once
// What the user reads on the rack experience's screen, looked at after every frame and written to
// the transcript (as screen entries) whenever it changes:
//   "guidance": the calibration or set-up canvas's title and its description or state line
//   "tracking hint": the set-up canvas's tracking hint
//   "transition": the transition canvas's sentence, or its action panel's title and text
//   "tracking banner": the sentence of the not-tracking banner
//   "device": the current device's name and IP on the inspection canvas
//   "modal": the open modal of the inspection canvas, and the title of its confirmation dialog
//   "search rows": the search results, one row after another (a device's title, then "- " and
//     the name of what hangs on each of its ports)
//   "ripple banner": the located client's banner
// An element that is not shown reads "hidden"; texts are quoted, parts joined with " | ".

#include <map>
#include <string>

#include "sim/Transcript.hpp"

namespace Halvorn::Sim {

class RackScreenTexts {
  public:
    explicit RackScreenTexts(Transcript& transcript) : transcript_(transcript) {}

    void Look();

  private:
    void record(const std::string& what, const std::string& now);

    Transcript& transcript_;
    std::map<std::string, std::string> shown_;
};

}  // namespace Halvorn::Sim
