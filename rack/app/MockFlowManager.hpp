#pragma once
// Placeholder of the mocking tools; no behaviour yet.

#include "common/Singleton.hpp"

namespace Halvorn::VazizuvIR::Mocking {

class MockFlowManager : public AR::Common::Singleton<MockFlowManager> {};

}  // namespace Halvorn::VazizuvIR::Mocking
