/*
 * Checks how SkinSet loads the skin images and cuts pieces from them, using a fake codec that
 * records each read and where a piece's pixels came from. The fixture registers a 375x175 image
 * for every slot and counts failure reports. One group of tests covers the default loading, where
 * the first request reads the whole table; the derived fixture covers reading slot by slot. Tests
 * change the codec's files before the read they mean to affect, since a decoded image is not read
 * again while it is held.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "skin/skin_set.h"
#include "skin/fake_codec.h"

namespace zeltar {
namespace {

using test::FakeCodec;
using test::FakeImage;

constexpr const char* kProgramFolder = "/opt/updater";

std::string PathOf(int slot) { return SkinFilePath(kProgramFolder, '/', slot); }

class SkinSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The set reads nothing until it is first asked, so the files can be registered after it
        // has been constructed.
        for (int slot = 1; slot <= kSkinSlotCount; ++slot) codec.files[PathOf(slot)] = {375, 175};
        skins.SetFailureHandler([this] { ++failures; });
    }

    // Declared before the set that is built on it: members are constructed in this order and
    // destroyed in reverse.
    FakeCodec codec;
    SkinSet skins{codec, kProgramFolder, '/'};
    int failures = 0;
};

TEST_F(SkinSetTest, LoadsEveryFileOnceInTableOrderOnFirstUse) {
    EXPECT_TRUE(codec.loads.empty());

    ASSERT_NE(skins.GetSkinImage(13), nullptr);
    ASSERT_EQ(codec.loads.size(), 32u);
    EXPECT_EQ(codec.loads.front(), "/opt/updater/ZELTARUpdater_Skins/01 Firmware incorrect Normal.bmp");
    EXPECT_EQ(codec.loads[27], "/opt/updater/ZELTARUpdater_Skins/10 Firmware update Normal.bmp");
    EXPECT_EQ(codec.loads.back(), "/opt/updater/ZELTARUpdater_Skins/11 Please exit Push.bmp");

    skins.GetSkinImage(1);
    skins.GetSkinImage(32);
    EXPECT_EQ(codec.loads.size(), 32u);
}

TEST_F(SkinSetTest, SlotHoldsTheImageOfItsOwnFile) {
    for (int slot = 1; slot <= kSkinSlotCount; ++slot) {
        // The cast holds because the fake codec creates nothing but FakeImage objects.
        auto* image = static_cast<const FakeImage*>(skins.GetSkinImage(slot));
        ASSERT_NE(image, nullptr) << slot;
        EXPECT_EQ(image->source, PathOf(slot));
    }
    EXPECT_EQ(skins.GetSkinImage(0), nullptr);
    EXPECT_EQ(skins.GetSkinImage(33), nullptr);
    EXPECT_EQ(failures, 0);
}

TEST_F(SkinSetTest, CutCopiesTheRectangleFromItsTopLeftPixel) {
    // Right and bottom are exclusive: 373 - 317 gives a width of 56, and 174 - 150 a height of 24.
    auto piece = skins.CutSkinImage(skins.GetSkinImage(1), {317, 150, 373, 174});
    ASSERT_NE(piece, nullptr);
    auto& image = static_cast<const FakeImage&>(*piece);
    EXPECT_EQ(image.Width(), 56);
    EXPECT_EQ(image.Height(), 24);
    EXPECT_EQ(image.originX, 317);
    EXPECT_EQ(image.originY, 150);
    EXPECT_EQ(image.source, PathOf(1));
}

TEST_F(SkinSetTest, PiecesReachTheCornersOfTheSmallestSkin) {
    // The close button reaches x = 375, the large OK button y = 175.
    EXPECT_NE(skins.CutSkinPiece({16, {348, 0, 375, 23}}), nullptr);
    EXPECT_NE(skins.CutSkinPiece({16, {316, 149, 374, 175}}), nullptr);
    // One row past the image height of 175 is refused, and a refused rectangle is not a failure
    // report.
    EXPECT_EQ(skins.CutSkinPiece({16, {316, 149, 374, 176}}), nullptr);
    EXPECT_EQ(failures, 0);
}

TEST_F(SkinSetTest, MissingFileIsReportedAtEachCutAndLoadsOnce) {
    codec.files.erase(PathOf(2));
    // Asking for the image of a missing file gives null without a report; the count is still 1
    // after the first cut below.
    EXPECT_EQ(skins.GetSkinImage(2), nullptr);
    EXPECT_NE(skins.GetSkinImage(1), nullptr);

    EXPECT_EQ(skins.CutSkinPiece({2, {317, 150, 373, 174}}), nullptr);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(skins.CutSkinPiece({2, {348, 0, 375, 23}}), nullptr);
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(codec.loads.size(), 32u);
}

TEST_F(SkinSetTest, UnusedFilesMayBeMissing) {
    // These are the third slots of sets 1 to 7, 9 and 11, and all three of set 8. With the 20
    // slots below they make up the 32.
    for (int slot : {3, 6, 9, 12, 15, 18, 21, 22, 23, 24, 27, 32}) codec.files.erase(PathOf(slot));
    for (int slot : {1, 2, 4, 5, 7, 8, 10, 11, 13, 14, 16, 17, 19, 20, 25, 26, 28, 29, 30, 31}) {
        EXPECT_NE(skins.CutSkinPiece({slot, {240, 5, 290, 20}}), nullptr) << slot;
    }
    EXPECT_EQ(failures, 0);
}

TEST_F(SkinSetTest, RectangleOutsideTheImageGivesNoPieceAndNoReport) {
    // The size must change before the first cut, because that cut loads the image.
    codec.files[PathOf(1)] = {300, 150};
    EXPECT_EQ(skins.CutSkinPiece({1, {348, 0, 375, 23}}), nullptr);
    EXPECT_EQ(skins.CutSkinPiece({1, {0, 0, INT_MAX, 10}}), nullptr);
    // INT_MAX - (-5) does not fit an int, so the edges have to be checked before a width is worked
    // out from them.
    EXPECT_EQ(skins.CutSkinPiece({1, {-5, 0, INT_MAX, 10}}), nullptr);
    EXPECT_EQ(failures, 0);
}

// Read on first use, slot by slot: only the screens shown cost memory, and
// a missing file still gives null, and a report at each cut, at the same calls.
class SkinSetEachOnFirstUseTest : public SkinSetTest {
protected:
    // Shares the codec with the base fixture's set. That set is never asked for an image here, so
    // the recorded reads are this one's alone.
    SkinSet lazy{codec, kProgramFolder, '/', SkinSet::Loading::EachOnFirstUse};
};

TEST_F(SkinSetEachOnFirstUseTest, ReadsOnlyTheSlotsAskedForEachOnce) {
    lazy.SetFailureHandler([this] { ++failures; });
    EXPECT_TRUE(codec.loads.empty());
    ASSERT_NE(lazy.GetSkinImage(13), nullptr);
    ASSERT_NE(lazy.GetSkinImage(14), nullptr);
    EXPECT_EQ(lazy.GetSkinImage(33), nullptr);
    EXPECT_NE(lazy.CutSkinPiece({13, {317, 150, 373, 174}}), nullptr);
    EXPECT_NE(lazy.CutSkinPiece({14, {317, 150, 373, 174}}), nullptr);
    // The two cuts above added no read, since both images were already decoded.
    EXPECT_EQ(codec.loads, (std::vector<std::string>{PathOf(13), PathOf(14)}));
    EXPECT_TRUE(codec.areaLoads.empty()) << "pieces of decoded images are cut from them";

    // A missing file is looked for once, and reported at each cut.
    codec.files.erase(PathOf(2));
    EXPECT_EQ(lazy.CutSkinPiece({2, {317, 150, 373, 174}}), nullptr);
    EXPECT_EQ(lazy.CutSkinPiece({2, {348, 0, 375, 23}}), nullptr);
    EXPECT_EQ(lazy.GetSkinImage(2), nullptr);
    EXPECT_EQ(failures, 2);
    // Two images and one look for the missing file. The sum leaves open which kind of read finds
    // out that the file is missing.
    EXPECT_EQ(codec.loads.size() + codec.areaLoads.size(), 3u);
}

// A piece of an image that is not decoded is read alone, and the image is
// not kept: a screen's buttons need a few rows of an image the window's size.
TEST_F(SkinSetEachOnFirstUseTest, ReadsAPieceOfAnImageNotDecodedAlone) {
    lazy.SetFailureHandler([this] { ++failures; });
    auto piece = lazy.CutSkinPiece({14, {317, 150, 373, 174}});
    ASSERT_NE(piece, nullptr);
    const auto& cut = static_cast<const FakeImage&>(*piece);
    EXPECT_EQ(cut.source, PathOf(14));
    EXPECT_EQ(cut.originX, 317);
    EXPECT_EQ(cut.originY, 150);
    EXPECT_EQ(cut.width, 56);
    EXPECT_EQ(cut.height, 24);
    // The file itself is read, so this null counts as a bad rectangle and not as a missing file,
    // and no failure is reported.
    EXPECT_EQ(lazy.CutSkinPiece({14, {317, 150, 376, 174}}), nullptr) << "a piece that leaves the image";
    // The path appears twice because a piece read alone leaves nothing behind for the next cut.
    EXPECT_EQ(codec.areaLoads, (std::vector<std::string>{PathOf(14), PathOf(14)}));
    EXPECT_TRUE(codec.loads.empty());
    EXPECT_EQ(failures, 0);

    // Once the image is decoded, its pieces are cut from it.
    ASSERT_NE(lazy.GetSkinImage(14), nullptr);
    EXPECT_NE(lazy.CutSkinPiece({14, {0, 0, 10, 10}}), nullptr);
    EXPECT_EQ(codec.loads, std::vector<std::string>{PathOf(14)});
    EXPECT_EQ(codec.areaLoads.size(), 2u);
}

TEST_F(SkinSetEachOnFirstUseTest, KeepsOnlyTheSlotItIsToldAndReadsFreedOnesAgain) {
    lazy.SetFailureHandler([this] { ++failures; });
    codec.files.erase(PathOf(2));
    ASSERT_NE(lazy.GetSkinImage(13), nullptr);
    ASSERT_NE(lazy.GetSkinImage(14), nullptr);
    EXPECT_EQ(lazy.GetSkinImage(2), nullptr);
    lazy.KeepOnly(14);
    EXPECT_NE(lazy.GetSkinImage(14), nullptr);
    // Still three reads: slot 14 survived KeepOnly and was not read again.
    EXPECT_EQ(codec.loads, (std::vector<std::string>{PathOf(13), PathOf(14), PathOf(2)}));
    EXPECT_NE(lazy.GetSkinImage(13), nullptr);
    // The missing file is not looked for again, and still reported at each cut.
    EXPECT_EQ(lazy.CutSkinPiece({2, {317, 150, 373, 174}}), nullptr);
    // Only the cut reported; the earlier GetSkinImage(2) did not.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(codec.loads, (std::vector<std::string>{PathOf(13), PathOf(14), PathOf(2), PathOf(13)}));
}

TEST(CutImageTest, RefusesAreasThatCannotBeCopied) {
    FakeCodec codec;
    FakeImage source("s", 100, 50);
    struct Case {
        int x, y, w, h;
        bool cut;
    } cases[] = {
        {0, 0, 100, 50, true},   {99, 49, 1, 1, true},    {0, 0, 0, 10, false},      {0, 0, 10, -1, false},
        {-1, 0, 10, 10, false},  {0, -1, 10, 10, false},  {91, 0, 10, 10, false},    {0, 41, 10, 10, false},
        {1, 1, INT_MAX, 1, false}, {1, 1, 1, INT_MAX, false}, {INT_MAX, 0, 1, 1, false},
    };
    // An area may touch the far edge but not pass it: 99 + 1 = 100 is cut, 91 + 10 = 101 is not.
    // In the INT_MAX rows x + w or y + h would overflow, so a plain sum cannot serve as the check.
    for (const Case& c : cases) {
        auto piece = CutImage(codec, &source, c.x, c.y, c.w, c.h);
        EXPECT_EQ(piece != nullptr, c.cut) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    EXPECT_EQ(CutImage(codec, nullptr, 0, 0, 1, 1), nullptr);
    // Only the two accepted areas reached the codec; the refusals came before any copy.
    EXPECT_EQ(codec.copies, 2);
}

TEST(SkinFontPathTest, LiesInTheSkinFolder) {
    EXPECT_EQ(SkinFontPath("C:\\Tools", '\\'), "C:\\Tools\\ZELTARUpdater_Skins\\NeoSans-Light.otf");
}

}  // namespace
}  // namespace zeltar
