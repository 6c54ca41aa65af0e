#pragma once
// The folder the module reads its data assets from (the supported-model catalogue, sample data,
// the detector model and its labels).
//
// The folder is, in this order: the one set with Set (by the host through the C interface, or by
// the command-line program); else the environment variable HALVORN_ASSETS when it is set and not
// empty; else the installed folder (SetInstalledFolder: the share/ folder of the installation an
// installed library was loaded from); else the assets/ folder of the source tree this library was
// built from. It is a setting of the process: constructing a Player leaves it alone.

#include <string>
#include <string_view>

namespace Halvorn::engine {

class AssetPath {
  public:
    // The asset folder, without a trailing separator.
    static std::string Get();
    // Sets the folder; the empty string goes back to the default.
    static void Set(std::string folder);
    // The folder set with Set; empty when none is.
    static const std::string& Override() { return folder_; }
    // The folder used when none is set: $HALVORN_ASSETS, else the installed folder, else the
    // source tree's assets/.
    static std::string Default();
    // The installed folder; the empty string: none.
    static void SetInstalledFolder(std::string folder);
    // The path of a file of the asset folder.
    static std::string Resolve(std::string_view fileName);

  private:
    static inline std::string folder_;
    static inline std::string installed_;
};

}  // namespace Halvorn::engine
