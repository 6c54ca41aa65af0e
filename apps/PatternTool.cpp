/*
 * Writes tracker patterns as PNG files, or compares existing files with newly generated patterns.
 * Run turns the selection into a list of numbers through Resolve and passes it to Write or Check,
 * which both build paths with FileName and so agree on where a pattern lives. A failure on one
 * pattern is printed and counted while the loop carries on, and the count decides the exit code at
 * the end. Nothing is kept between calls; the static methods pass everything by argument.
 */
#include "apps/PatternTool.hpp"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <system_error>

#include "apps/CliChecks.hpp"
#include "engine/core/ImageConversion.hpp"
#include "rack/tracking/PatternGenerator.hpp"

using Halvorn::VazizuvIR::PatternGenerator;

namespace {

// Callers set errno to 0 before opening the file, so a 0 here means the library left no reason,
// and an old error from earlier work is not reported by mistake.
std::string describeErrno() {
    return errno != 0 ? std::strerror(errno) : "unknown error";
}

bool readFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& error) {
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = describeErrno();
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
        error = "read error";
        return false;
    }
    return true;
}

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
               std::string& error) {
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = describeErrno();
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what the stream still buffers, so it has to come before the check: a full
    // disk may only show up here, not in write().
    file.close();
    if (!file) {
        error = describeErrno();
        return false;
    }
    return true;
}

}  // namespace

std::string PatternTool::FileName(int trackerNumber) {
    return fmt::format("v2_tr-{:02d}.png", trackerNumber);
}

std::optional<std::vector<int>> PatternTool::Resolve(const Selection& selection,
                                                     std::string& error) {
    auto outside = [](int n) { return n < kMinTrackerNumber || n > kMaxTrackerNumber; };
    // With neither field set, these bounds stay at 0 and 19, the whole pool. A single number sets
    // both, so 7 becomes the range 7..7 and takes the same checks and loop as a real range.
    int first = 0;
    int last = kPoolSize - 1;
    if (selection.number && selection.range) {
        error = "give either one tracker number or a range, not both";
        return std::nullopt;
    }
    if (selection.number) {
        first = last = *selection.number;
    } else if (selection.range) {
        first = selection.range->first;
        last = selection.range->second;
    }
    // Testing the two ends is enough: once first <= last also holds, each number between them is
    // inside the limits too. For 5..3 both ends pass here and the order check below rejects it.
    for (int n : {first, last}) {
        if (outside(n)) {
            error = fmt::format("tracker number {} is outside {}..{}", n, kMinTrackerNumber,
                                kMaxTrackerNumber);
            return std::nullopt;
        }
    }
    if (first > last) {
        error = fmt::format("the range {}..{} is empty: its first number is above its last", first,
                            last);
        return std::nullopt;
    }
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) numbers.push_back(n);
    return numbers;
}

bool PatternTool::checkFolder(const std::filesystem::path& folder, std::ostream& err) {
    // With an error_code, status() reports trouble through its result instead of throwing, and
    // both tests below read that one result.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(folder, ec);
    if (folder.empty() || !std::filesystem::exists(status)) {
        fmt::print(err, "error: folder does not exist: '{}'\n", folder.string());
        return false;
    }
    if (!std::filesystem::is_directory(status)) {
        fmt::print(err, "error: not a folder: '{}'\n", folder.string());
        return false;
    }
    return true;
}

int PatternTool::Run(const Options& options, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<std::vector<int>> numbers = Resolve(options.selection, error);
    if (!numbers) {
        fmt::print(err, "error: {}\n", error);
        return kExitUsage;
    }
    return options.check ? Check(options.folder, *numbers, out, err)
                         : Write(options.folder, *numbers, out, err);
}

