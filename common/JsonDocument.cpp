/*
 * Holds the parts of whole-document reading that do not depend on the type read: the reader, its
 * clean-up and the logging.
 */
#include "common/JsonDocument.hpp"

#include "engine/core/Debug.hpp"

namespace Halvorn::AR::Common {

namespace {
// Parser buffers kept between documents; device lists stay well below this.
constexpr size_t RetainedParserCapacity = size_t{32} << 20;
}  // namespace

// One reader per thread needs no lock, but a nested Deserialize on the same thread would replace
// the document still being read.
JsonReader& JsonDocument::reader() {
    thread_local JsonReader r;
    return r;
}

// Frees the document, so this comes after the last use of Root().
void JsonDocument::afterRead(size_t documentSize) {
    if (documentSize > RetainedParserCapacity) reader().ReleaseBuffers();
}

void JsonDocument::warn(const JsonReader::Error& error, engine::LogLevel level) {
    if (level == engine::LogLevel::Error)
        engine::Debug::LogError(error.ToString());
    else if (level == engine::LogLevel::Log)
        engine::Debug::Log(error.ToString());
    else
        engine::Debug::LogWarning(error.ToString());
}

void JsonDocument::warnDuplicate(const JsonReader::Error& error, JsonValue root) {
    engine::Debug::LogWarning(error.DuplicateToString(root));
}

}  // namespace Halvorn::AR::Common
