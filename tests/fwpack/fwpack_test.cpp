/*
 * Runs the zeltar-fwpack tool as a separate program on files in a scratch folder and judges it by
 * its exit code, its printed text and the files it leaves. A package it builds has to equal the
 * bytes of the package helpers, be described correctly by info and then load through the updater's
 * own loader. Damaged packages go to both info and the loader, so that the two agree on what is
 * refused. The fixture passes output_ to each run, so Printed has to be asked before the next one.
 */
#include <filesystem>

#include "support/child_process.h"
#include "support/scratch_folder_fixture.h"
#include "package/firmware_package.h"

namespace zeltar::test {
namespace {

// Fills a payload with bytes that depend on position and seed, so shifted or swapped data shows up
// in a comparison. Seed 1 starts 31, 44, 57; seed 2 starts at 62. The sum is cut to eight bits,
// and the pattern repeats every 256 bytes.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(seed * 31 + i * 13);
    return data;
}

class FwpackTest : public FoundationTest {
protected:
    // Runs the tool; its exit code, with what it printed in output_.
    int Fwpack(const std::vector<std::string>& args) {
        return RunProgram(SiblingProgram("zeltar-fwpack"), args, At("fwpack.out"), output_);
    }
    bool Printed(const std::string& text) const { return output_.find(text) != std::string::npos; }
    std::vector<uint8_t> Bytes(const std::string& relative) const {
        const std::string text = ReadFileBytes(At(relative));
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    // Loads in the test's own process, without the tool; code selects the image when the package
    // is dual.
    bool Loads(const std::string& relative, const std::string& code, FirmwareImage& image) {
        return LoadFirmwarePackageFile(system_, image, At(relative), code);
    }

    std::string output_;
};

TEST_F(FwpackTest, SingleImagePackageRoundTrips) {
    // 2500 bytes do not divide evenly into the 3 blocks reported below, so the last block is only
    // partly filled.
    const std::vector<uint8_t> data = Pattern(2500, 1);
    WriteFile("image.bin", data);
    ASSERT_EQ(Fwpack({"build", "--version", "308", "-o", At("out.bin"), At("image.bin")}), 0) << output_;
    EXPECT_EQ(Bytes("out.bin"), BuildSingleImagePackage(308, data));

    ASSERT_EQ(Fwpack({"info", At("out.bin")}), 0) << output_;
    EXPECT_TRUE(Printed("single image")) << output_;
    EXPECT_TRUE(Printed("308 (3.08)")) << output_;
    EXPECT_TRUE(Printed("2500 bytes, 3 blocks")) << output_;
    EXPECT_TRUE(Printed("holds")) << output_;

    FirmwareImage image;
    ASSERT_TRUE(Loads("out.bin", "R500", image));
    EXPECT_EQ(image.imageLength, 2500u);
    // Bounded by the payload's length: whatever the buffer holds after those 2500 bytes is not
    // compared.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), image.imageBuffer->begin()));
}

TEST_F(FwpackTest, DualImagePackageRoundTrips) {
    const std::vector<uint8_t> first = Pattern(3000, 2);
    const std::vector<uint8_t> second = Pattern(700, 3);
    WriteFile("a.bin", first);
    WriteFile("b.bin", second);
    WriteFile("out.bin", std::string("an older package to replace"));
    ASSERT_EQ(Fwpack({"build", "--version", "310", "--image", "R500=" + At("a.bin"), "--image",
                      "R700=" + At("b.bin"), "-o", At("out.bin")}),
              0)
        << output_;
    // Comparing the whole file also proves that nothing of the older out.bin survived the build.
    EXPECT_EQ(Bytes("out.bin"), BuildDualImagePackage(310, {"R500", first}, {"R700", second}));

    ASSERT_EQ(Fwpack({"info", At("out.bin")}), 0) << output_;
    EXPECT_TRUE(Printed("dual image")) << output_;
    EXPECT_TRUE(Printed("image 1: model code \"R500\", 3000 bytes, 3 blocks")) << output_;
    EXPECT_TRUE(Printed("image 2: model code \"R700\", 700 bytes, 1 blocks")) << output_;

    FirmwareImage image;
    // R700 belongs to the second image; a loader that took the first one would report 3000 bytes
    // instead of 700.
    ASSERT_TRUE(Loads("out.bin", "R700", image));
    EXPECT_EQ(image.imageLength, 700u);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), image.imageBuffer->begin()));
}

