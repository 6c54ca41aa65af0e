#pragma once
// What the C functions of the platform feed (halvorn_feed.cpp) reach of a module; defined with the
// module in halvorn_ar.cpp.

#include "bindings/halvorn_ar.h"

namespace Halvorn::AR::Bindings {

class HostFeed;

// Null for a null module or one being destroyed.
HostFeed* FeedOf(halvorn_module* module);
// Whether a call now would be re-entrant: made from a callback of the module (or while it is
// destroyed).
bool Reentrant(const halvorn_module* module);
// Runs a destruction that a callback asked for during the current call, once no call of the
// module's is under way any more. `module` may be gone afterwards.
void RunPendingDestroy(halvorn_module* module);

}  // namespace Halvorn::AR::Bindings
