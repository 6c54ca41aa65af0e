/*
 * Drives the pattern tool the way its command does and judges it by exit codes, the two output
 * streams and the PNG files left on disk. The fixture gives each test an emptied folder, and run()
 * hands that folder to the tool with a selection and a flag: false writes the files, true compares
 * those already there. The expected pictures are generated afresh by PatternGenerator, not stored,
 * and the comparison test first writes a good set and then spoils single files of it.
 */
#include "apps/PatternTool.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/ImageConversion.hpp"
#include "rack/tracking/PatternGenerator.hpp"

namespace {

namespace fs = std::filesystem;
using Halvorn::VazizuvIR::PatternGenerator;
using testing::HasSubstr;

class PatternToolTest : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(HALVORN_BINARY_DIR) / "test-output" / "PatternToolTest" / info->name();
        // Cleared before the test and not after it, so files of an earlier run cannot satisfy an
        // existence check, while those of a failed run stay for a look.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }

    int run(PatternTool::Selection selection, bool check) {
        // A test may call this several times; without the reset, text of an earlier run could
        // satisfy a later expectation.
        out_.str("");
        err_.str("");
        return PatternTool::Run({folder_, selection, check}, out_, err_);
    }

    // A file that cannot be opened gives an empty vector, which the caller's size assertion then
    // catches.
    static std::vector<uint8_t> readBytes(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    static void writeTexture(const Halvorn::engine::Texture2D& texture, const fs::path& path) {
        const std::vector<uint8_t> png = Halvorn::engine::ImageConversion::EncodeToPNG(texture);
        // Truncating matters because these pictures replace files the tool wrote: no bytes of a
        // longer old file may remain after the new end.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }

    fs::path folder_;
    // Holds the text of the latest run() only. Tests that call PatternTool::Run directly, for
    // another folder, bring their own streams.
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(PatternToolTest, FileNamesAreReferenceImageNames) {
    EXPECT_EQ(PatternTool::FileName(7), "v2_tr-07.png");
    EXPECT_EQ(PatternTool::FileName(0), "v2_tr-00.png");
    EXPECT_EQ(PatternTool::FileName(99), "v2_tr-99.png");
}

TEST_F(PatternToolTest, SelectionOfOneNumberARangeOrThePool) {
    std::string error;
    using Numbers = std::vector<int>;
    EXPECT_EQ(PatternTool::Resolve({7, std::nullopt}, error), Numbers{7});
    // Both ends of a range belong to it: 3..5 gives three numbers and 99..99 gives one. The extra
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(PatternTool::Resolve({std::nullopt, std::pair{3, 5}}, error), (Numbers{3, 4, 5}));
    EXPECT_EQ(PatternTool::Resolve({std::nullopt, std::pair{99, 99}}, error), Numbers{99});
    // With neither a number nor a range, the selection falls back to the pool, the 20 numbers 0 to
    // 19, not the full 0..99.
    const auto pool = PatternTool::Resolve({}, error);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->size(), 20u);
    EXPECT_EQ(pool->front(), 0);
    EXPECT_EQ(pool->back(), 19);

    struct Bad {
        PatternTool::Selection selection;
        std::string_view message;
    };
    // A single number just past either limit, a range whose end alone is too large (120 is named,
    // not 5), a reversed range, and a number together with a range.
    for (const Bad& bad : {
             Bad{{100, std::nullopt}, "tracker number 100 is outside 0..99"},
             Bad{{-1, std::nullopt}, "tracker number -1 is outside 0..99"},
             Bad{{std::nullopt, std::pair{5, 120}}, "tracker number 120 is outside 0..99"},
             Bad{{std::nullopt, std::pair{9, 3}}, "the range 9..3 is empty"},
             Bad{{1, std::pair{2, 3}}, "not both"},
         }) {
        // Without this, a message left by the previous case could stand in for one that Resolve
        // failed to set.
        error.clear();
        EXPECT_EQ(PatternTool::Resolve(bad.selection, error), std::nullopt);
        EXPECT_THAT(error, HasSubstr(bad.message));
    }
}

TEST_F(PatternToolTest, WritesTopRowFirstRgbaPngsOfThePatterns) {
    // Two numbers are written so that the missing neighbours, 05 and 08, show that neither end of
    // the range is off by one.
    ASSERT_EQ(run({std::nullopt, std::pair{6, 7}}, false), PatternTool::kExitOk) << err_.str();
    EXPECT_THAT(out_.str(), HasSubstr("v2_tr-07.png"));
    EXPECT_FALSE(fs::exists(folder_ / "v2_tr-05.png"));
    EXPECT_FALSE(fs::exists(folder_ / "v2_tr-08.png"));

    for (int n : {6, 7}) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> bytes = readBytes(folder_ / PatternTool::FileName(n));
        // IHDR: width, height, bit depth 8, colour type 6 (RGBA).
        ASSERT_GE(bytes.size(), 33u);
        // The PNG signature takes 8 bytes and the chunk's length and type 4 each, so the width
        // starts at byte 16; ten bytes cover width, height, depth and colour type.
        const std::vector<uint8_t> ihdr(bytes.begin() + 16, bytes.begin() + 26);
        // Sizes are big-endian: 0x01E0 is 256 + 224 = 480.
        EXPECT_EQ(ihdr, (std::vector<uint8_t>{0, 0, 1, 0xE0, 0, 0, 1, 0xE0, 8, 6}));

        Halvorn::engine::ImageConversion::Image image;
        ASSERT_TRUE(Halvorn::engine::ImageConversion::DecodePNG(bytes, image));
        const auto pattern = PatternGenerator::GeneratePattern(n);
        ASSERT_EQ(image.width, 480);
        ASSERT_EQ(image.height, 480);
        // The decoded pixels are in the texture's own row order, so the two sequences compare
        // directly, without a flip.
        EXPECT_TRUE(std::ranges::equal(image.pixels, pattern->GetPixels32()));
    }
}

TEST_F(PatternToolTest, CheckPassesOnWrittenFilesAndFailsOnAnyDifference) {
    ASSERT_EQ(run({}, false), PatternTool::kExitOk) << err_.str();
    // This clean pass shows that the failures further down come from the spoiled files alone.
    ASSERT_EQ(run({}, true), PatternTool::kExitOk) << err_.str();
    EXPECT_THAT(out_.str(), HasSubstr("all 20 patterns match"));

    // One pixel changed: the top-left pixel of the image is texture row 479.
    auto tampered = PatternGenerator::GeneratePattern(4);
    // The check counts rows from the top of the image, so the message expected below calls this
    // row 0 (479 - 479).
    tampered->SetPixel32(0, 479, {1, 2, 3, 255});
    writeTexture(*tampered, folder_ / "v2_tr-04.png");
    // Another tracker's pattern under this name.
    writeTexture(*PatternGenerator::GeneratePattern(12), folder_ / "v2_tr-11.png");
    fs::remove(folder_ / "v2_tr-13.png");
    writeTexture(Halvorn::engine::Texture2D(240, 240), folder_ / "v2_tr-14.png");
    {
        std::ofstream junk(folder_ / "v2_tr-15.png", std::ios::binary | std::ios::trunc);
        junk << "not a picture";
    }

    // Five files are now spoiled (04, 11, 13, 14 and 15), each in a different way; one run has to
    // report them all and not stop at the first.
    EXPECT_EQ(run({}, true), PatternTool::kExitFailed);
    const std::string errors = err_.str();
    EXPECT_THAT(errors, HasSubstr("v2_tr-04.png: 1 pixels differ, the first at column 0, row 0"));
    EXPECT_THAT(errors, HasSubstr("differs " + (folder_ / "v2_tr-11.png").string()));
    EXPECT_THAT(errors, HasSubstr("missing " + (folder_ / "v2_tr-13.png").string()));
    EXPECT_THAT(errors, HasSubstr("v2_tr-14.png: size 240x240, expected 480x480"));
    EXPECT_THAT(errors, HasSubstr("unreadable " + (folder_ / "v2_tr-15.png").string()));
    EXPECT_THAT(errors, HasSubstr("5 of 20 patterns do not match"));
    // Matching files are listed on the output stream and faults on the error stream; 05 lies
    // between two bad files and must still pass.
    EXPECT_THAT(out_.str(), HasSubstr("ok " + (folder_ / "v2_tr-05.png").string()));

    // Only the selected number is checked.
    EXPECT_EQ(run({5, std::nullopt}, true), PatternTool::kExitOk) << err_.str();
    // Checking repairs nothing: 04 is still the changed picture from above.
    EXPECT_EQ(run({4, std::nullopt}, true), PatternTool::kExitFailed);
}

TEST_F(PatternToolTest, WritingMakesAMissingFolderAndRefusesAFile) {
    // Two levels are missing, so the tool has to create the parent as well.
    const fs::path missing = folder_ / "new" / "folder";
    std::ostringstream out, err;
    EXPECT_EQ(PatternTool::Run({missing, {7, std::nullopt}, false}, out, err), PatternTool::kExitOk)
        << err.str();
    EXPECT_TRUE(fs::is_regular_file(missing / "v2_tr-07.png"));
    EXPECT_EQ(fs::directory_iterator(missing)->path().filename(), "v2_tr-07.png");

    const fs::path file = folder_ / "a file";
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // tool looks at it.
    std::ofstream(file) << "x";
    err.str("");
    // When writing, a file in the folder's place gives the write code; the checking test below
    // gets the input code for the same obstacle.
    EXPECT_EQ(PatternTool::Run({file, {}, false}, out, err), PatternTool::kExitWrite);
    EXPECT_THAT(err.str(), HasSubstr("'" + file.string() + "' is not a folder"));
}

TEST_F(PatternToolTest, CheckingNeedsAnExistingFolder) {
    const fs::path missing = folder_ / "no such folder";
    const fs::path file = folder_ / "a file";
    std::ofstream(file) << "x";
    std::ostringstream out, err;
    EXPECT_EQ(PatternTool::Run({missing, {}, true}, out, err), PatternTool::kExitInput);
    EXPECT_THAT(err.str(), HasSubstr("folder does not exist: '" + missing.string() + "'"));
    // Unlike writing, checking must not create the folder it was given.
    EXPECT_FALSE(fs::exists(missing));
    err.str("");
    EXPECT_EQ(PatternTool::Run({file, {}, true}, out, err), PatternTool::kExitInput);
    EXPECT_THAT(err.str(), HasSubstr("not a folder: '" + file.string() + "'"));
    EXPECT_EQ(out.str(), "");
}

TEST_F(PatternToolTest, NumberOutsideTheRangeWritesNothing) {
    EXPECT_EQ(run({100, std::nullopt}, false), PatternTool::kExitUsage);
    EXPECT_THAT(err_.str(), HasSubstr("error: tracker number 100 is outside 0..99"));
    // The selection is refused as a whole before any file is made.
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(PatternToolTest, UnwritableFileIsReportedAndTheOthersAreStillWritten) {
    // A folder where the file should go cannot be opened for writing, even by root.
    fs::create_directory(folder_ / "v2_tr-02.png");
    // The blocked number is the middle one of 1..3, so a file is expected on each side of the
    // failure.
    EXPECT_EQ(run({std::nullopt, std::pair{1, 3}}, false), PatternTool::kExitWrite);
    EXPECT_THAT(err_.str(), HasSubstr("error: cannot write '" +
                                      (folder_ / "v2_tr-02.png").string() + "': Is a directory"));
    // The total counts the selected numbers, three here, not the pool of 20.
    EXPECT_THAT(err_.str(), HasSubstr("1 of 3 patterns not written"));
    EXPECT_TRUE(fs::is_regular_file(folder_ / "v2_tr-01.png"));
    EXPECT_TRUE(fs::is_regular_file(folder_ / "v2_tr-03.png"));
}

}  // namespace