TEST_F(FwpackTest, InfoRefusesWhatTheUpdaterWouldRefuse) {
    const std::vector<uint8_t> good = BuildSingleImagePackage(308, Pattern(2048, 4));
    const std::vector<uint8_t> dual = BuildDualImagePackage(310, {"R500", Pattern(2048, 5)}, {"R700", Pattern(10, 6)});
    struct Bad {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // The first three rows start as intact copies and are damaged below by index, so a new row
    // belongs after them. The 30-byte header row still begins with a valid tag and so gets as far
    // as the length check. The dual package is cut at 1000 bytes, less than its first image's 2048
    // alone, and the last row is a single byte over the image buffer.
    std::vector<Bad> cases = {
        {"tag", good, "neither 40 nor 68"},
        {"flipped", good, "checksum does not hold"},
        {"short", good, "payload length field"},
        {"header", std::vector<uint8_t>(good.begin(), good.begin() + 30), "shorter than its 40-byte header"},
        {"empty", {}, "neither 40 nor 68"},
        {"cut dual", std::vector<uint8_t>(dual.begin(), dual.begin() + 1000), "cut short"},
        {"big", BuildSingleImagePackage(1, Pattern(kImageBufferSize + 1, 7)), "above 120 blocks"},
    };
    cases[0].bytes[0] = 41;
    // Byte 100 lies behind the 40-byte header, so this changes the payload and leaves the header's
    // fields as they were.
    cases[1].bytes[100] ^= 1;
    // The length field now promises one byte more than the file has.
    cases[2].bytes.pop_back();
    for (const Bad& c : cases) {
        WriteFile("bad.bin", c.bytes);
        EXPECT_EQ(Fwpack({"info", At("bad.bin")}), 1) << c.name;
        EXPECT_TRUE(Printed("refused")) << c.name << ": " << output_;
        EXPECT_TRUE(Printed(c.reason)) << c.name << ": " << output_;
        FirmwareImage image;
        // Info judges the whole file, while a load looks for one model's image, so it is enough
        // that one of the two codes fails to load.
        EXPECT_FALSE(Loads("bad.bin", "R500", image) && Loads("bad.bin", "R700", image)) << c.name;
    }
}

TEST_F(FwpackTest, BuildRefusesBadInputAndLeavesNoFileBehind) {
    WriteFile("image.bin", Pattern(100, 1));
    WriteFile("big.bin", Pattern(kImageBufferSize + 1, 1));
    WriteFile("empty.bin", std::string());
    // Exit code 1 stands for an input file that cannot be used (too big, empty or absent), 64 for
    // a command line that is wrong in itself. 65536 is one more than 16 bits hold, and R5000 has
    // one character more than the codes accepted above. In the row where -o is followed by
    // --image, the option must not be swallowed as a file name.
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"build", "--version", "308", "-o", At("out.bin"), At("big.bin")}, 1},
        {{"build", "--version", "308", "-o", At("out.bin"), At("empty.bin")}, 1},
        {{"build", "--version", "308", "-o", At("out.bin"), At("absent.bin")}, 1},
        {{"build", "--version", "65536", "-o", At("out.bin"), At("image.bin")}, 64},
        {{"build", "--version", "3.08", "-o", At("out.bin"), At("image.bin")}, 64},
        {{"build", "-o", At("out.bin"), At("image.bin")}, 64},
        {{"build", "--version", "308", At("image.bin")}, 64},
        {{"build", "--version", "308", "-o", At("out.bin"), "--image", "R500=" + At("image.bin")}, 64},
        {{"build", "--version", "308", "-o", At("out.bin"), "--image", "R5000=" + At("image.bin"), "--image",
          "R700=" + At("image.bin")},
         64},
        {{"build", "--version", "308", "-o", At("out.bin"), "-o", At("out.bin"), At("image.bin")}, 64},
        {{"build", "--version", "308", "-o", At("out.bin"), At("image.bin"), At("image.bin")}, 64},
        {{"build", "--version", "308", "-o", "--image", At("image.bin")}, 64},
        {{"info"}, 64},
        {{"frobnicate"}, 64},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fwpack(c.args), c.exitCode) << c.args.back();
        EXPECT_TRUE(Printed("zeltar-fwpack")) << output_;
        // No row builds successfully and all share one folder, so a file left by one row would
        // make the later rows fail too.
        EXPECT_FALSE(std::filesystem::exists(At("out.bin"))) << c.args.back();
        EXPECT_FALSE(std::filesystem::exists(At("out.bin.part"))) << c.args.back();
    }
}

}  // namespace
}  // namespace zeltar::test
