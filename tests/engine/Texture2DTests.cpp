/*
 * Checks that textures made together by CreateBatch behave as separate textures although they
 * share one block of memory. Writes to one must not reach its neighbours, a survivor must keep the
 * block alive, and a copy must own its pixels.
 */
#include "engine/core/Texture2D.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Halvorn::engine::Color32;
using Halvorn::engine::Texture2D;
using Halvorn::engine::TextureFormat;

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kInk{200, 10, 20, 255};

TEST(Texture2D, ABatchGivesTexturesOfTheirOwnPixelsInTheFillColour) {
    for (const Color32 fill : {kBlack, Color32{}}) {
        std::vector<std::shared_ptr<Texture2D>> batch =
            Texture2D::CreateBatch(3, 5, 4, TextureFormat::ARGB32, false, fill);
        ASSERT_EQ(batch.size(), 3u);
        for (const auto& t : batch) {
            EXPECT_EQ(t->width(), 5);
            EXPECT_EQ(t->height(), 4);
            EXPECT_EQ(t->format(), TextureFormat::ARGB32);
            for (const Color32 c : t->GetPixels32()) ASSERT_EQ(c, fill);
        }
        // Writing every pixel of the middle one leaves its neighbours in the block alone.
        batch[1]->Fill(kInk);
        for (const Color32 c : batch[0]->GetPixels32()) ASSERT_EQ(c, fill);
        for (const Color32 c : batch[2]->GetPixels32()) ASSERT_EQ(c, fill);
        // The block lives as long as any of its textures.
        std::shared_ptr<Texture2D> last = batch[2];
        batch.clear();
        // Position (4, 3) is the last pixel of a 5 x 4 texture, so the write reaches the far end
        // of its pixels after the other references are gone.
        last->SetPixel32(4, 3, kInk);
        EXPECT_EQ(last->GetPixel32(4, 3), kInk);
    }
    // A count of zero is accepted and gives an empty list.
    EXPECT_TRUE(Texture2D::CreateBatch(0, 5, 4, TextureFormat::RGBA32, false, kBlack).empty());
}

TEST(Texture2D, ACopyOfATextureOfABatchHasPixelsOfItsOwn) {
    auto batch = Texture2D::CreateBatch(2, 3, 3, TextureFormat::RGBA32, false, kBlack);
    Texture2D copy = *batch[0];
    copy.SetPixel32(1, 1, kInk);
    EXPECT_EQ(batch[0]->GetPixel32(1, 1), kBlack);
    // With the batch gone, the copy can only be read if it holds its own pixels.
    batch.clear();
    EXPECT_EQ(copy.GetPixel32(1, 1), kInk);
    EXPECT_EQ(copy.GetPixel32(0, 0), kBlack);

    Texture2D assigned(1, 1);
    // Assignment replaces the 1 x 1 size as well as the pixels, and again copies rather than
    // shares.
    assigned = copy;
    assigned.SetPixel32(0, 0, kInk);
    EXPECT_EQ(copy.GetPixel32(0, 0), kBlack);
    EXPECT_EQ(assigned.width(), 3);
}

}  // namespace