int PatternTool::Write(const std::filesystem::path& folder, const std::vector<int>& numbers,
                       std::ostream& out, std::ostream& err) {
    std::string folderError;
    // An empty path is caught before PrepareOutputFolder is called, which leaves folderError
    // empty; that is why the message is chosen by the same test.
    if (folder.empty() || !CliChecks::PrepareOutputFolder(folder, folderError)) {
        fmt::print(err, "error: {}\n", folder.empty() ? "no folder given" : folderError);
        return kExitWrite;
    }
    int failed = 0;
    for (int n : numbers) {
        const std::filesystem::path path = folder / FileName(n);
        const auto pattern = PatternGenerator::GeneratePattern(n);
        const std::vector<uint8_t> png = Halvorn::engine::ImageConversion::EncodeToPNG(*pattern);
        std::string error;
        // An empty buffer is taken as a failed encode, so no zero-length file is written.
        if (png.empty()) {
            fmt::print(err, "error: cannot encode the pattern of tracker {}\n", n);
            ++failed;
        } else if (!writeFile(path, png, error)) {
            fmt::print(err, "error: cannot write '{}': {}\n", path.string(), error);
            ++failed;
        } else {
            fmt::print(out, "wrote {}\n", path.string());
        }
    }
    if (failed > 0) {
        fmt::print(err, "{} of {} patterns not written\n", failed, numbers.size());
        return kExitWrite;
    }
    return kExitOk;
}

int PatternTool::Check(const std::filesystem::path& folder, const std::vector<int>& numbers,
                       std::ostream& out, std::ostream& err) {
    // A bad folder ends the check at once with its own exit code, rather than listing each pattern
    // as missing.
    if (!checkFolder(folder, err)) return kExitInput;
    int failed = 0;
    for (int n : numbers) {
        const std::filesystem::path path = folder / FileName(n);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            fmt::print(err, "missing {}\n", path.string());
            ++failed;
            continue;
        }
        std::vector<uint8_t> bytes;
        std::string error;
        Halvorn::engine::ImageConversion::Image image;
        if (!readFile(path, bytes, error)) {
            fmt::print(err, "unreadable {}: {}\n", path.string(), error);
            ++failed;
            continue;
        }
        if (!Halvorn::engine::ImageConversion::DecodePNG(bytes, image, &error)) {
            fmt::print(err, "unreadable {}: {}\n", path.string(), error);
            ++failed;
            continue;
        }

        const auto pattern = PatternGenerator::GeneratePattern(n);
        // The sizes must agree before the pixels are compared, since the loop below uses one index
        // for both images and the row arithmetic relies on the shared width.
        if (image.width != pattern->width() || image.height != pattern->height()) {
            fmt::print(err, "differs {}: size {}x{}, expected {}x{}\n", path.string(), image.width,
                       image.height, pattern->width(), pattern->height());
            ++failed;
            continue;
        }
        // Both are bottom row first; report positions as an image viewer shows them.
        const std::span<const Halvorn::engine::Color32> expected = pattern->GetPixels32();
        size_t differing = 0;
        size_t first = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            if (image.pixels[i] != expected[i]) {
                if (differing == 0) first = i;
                ++differing;
            }
        }
        if (differing > 0) {
            // Index to viewer position: in a 480 x 480 image a first difference at index 1000
            // gives column 1000 % 480 = 40 and stored row 1000 / 480 = 2, counted from the bottom,
            // so the row from the top is 480 - 1 - 2 = 477.
            const size_t width = static_cast<size_t>(image.width);
            const size_t column = first % width;
            const size_t rowFromTop = static_cast<size_t>(image.height) - 1 - first / width;
            fmt::print(
                err, "differs {}: {} pixels differ, the first at column {}, row {} from the top\n",
                path.string(), differing, column, rowFromTop);
            ++failed;
            continue;
        }
        fmt::print(out, "ok {}\n", path.string());
    }
    if (failed > 0) {
        fmt::print(err, "{} of {} patterns do not match\n", failed, numbers.size());
        return kExitFailed;
    }
    fmt::print(out, "all {} patterns match\n", numbers.size());
    return kExitOk;
}
