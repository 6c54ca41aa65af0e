#pragma once
// Reads a parsed device-list document into records in one DeviceListStorage.
//
// The device list is the largest document the module reads (a thousand devices of 48 ports is
// some 8 MB), read again for every list the host sends, so it gets a reader of its own instead of
// the typed mapping layer. The rules stay those of JsonCodec.hpp for records: keys matched exactly,
// else regardless of letter case; unknown keys ignored; null read as a missing key; a repeated key
// (or several letter-case variants) read last and noted; the first shape error in field order,
// named by its path. Values it does not read itself (an integral port number written as 4.0) and
// every failure go through JsonCodec, so the values and the texts of the warnings are the same.

#include "common/JsonReader.hpp"
#include "common/JsonValue.hpp"
#include "rack/data/DeviceData.hpp"

namespace Halvorn::VazizuvIR {

class DeviceListReader {
  public:
    DeviceListReader() = delete;

    // root: a value of a parsed document other than null; out: the devices (null elements stay
    // null). False with a shape error in error; a repeated key is noted in error.
    static bool Read(AR::Common::JsonValue root, DeviceList& out,
                     AR::Common::JsonReader::Error& error);
};

}  // namespace Halvorn::VazizuvIR
