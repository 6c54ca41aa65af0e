#pragma once
// Placeholder of the mocking tools; no behaviour yet.

#include "common/Singleton.hpp"

namespace Halvorn::VazizuvIR::Mocking {

class MockAPIManager : public AR::Common::Singleton<MockAPIManager> {};

}  // namespace Halvorn::VazizuvIR::Mocking
