/*
 * Checks that LoadFirmwarePackage takes one image out of a single-image or dual-image package,
 * pads it with zeros to whole blocks and reports its length, checksum and version, or else refuses
 * the package and names the cause. Tables pair package bytes, built by helpers and in some rows
 * damaged afterwards, with a model code and the expected outcome. The tests write the bytes to
 * fw.bin in the scratch folder, load them into a FirmwareImage and compare. The last tests need no
 * file and look at the block checksum and the size of FirmwareImage itself.
 */
#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/device_detection.h"
#include "base/byte_order.h"
#include "base/byte_sum.h"
#include "support/scratch_folder_fixture.h"
#include "package/firmware_package.h"

namespace zeltar::test {
namespace {

// With i * 7 alone the bytes would repeat every 256 positions and all 1024-byte blocks would look
// alike. The i / 251 term shifts them: with seed 9, byte 0 is 9 but byte 1024 is 13, so data taken
// from the wrong block shows up.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
    return data;
}

// The two images differ in seed and size, 3 blocks against 2, so a wrong choice shows in the
// count, the length and the bytes.
const std::vector<uint8_t> kImage1 = Pattern(2500, 1);
const std::vector<uint8_t> kImage2 = Pattern(1500, 2);

// Version 310 is what the dual rows expect back as the text "3.10"; only the codes differ between
// callers.
std::vector<uint8_t> Dual(const std::string& code1, const std::string& code2) {
    return BuildDualImagePackage(310, {code1, kImage1}, {code2, kImage2});
}

struct PackageCase {
    const char* name;
    // Builds the bytes when the row is run, so a row can damage a fresh package without touching
    // the others.
    std::function<std::vector<uint8_t>()> bytes;
    // Empty stands for a mouse that did not answer. A dual package then gives image 1, and a
    // single-image package loads with or without a code.
    std::string deviceCode;
    bool loads;
    // Null in a row that loads means a single-image package, whose expected data is taken from
    // behind the header.
    const std::vector<uint8_t>* expectedImage;  // when it loads
    const char* versionText;
};

// Some code literals are split or given a length on purpose. In "R\xE9" "00" the split keeps the
// zeros out of the hex escape, and std::string("R7\0x", 4) keeps the NUL and the x behind it,
// which the comparison must then ignore.
const PackageCase kPackages[] = {
    {"single, 2048 bytes", [] { return BuildSingleImagePackage(308, Pattern(2048, 3)); }, "R500", true, nullptr,
     "3.08"},
    {"single, 1025 bytes", [] { return BuildSingleImagePackage(5, Pattern(1025, 4)); }, "", true, nullptr, "0.05"},
    {"single, exactly 120 blocks", [] { return BuildSingleImagePackage(100, Pattern(kImageBufferSize, 5)); }, "",
     true, nullptr, "1.00"},
    {"single, length field one too many",
     [] {
         auto bytes = BuildSingleImagePackage(308, Pattern(2048, 3));
         // The payload has 2048 bytes, so the field no longer agrees with what follows the header.
         StoreLe32(bytes.data() + kSinglePayloadLengthOffset, 2049);
         return bytes;
     },
     "", false, nullptr, nullptr},
    {"single, checksum field off by one",
     [] {
         auto bytes = BuildSingleImagePackage(308, Pattern(2048, 3));
         // The right sum plus one, so the checksum is the only thing wrong with this package.
         StoreLe32(bytes.data() + kSingleChecksumOffset, ByteSum(Pattern(2048, 3)) + 1);
         return bytes;
     },
     "", false, nullptr, nullptr},
    {"single, one byte above 120 blocks", [] { return BuildSingleImagePackage(308, Pattern(kImageBufferSize + 1, 5)); },
     "", false, nullptr, nullptr},
    {"single, shorter than its header",
     [] {
         // An empty payload leaves just the header, and the cut to 20 bytes then ends inside it.
         auto bytes = BuildSingleImagePackage(308, {});
         bytes.resize(20);
         return bytes;
     },
     "", false, nullptr, nullptr},
    {"header size tag 41",
     [] {
         auto bytes = BuildSingleImagePackage(308, Pattern(100, 1));
         // Only the first byte changes; the rest stays intact, so the refusal comes from the tag
         // alone.
         bytes[0] = 41;
         return bytes;
     },
     "", false, nullptr, nullptr},
    {"empty file", [] { return std::vector<uint8_t>(); }, "", false, nullptr, nullptr},
    {"dual, mouse has code 1", [] { return Dual("R500", "R700"); }, "R500", true, &kImage1, "3.10"},
    {"dual, mouse has code 2", [] { return Dual("R500", "R700"); }, "R700", true, &kImage2, "3.10"},
    {"dual, both codes match: image 2", [] { return Dual("R500", "R500"); }, "R500", true, &kImage2, "3.10"},
    {"dual, mouse did not answer: image 1", [] { return Dual("R500", "R700"); }, "", true, &kImage1, "3.10"},
    {"dual, third code", [] { return Dual("R500", "R700"); }, "R900", false, nullptr, nullptr},
    {"dual, codes are case-sensitive", [] { return Dual("R500", "R700"); }, "r500", false, nullptr, nullptr},
    {"dual, short code ends at its NUL", [] { return Dual("R500", "R7"); }, "R7", true, &kImage2, "3.10"},
    {"dual, mouse code ends at its NUL", [] { return Dual("R500", "R7"); }, std::string("R7\0x", 4), true,
     &kImage2, "3.10"},
    {"dual, a code byte above 0x7F is one character on both sides", [] { return Dual("R500", "R\xE9" "00"); },
     ModelCodeText({'R', 0xE9, '0', '0'}), true, &kImage2, "3.10"},
    {"dual, the UTF-8 spelling of a code is another code", [] { return Dual("R500", "R\xC3\xA9" "0"); },
     ModelCodeText({'R', 0xE9, '0', 0}), false, nullptr, nullptr},
    {"dual, chosen checksum wrong",
     [] {
         auto bytes = Dual("R500", "R700");
         // Index 1 is image 2, the one that R700 selects. Its 1500 pattern bytes add up to far
         // more than 7.
         StoreLe32(bytes.data() + kDualImageFieldOffsets[1] + kDualChecksumField, 7);
         return bytes;
     },
     "R700", false, nullptr, nullptr},
    {"dual, other image's checksum wrong does not matter",
     [] {
         auto bytes = Dual("R500", "R700");
         // The same damage as in the row before, but R500 selects image 1: only the chosen image's
         // checksum counts.
         StoreLe32(bytes.data() + kDualImageFieldOffsets[1] + kDualChecksumField, 7);
         return bytes;
     },
     "R500", true, &kImage1, "3.10"},
    {"dual, file ends inside image 1",
     [] {
         auto bytes = Dual("R500", "R700");
         // Leaves 1000 of the 2500 bytes of image 1, while its checksum field still holds the sum
         // of all of them.
         bytes.resize(kDualImageHeaderSize + 1000);
         return bytes;
     },
     "R500", false, nullptr, nullptr},
    {"dual, image above 120 blocks",
     [] { return BuildDualImagePackage(310, {"R500", Pattern(kImageBufferSize + 1, 1)}, {"R700", kImage2}); }, "R700",
     false, nullptr, nullptr},
    {"dual, shorter than its header",
     [] {
         auto bytes = Dual("R500", "R700");
         bytes.resize(60);
         return bytes;
     },
     "", false, nullptr, nullptr},
};

class FirmwarePackageTest : public FoundationTest {
protected:
    // The separator comes first because the loader is given the part that follows the program
    // folder, not a full path.
    std::string Name() const { return std::string(1, system_.PathSeparator()) + "fw.bin"; }
};

TEST_F(FirmwarePackageTest, LoaderTakesTheRightImageOrRefusesThePackage) {
    for (const PackageCase& c : kPackages) {
        const std::vector<uint8_t> bytes = c.bytes();
        WriteFile("fw.bin", bytes);
        FirmwareImage image;
        // A marker that a refused package must leave in place.
        image.fileVersionText = "old";
        image.imageBuffer->fill(0xAA);  // the padding must be written, not assumed
        const bool loaded = LoadFirmwarePackage(system_, image, Name(), c.deviceCode);
        ASSERT_EQ(loaded, c.loads) << c.name;
        if (!loaded) {
            EXPECT_EQ(image.fileVersionText, "old") << c.name;
            continue;
        }
        std::vector<uint8_t> expected;
        if (c.expectedImage != nullptr) {
            expected = *c.expectedImage;
        } else {
            // Everything behind the header is payload, so the expected data can be cut from the
            // file's own bytes.
            expected.assign(bytes.begin() + kSingleImageHeaderSize, bytes.end());
        }
        // Rounds up to whole blocks of 1024 bytes: 2048 bytes give 3071 / 1024 = 2, and 1025 bytes
        // give 2048 / 1024 = 2 as well.
        const int blocks = static_cast<int>((expected.size() + kBlockSize - 1) / kBlockSize);
        EXPECT_EQ(image.blockCount, blocks) << c.name;
        // The length and the checksum describe the data without its padding; zeros would not
        // change the sum, but they would change the length.
        EXPECT_EQ(image.imageLength, expected.size()) << c.name;
        EXPECT_EQ(image.imageChecksum, ByteSum(expected)) << c.name;
        EXPECT_EQ(image.fileVersionText, c.versionText) << c.name;
        // The data, then zeros to the end of the last block.
        expected.resize(static_cast<size_t>(blocks) * kBlockSize, 0);
        // Stops at the end of the last counted block, so the test makes no demand on the 0xAA
        // bytes behind it.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.imageBuffer->begin())) << c.name;
    }
}

struct RefusalCase {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;  // none: no file at all
    std::string deviceCode;
    PackageRefusal why;
};

TEST_F(FirmwarePackageTest, ARefusalTellsItsCause) {
    // The oversized packages come unchanged from the builders, so the size is their only fault.
    // The row with a null function writes no file.
    const RefusalCase cases[] = {
        {"no file", nullptr, "", PackageRefusal::kMissing},
        {"empty file", [] { return std::vector<uint8_t>(); }, "", PackageRefusal::kUnknownFormat},
        {"single, shorter than its header",
         [] {
             auto bytes = BuildSingleImagePackage(308, {});
             bytes.resize(20);
             return bytes;
         },
         "", PackageRefusal::kShorterThanHeader},
        {"single, above 120 blocks", [] { return BuildSingleImagePackage(308, Pattern(kImageBufferSize + 1, 5)); },
         "", PackageRefusal::kImageTooLarge},
        {"single, length field off",
         [] {
             auto bytes = BuildSingleImagePackage(308, Pattern(2048, 3));
             StoreLe32(bytes.data() + kSinglePayloadLengthOffset, 2049);
             return bytes;
         },
         "", PackageRefusal::kLengthMismatch},
        {"single, checksum field off",
         [] {
             auto bytes = BuildSingleImagePackage(308, Pattern(2048, 3));
             StoreLe32(bytes.data() + kSingleChecksumOffset, 1);
             return bytes;
         },
         "", PackageRefusal::kChecksumMismatch},
        {"dual, third code", [] { return Dual("R500", "R700"); }, "R900", PackageRefusal::kNoImageForModelCode},
        {"dual, image above 120 blocks",
         [] { return BuildDualImagePackage(310, {"R500", Pattern(kImageBufferSize + 1, 1)}, {"R700", kImage2}); },
         "R700", PackageRefusal::kImageTooLarge},
        {"dual, shorter than its header",
         [] {
             auto bytes = Dual("R500", "R700");
             bytes.resize(60);
             return bytes;
         },
         "", PackageRefusal::kShorterThanHeader},
    };
    for (const RefusalCase& c : cases) {
        // The rows share one folder, so the package of the previous row has to go first, or the
        // row without a file would find it. Removing a file that is not there is no error.
        std::filesystem::remove(At("fw.bin"));
        if (c.bytes) WriteFile("fw.bin", c.bytes());
        FirmwareImage image;
        PackageRefusal why = PackageRefusal::kNone;
        EXPECT_FALSE(LoadFirmwarePackage(system_, image, Name(), c.deviceCode, &why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
    // A folder cannot be created while a file of the same name exists.
    std::filesystem::remove(At("fw.bin"));
    std::filesystem::create_directory(At("fw.bin"));
    PackageRefusal why = PackageRefusal::kNone;
    FirmwareImage image;
    EXPECT_FALSE(LoadFirmwarePackage(system_, image, Name(), "", &why));
    EXPECT_EQ(why, PackageRefusal::kUnreadable) << "a folder in the package's place";
}

TEST_F(FirmwarePackageTest, SingleImageOf1025BytesHasAPaddedSecondBlock) {
    const std::vector<uint8_t> data = Pattern(1025, 9);
    WriteFile("fw.bin", BuildSingleImagePackage(308, data));
    FirmwareImage image;
    ASSERT_TRUE(LoadFirmwarePackage(system_, image, Name(), "R500"));
    EXPECT_EQ(image.blockCount, 2);
    // Byte 1024 is the only data byte in block 1; the next line expects the other 1023 to be zero.
    EXPECT_EQ(image.Block(1)[0], data[1024]);
    EXPECT_TRUE(std::all_of(image.Block(1) + 1, image.Block(1) + kBlockSize, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(image.fileFirmwareVersion, 308);
}

TEST_F(FirmwarePackageTest, DualPackageCutInsideImage1LoadsWhatIsThereWhenItsChecksumSaysSo) {
    std::vector<uint8_t> bytes = Dual("R500", "R700");
    bytes.resize(kDualImageHeaderSize + 1000);
    const std::vector<uint8_t> present(kImage1.begin(), kImage1.begin() + 1000);
    // Index 0 is image 1. With the sum of the 1000 remaining bytes in its field the cut image is
    // accepted: a dual package is judged by the checksum of what is there, not by a full length.
    StoreLe32(bytes.data() + kDualImageFieldOffsets[0] + kDualChecksumField, ByteSum(present));
    WriteFile("fw.bin", bytes);
    FirmwareImage image;
    ASSERT_TRUE(LoadFirmwarePackage(system_, image, Name(), "R500"));
    EXPECT_EQ(image.imageLength, 1000u);
    EXPECT_EQ(image.blockCount, 1);
    // Image 2 has no bytes left, so its non-zero checksum cannot hold.
    EXPECT_FALSE(LoadFirmwarePackage(system_, image, Name(), "R700"));
}

TEST_F(FirmwarePackageTest, MissingFileOrFolderChangesNothing) {
    FirmwareImage image;
    // A count that no load has set, so the check at the end shows whether a failed load wrote to
    // the image.
    image.blockCount = 3;
    EXPECT_FALSE(LoadFirmwarePackage(system_, image, Name(), ""));
    // The same name now belongs to a folder, which exists but cannot be read as a package.
    std::filesystem::create_directory(At("fw.bin"));
    EXPECT_FALSE(LoadFirmwarePackage(system_, image, Name(), ""));
    EXPECT_EQ(image.blockCount, 3);
    EXPECT_EQ(image.fileVersionText, "");
}

TEST(FirmwareImageChecksum, SumsTheBytesOfTheCountedBlocks) {
    FirmwareImage image;
    EXPECT_EQ(image.blockCount, 0);
    EXPECT_TRUE(std::all_of(image.imageBuffer->begin(), image.imageBuffer->end(), [](uint8_t b) { return b == 0; }));
    (*image.imageBuffer)[0] = 1;
    (*image.imageBuffer)[1] = 2;
    (*image.imageBuffer)[2] = 3;
    (*image.imageBuffer)[kBlockSize] = 100;  // outside the counted block
    // No block is counted yet, so the bytes 1, 2, 3 and 100 in the buffer add nothing.
    EXPECT_EQ(ComputeImageChecksum(image), 0u);
    image.blockCount = 1;
    EXPECT_EQ(ComputeImageChecksum(image), 6u);
    // A negative count is treated as no blocks and must not turn into a huge unsigned length.
    image.blockCount = -1;
    EXPECT_EQ(ComputeImageChecksum(image), 0u);
    image.imageBuffer->fill(0xFF);
    image.blockCount = kMaxBlocks;
    // 120 blocks of 1024 bytes, each byte 255: 122,880 * 255 = 31,334,400, which fits in 32 bits.
    EXPECT_EQ(ComputeImageChecksum(image), 31334400u);
    image.blockCount = kMaxBlocks + 5;  // never read past the buffer
    EXPECT_EQ(ComputeImageChecksum(image), 31334400u);
}

TEST(FirmwareImageChecksum, BuffersLiveOnTheHeap) {
    // Three 122,880-byte buffers would make the updater context a 370 KB object.
    EXPECT_LT(sizeof(FirmwareImage), 1024u);
}

}  // namespace
}  // namespace zeltar::test
