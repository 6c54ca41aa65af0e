/*
 * Checks the device model against a configurable list at start-up and, on a match, lets two frames
 * end before the routine finishes; other models leave at once.
 */
#include "rack/app/CameraConfigurator.hpp"

#include "common/DeviceInfo.hpp"
#include "common/Global.hpp"

namespace Halvorn::VazizuvIR {

void CameraConfigurator::Start() {
    StartRoutine(configure());
}

engine::Routine CameraConfigurator::configure() {
    if (!DeviceInfo::CheckIfCurrentDeviceIs(devicesToCheck)) co_return;
    co_await Global::WaitForEndOfFrame;
    co_await Global::WaitForEndOfFrame;
}

}  // namespace Halvorn::VazizuvIR
