/*
 * Keeps one process-wide pointer in a function-local static; a source being destroyed clears it
 * only if no other source has replaced it.
 */
#include "rack/data/RackDataSource.hpp"

namespace Halvorn::VazizuvIR {

namespace {
RackDataSource*& current() {
    static RackDataSource* source = nullptr;
    return source;
}
}  // namespace

void RackDataSource::SetCurrent(RackDataSource* source) {
    current() = source;
}

RackDataSource::~RackDataSource() {
    if (current() == this) current() = nullptr;
}

RackDataSource* RackDataSource::Current() {
    return current();
}

}  // namespace Halvorn::VazizuvIR
