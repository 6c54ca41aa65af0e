#pragma once
// A library of reference images, in order. A prebuilt library is fixed; image tracking may hand
// out a mutable one at run time (MutableReferenceImageLibrary) that images can be added to.
//
// Entries given without a guid get one derived from the library's name, the entry's index and its
// name, so the same library built twice has the same identities.

#include "engine/platform/ReferenceImage.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::engine {

class ReferenceImageLibrary {
  public:
    explicit ReferenceImageLibrary(std::string name = {}, std::vector<ReferenceImage> images = {});
    virtual ~ReferenceImageLibrary() = default;
    ReferenceImageLibrary(const ReferenceImageLibrary&) = delete;
    ReferenceImageLibrary& operator=(const ReferenceImageLibrary&) = delete;

    const std::string& name() const { return name_; }
    int count() const { return static_cast<int>(images_.size()); }
    // By index in library order; the reference is good until the library changes.
    const ReferenceImage& operator[](int index) const {
        return images_.at(static_cast<size_t>(index));
    }
    const std::vector<ReferenceImage>& images() const { return images_; }
    // Null when no entry has this guid.
    const ReferenceImage* FindByGuid(std::string_view guid) const;

    virtual bool isMutable() const { return false; }

    // The guid an entry gets when none is given.
    static std::string MakeGuid(std::string_view libraryName, size_t index,
                                std::string_view imageName);

  protected:
    // Appends, giving the entry a guid when it has none.
    void append(ReferenceImage image);

  private:
    std::string name_;
    std::vector<ReferenceImage> images_;
};

}  // namespace Halvorn::engine
