#pragma once
// Device-list records made by hand, kept in one storage as the records of a read list are: texts
// are copied in, records shared by pointers that keep the storage.

#include "rack/data/DeviceData.hpp"
#include "rack/data/DeviceListStorage.hpp"

#include <memory>
#include <optional>
#include <string>

namespace Halvorn::VazizuvIR {

class HandMadeRecords {
  public:
    RecordText Text(const std::optional<std::string>& text) {
        if (!text) return std::nullopt;
        return storage_->Keep(*text);
    }
    template <typename T>
    T& New() {
        return storage_->New<T>();
    }
    template <typename T>
    std::shared_ptr<const T> Share(const T& record) const {
        return std::shared_ptr<const T>(storage_, &record);
    }

  private:
    std::shared_ptr<DeviceListStorage> storage_ = std::make_shared<DeviceListStorage>();
};

}  // namespace Halvorn::VazizuvIR
