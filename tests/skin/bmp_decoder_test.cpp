/*
 * Checks BMP decoding on files built in memory, in which the colour of a pixel holds the low bytes
 * of its own column and row, so a pixel taken from the wrong place shows as a wrong value. MakeBmp
 * writes such a file, Decode runs the decoder over it, and Expected works out the colour a given
 * position must have. The refusal tests damage a good file or ask for an area beyond the image,
 * and check the result code along with the untouched output. The codec tests take the same files
 * through a scratch folder on disk, or cut pieces out of an image already decoded.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/byte_input_file.h"
#include "skin/bmp_codec.h"
#include "skin/bmp_decoder.h"
#include "support/scratch_folder.h"

namespace zeltar {
namespace {

// The image of a file held in memory, whole or an area of it.
BmpResult Decode(const std::vector<uint8_t>& file, RgbPixels& out, const BmpArea* area = nullptr) {
    ByteInputFile input(file);
    return DecodeBmp(input, area, out);
}

// Stores the value low byte first, as BMP headers have it. The caller makes sure that both bytes
// lie within the vector.
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Shifts by 0, 8, 16 and 24 bits, so 54 becomes the bytes 36 00 00 00 in hexadecimal.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A well-formed file whose pixel (x, y) is 0x00RRGGBB with R = x, G = y, B = 0x80.
std::vector<uint8_t> MakeBmp(int width, int height, int bits, bool topDown) {
    // Rows are padded to a multiple of 4 bytes: three pixels of 24 bits take 9 bytes, and (9 + 3)
    // / 4 * 4 = 12.
    const size_t stride = (static_cast<size_t>(width) * (bits / 8) + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header. The zero fill also supplies the
    // row padding and the compression field at offset 30, where 0 means uncompressed.
    std::vector<uint8_t> b(54 + stride * height, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, static_cast<uint32_t>(b.size()));
    PutU32(b, 10, 54);
    PutU32(b, 14, 40);
    PutU32(b, 18, static_cast<uint32_t>(width));
    // A negative height marks rows stored from the top down. The cast keeps its bit pattern, so -3
    // is written as 0xFFFFFFFD.
    PutU32(b, 22, static_cast<uint32_t>(topDown ? -height : height));
    PutU16(b, 26, 1);
    PutU16(b, 28, static_cast<uint16_t>(bits));
    for (int y = 0; y < height; ++y) {
        // In a bottom-up file the top row is stored last: with a height of 5, row 0 is stored as
        // row 4.
        const int stored = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &b[54 + stride * stored + static_cast<size_t>(x) * (bits / 8)];
            // The file holds blue, green, red in this order. At 32 bits the fourth byte stays 0.
            p[0] = 0x80;
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x);
        }
    }
    return b;
}

// The masks repeat the cut to one byte that MakeBmp makes, so in wide images x starts again every
// 256 columns: column 2990 has red 2990 - 11 * 256 = 174.
uint32_t Expected(int x, int y) {
    return (static_cast<uint32_t>(x & 0xFF) << 16) | (static_cast<uint32_t>(y & 0xFF) << 8) | 0x80;
}

struct WellFormed {
    const char* name;
    int width;
    int height;
    int bits;
    bool topDown;
};

class BmpDecodeWellFormed : public ::testing::TestWithParam<WellFormed> {};

TEST_P(BmpDecodeWellFormed, DecodesEveryPixelInPlace) {
    const WellFormed& c = GetParam();
    std::vector<uint8_t> file = MakeBmp(c.width, c.height, c.bits, c.topDown);
    RgbPixels pixels;
    ASSERT_EQ(Decode(file, pixels), BmpResult::Ok);
    ASSERT_EQ(pixels.width, c.width);
    ASSERT_EQ(pixels.height, c.height);
    for (int y = 0; y < c.height; ++y) {
        // The decoded rows are packed without padding, so the index uses the width and not the
        // stride of the file.
        for (int x = 0; x < c.width; ++x) EXPECT_EQ(pixels.pixels[y * c.width + x], Expected(x, y)) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, BmpDecodeWellFormed,
                         ::testing::Values(WellFormed{"Rgb24BottomUpPaddedRows", 3, 2, 24, false},
                                           WellFormed{"Rgb24TopDown", 5, 3, 24, true},
                                           WellFormed{"Rgb32BottomUp", 2, 4, 32, false},
                                           WellFormed{"Rgb32TopDown", 1, 1, 32, true},
                                           // Wide rows: a few to a band, several bands.
                                           WellFormed{"Rgb24WideRowsInBands", 3000, 12, 24, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Malformed {
    const char* name;
    // Changes a good 3 x 2 file of 24 bits in place, which is 54 + 2 * 12 = 78 bytes long.
    std::function<void(std::vector<uint8_t>&)> damage;
    BmpResult expected;
};

class BmpDecodeMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(BmpDecodeMalformed, IsRefusedAndLeavesTheOutputAlone) {
    std::vector<uint8_t> file = MakeBmp(3, 2, 24, false);
    GetParam().damage(file);
    // A copy of exactly the bytes at hand, so that a read past them is caught by sanitizers.
    std::vector<uint8_t> exact(file.begin(), file.end());
    RgbPixels pixels;
    // A mark that the decoder would overwrite if it filled in the output before it had finished
    // checking the file.
    pixels.width = 7;
    EXPECT_EQ(Decode(exact, pixels), GetParam().expected);
    EXPECT_EQ(pixels.width, 7);
    EXPECT_TRUE(pixels.pixels.empty());
}

// A row is 9 pixel bytes and 3 of padding, so pop_back takes a padding byte and the file still
// counts as truncated. Pixel offset 60 leaves 18 bytes where two rows need 24. Offset 0xFFFFFFF0
// plus 24 would wrap to 8 in 32 bits and seem to fit, and INT_MIN has no positive counterpart in
// an int.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpDecodeMalformed,
    ::testing::Values(
        Malformed{"Empty", [](auto& b) { b.clear(); }, BmpResult::NotBmp},
        Malformed{"NoSignature", [](auto& b) { b[0] = 'P'; }, BmpResult::NotBmp},
        Malformed{"SignatureOnly", [](auto& b) { b.resize(2); }, BmpResult::Truncated},
        Malformed{"InfoHeaderCut", [](auto& b) { b.resize(40); }, BmpResult::Truncated},
        Malformed{"LastPixelByteMissing", [](auto& b) { b.pop_back(); }, BmpResult::Truncated},
        Malformed{"PixelOffsetPastEnd", [](auto& b) { PutU32(b, 10, 0xFFFFFFF0u); }, BmpResult::Truncated},
        Malformed{"PixelOffsetLeavesTooFewRows", [](auto& b) { PutU32(b, 10, 60); }, BmpResult::Truncated},
        Malformed{"CoreHeader", [](auto& b) { PutU32(b, 14, 12); }, BmpResult::UnsupportedHeader},
        Malformed{"ZeroWidth", [](auto& b) { PutU32(b, 18, 0); }, BmpResult::BadSize},
        Malformed{"NegativeWidth", [](auto& b) { PutU32(b, 18, static_cast<uint32_t>(-3)); }, BmpResult::BadSize},
        Malformed{"LowestHeight", [](auto& b) { PutU32(b, 22, static_cast<uint32_t>(INT_MIN)); }, BmpResult::BadSize},
        Malformed{"HugeWidth", [](auto& b) { PutU32(b, 18, 0x7FFFFFFF); }, BmpResult::BadSize},
        Malformed{"Palette8Bit", [](auto& b) { PutU16(b, 28, 8); }, BmpResult::UnsupportedFormat},
        Malformed{"RunLengthCompressed", [](auto& b) { PutU32(b, 30, 1); }, BmpResult::UnsupportedFormat},
        Malformed{"TwoPlanes", [](auto& b) { PutU16(b, 26, 2); }, BmpResult::UnsupportedFormat}),
    [](const auto& info) { return std::string(info.param.name); });

struct AreaCase {
    const char* what;
    int width;
    int height;
    int bits;
    bool topDown;
    BmpArea area;
};

TEST(BmpDecodeArea, DecodesTheAreaAloneFromEveryLayout) {
    const AreaCase cases[] = {
        {"bottom-up, top-left corner", 6, 5, 24, false, {0, 0, 2, 2}},
        {"bottom-up, middle rows", 6, 5, 24, false, {1, 2, 4, 2}},
        {"top-down, far corner pixel", 6, 5, 32, true, {5, 4, 1, 1}},
        {"the whole image", 6, 5, 32, false, {0, 0, 6, 5}},
        {"bottom-up, rows across bands", 3000, 12, 24, false, {2990, 1, 10, 10}},
        {"top-down, rows across bands", 3000, 12, 24, true, {0, 2, 3000, 9}},
    };
    for (const AreaCase& c : cases) {
        const std::vector<uint8_t> file = MakeBmp(c.width, c.height, c.bits, c.topDown);
        RgbPixels pixels;
        ASSERT_EQ(Decode(file, pixels, &c.area), BmpResult::Ok) << c.what;
        ASSERT_EQ(pixels.width, c.area.width) << c.what;
        ASSERT_EQ(pixels.height, c.area.height) << c.what;
        for (int y = 0; y < c.area.height; ++y) {
            for (int x = 0; x < c.area.width; ++x) {
                // Pixel (0, 0) of the result is the area's corner in the image: for the area {1,
                // 2, 4, 2} it must be the colour of column 1, row 2, which is 0x010280.
                ASSERT_EQ(pixels.pixels[static_cast<size_t>(y) * c.area.width + x],
                          Expected(c.area.x + x, c.area.y + y))
                    << c.what << " at " << x << "," << y;
            }
        }
    }
}

// An area outside the image is told apart from a damaged file, and a file
// is checked whole whichever area is asked for.
TEST(BmpDecodeArea, RefusesAnAreaOutsideTheImageAndADamagedFileForAnyArea) {
    const std::vector<uint8_t> file = MakeBmp(6, 5, 24, false);
    // Empty areas count as outside too. {5, 0, 2, 1} ends at column 7 of 6 and {0, 4, 1, 2} at row
    // 6 of 5. With x at INT_MAX, adding the width would overflow an int.
    const BmpArea outside[] = {{-1, 0, 1, 1}, {0, -1, 1, 1}, {0, 0, 0, 1},       {0, 0, 1, 0},
                               {5, 0, 2, 1},  {0, 4, 1, 2},  {INT_MAX, 0, 1, 1}, {0, 0, INT_MAX, 1}};
    for (const BmpArea& area : outside) {
        RgbPixels pixels;
        pixels.width = 7;
        EXPECT_EQ(Decode(file, pixels, &area), BmpResult::AreaOutside)
            << area.x << "," << area.y << " " << area.width << "x" << area.height;
        EXPECT_EQ(pixels.width, 7);
    }
    // The last byte belongs to the top row's last pixel; the bottom row is whole.
    const std::vector<uint8_t> cut(file.begin(), file.end() - 1);
    const BmpArea bottomRow{0, 4, 6, 1};
    RgbPixels pixels;
    EXPECT_EQ(Decode(cut, pixels, &bottomRow), BmpResult::Truncated);
}

TEST(BmpCodec, LoadsAFileAndRefusesMissingOrDamagedOnes) {
    test::ScratchFolder folder;
    const std::string good = folder.Join("good.bmp");
    const std::string bad = folder.Join("bad.bmp");
    const std::string missing = folder.Join("missing.bmp");
    std::vector<uint8_t> file = MakeBmp(4, 3, 24, false);
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the codec opens it.
    std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    file.resize(file.size() - 5);
    std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());

    BmpCodec codec;
    auto image = codec.LoadImageFile(good);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 4);
    EXPECT_EQ(image->Height(), 3);
    EXPECT_EQ(codec.LoadImageFile(bad), nullptr);
    EXPECT_EQ(codec.LoadImageFile(missing), nullptr);

    // An area alone: the file's pixels, or a report of what was wrong.
    bool fileRead = false;
    auto area = codec.LoadImageFileArea(good, 1, 2, 3, 1, fileRead);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(fileRead);
    // static_cast does not check the type, so this relies on the codec handing out PixelImage
    // objects.
    const auto& piece = static_cast<const PixelImage&>(*area);
    ASSERT_EQ(piece.Width(), 3);
    ASSERT_EQ(piece.Height(), 1);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(piece.At(x, 0), Expected(x + 1, 2));
    // Columns 2 to 4 are asked for in an image 4 wide. A null result with fileRead true tells this
    // apart from a file that could not be read.
    EXPECT_EQ(codec.LoadImageFileArea(good, 2, 0, 3, 1, fileRead), nullptr);
    EXPECT_TRUE(fileRead) << "the area leaves the image";
    for (const std::string& path : {bad, missing}) {
        // Set to true beforehand, so the false expected below has to come from the call.
        fileRead = true;
        EXPECT_EQ(codec.LoadImageFileArea(path, 0, 0, 1, 1, fileRead), nullptr) << path;
        EXPECT_FALSE(fileRead) << path;
    }
}

TEST(BmpCodec, CutCopiesTheAreaAndRefusesOneOutside) {
    std::vector<uint8_t> file = MakeBmp(6, 5, 32, false);
    RgbPixels pixels;
    ASSERT_EQ(Decode(file, pixels), BmpResult::Ok);
    PixelImage source(pixels);
    BmpCodec codec;

    // Takes columns 2 to 4 and rows 1 to 4, which reaches the bottom row of the image, since 1 + 4
    // equals its height of 5.
    auto cut = CutImage(codec, &source, 2, 1, 3, 4);
    ASSERT_NE(cut, nullptr);
    const auto& piece = static_cast<const PixelImage&>(*cut);
    ASSERT_EQ(piece.Width(), 3);
    ASSERT_EQ(piece.Height(), 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(piece.At(x, y), Expected(x + 2, y + 1));
    }
    // Three ways out of the image: 4 + 3 = 7 passes the width of 6, the row is negative, or the
    // area is empty.
    EXPECT_EQ(codec.CopyArea(source, 4, 0, 3, 1), nullptr);
    EXPECT_EQ(codec.CopyArea(source, 0, -1, 1, 1), nullptr);
    EXPECT_EQ(codec.CopyArea(source, 0, 0, 0, 1), nullptr);
}

}  // namespace
}  // namespace zeltar
