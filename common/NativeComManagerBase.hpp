#pragma once
// The host bridge of a scene. The host reaches the four entry points by the bridge object's name
// with one string; each entry point hands its argument on unchanged to the subscribers of its
// event. Upstream requests go out through plexaSendUpstream.
//
// Each scene holds one concrete bridge (a NativeComManager of its experience); both share this
// class's singleton slot, so Instance() is the bridge of the loaded scene.

#include "common/Singleton.hpp"
#include "engine/core/Event.hpp"

#include <string>
#include <string_view>

namespace Halvorn::AR::Common {

class NativeComManagerBase : public Singleton<NativeComManagerBase> {
  public:
    // Names of the upstream requests.
    class Queries {
      public:
        static constexpr std::string_view TrackerMacPair = "tracker_mac_pair";
        static constexpr std::string_view ShowTrackers = "show_trackers";
        static constexpr std::string_view HideTrackers = "hide_trackers";
        static constexpr std::string_view SpatialRecord = "spatial_record";
        static constexpr std::string_view DeleteSpatialRecord = "delete_spatial_record";
        static constexpr std::string_view SuspendAR = "suspend_ar";
        static constexpr std::string_view DeviceList = "device_list";
        static constexpr std::string_view FetchAPInfo = "fetch_ap_info";
    };

    // Names under which the host reaches the entry points.
    static constexpr std::string_view OnSDNDataUpdateEntryPoint = "onSDNDataUpdate";
    static constexpr std::string_view OnSpatialRecordUpdateEntryPoint = "onSpatialRecordUpdate";
    static constexpr std::string_view OnAPInfoUpdateEntryPoint = "onAPInfoUpdate";
    static constexpr std::string_view SetPlexaPlayerIOEntryPoint = "setPlexaPlayerIO";

    // Control actions of setPlexaPlayerIO.
    static constexpr std::string_view ResetARAction = "reset_ar";
    static constexpr std::string_view UnloadARAction = "unload_ar";
    static constexpr std::string_view QuitARAction = "quit_ar";

    engine::Event<const std::string&> OnSDNDataUpdate;
    engine::Event<const std::string&> OnSpatialRecordUpdate;
    engine::Event<const std::string&> OnAPInforUpdate;
    engine::Event<> OnResetAR;

    // Entry points.
    void onSDNDataUpdate(const std::string& deviceListJson);
    void onSpatialRecordUpdate(const std::string& SpatialRecordJson);
    void onAPInfoUpdate(const std::string& json);
    // "reset_ar" raises OnResetAR, "unload_ar" asks the engine to unload, "quit_ar" to quit;
    // anything else (compared exactly) is logged and ignored.
    void setPlexaPlayerIO(const std::string& action);

    // Sends a request to the host; false (with an error log naming the request) when the host
    // call failed.
    bool plexaSendUpstream(std::string_view name, std::string_view data);

  protected:
    NativeComManagerBase();
};

}  // namespace Halvorn::AR::Common
