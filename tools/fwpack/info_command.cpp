/*
 * Prints what a firmware package holds and whether the updater would take it. RunInfo reads the
 * whole file, chooses the layout by the header size in its first two bytes and hands the bytes to
 * DescribeSingle or DescribeDual. These print the facts of each image, return the first problem
 * found as text (empty for none) and collect the model codes. Only when they find no problem does
 * RunInfo run the updater's loader once for each collected code. The facts go to standard output
 * even for a package that is refused afterwards.
 */
#include <cstdio>

#include "base/command_line.h"
#include "fwpack.h"
#include "base/byte_order.h"
#include "base/byte_sum.h"
#include "base/version_text.h"
#include "base/byte_input_file.h"
#include "package/firmware_package.h"

namespace zeltar::fwpack {

namespace {

// The declared values come from the package header; the present length and the computed checksum
// come from the bytes that are really in the file.
struct ImageFacts {
    std::string modelCode;
    uint32_t declaredLength = 0;
    uint32_t presentLength = 0;
    uint32_t declaredChecksum = 0;
    uint32_t computedChecksum = 0;
};

// Rounds up, so a last block that is only partly filled counts: 1025 bytes are 2 blocks of 1024,
// and 0 bytes are none.
uint32_t BlocksOf(uint32_t length) { return (length + kBlockSize - 1) / kBlockSize; }

void PrintImage(const std::string& label, const ImageFacts& image) {
    std::printf("%s%u bytes, %u blocks, checksum 0x%08X, computed 0x%08X: %s\n", label.c_str(),
                image.presentLength, BlocksOf(image.presentLength), image.declaredChecksum, image.computedChecksum,
                image.declaredChecksum == image.computedChecksum ? "holds" : "DOES NOT HOLD");
}

// The reasons this updater would refuse the image, or empty text.
std::string ImageProblem(const std::string& name, const ImageFacts& image) {
    // The order matters: the checksum is judged last, because the sum of an image that is cut
    // short would differ for that reason alone.
    if (image.declaredLength > static_cast<uint32_t>(kImageBufferSize)) {
        return name + " of " + std::to_string(image.declaredLength) + " bytes is above 120 blocks";
    }
    if (image.presentLength < image.declaredLength) {
        return name + " is cut short: " + std::to_string(image.presentLength) + " of " +
               std::to_string(image.declaredLength) + " bytes present";
    }
    if (image.declaredChecksum != image.computedChecksum) return name + ": checksum does not hold";
    return std::string();
}

// Describes a single-image package; returns the first reason to refuse it.
std::string DescribeSingle(const std::vector<uint8_t>& bytes, std::vector<std::string>& codes) {
    // Must come before the loads below, which read at fixed offsets in the header.
    if (bytes.size() < kSingleImageHeaderSize) return "the file is shorter than its 40-byte header";
    std::printf("format: single image (%u-byte header)\n", kSingleImageHeaderSize);
    const uint16_t version = LoadLe16(bytes.data() + kSingleVersionOffset);
    std::printf("firmware version: %u (%s)\n", version, VersionText(version).c_str());

    ImageFacts image;
    const uint64_t payload = bytes.size() - kSingleImageHeaderSize;
    image.declaredLength = LoadLe32(bytes.data() + kSinglePayloadLengthOffset);
    // A payload above the limit is shown as one byte more than the limit, which keeps the number
    // within 32 bits; the refusal text below gives the real size.
    image.presentLength = payload > kImageBufferSize ? kImageBufferSize + 1u : static_cast<uint32_t>(payload);
    image.declaredChecksum = LoadLe32(bytes.data() + kSingleChecksumOffset);
    image.computedChecksum = ByteSum(bytes.data() + kSingleImageHeaderSize, static_cast<size_t>(payload));
    PrintImage("image: ", image);
    // This header yields no model code, but one entry is still needed so that RunInfo's loader
    // loop makes its one pass.
    codes.push_back(std::string());

    if (payload > kImageBufferSize) return "the payload of " + std::to_string(payload) + " bytes is above 120 blocks";
    // The lengths must agree exactly, so extra bytes are refused as well as missing ones. After
    // this check only the checksum can still fail in ImageProblem.
    if (image.declaredLength != payload) {
        return "the payload length field says " + std::to_string(image.declaredLength) + " bytes but " +
               std::to_string(payload) + " follow the header";
    }
    return ImageProblem("the image", image);
}

std::string DescribeDual(const std::vector<uint8_t>& bytes, std::vector<std::string>& codes) {
    if (bytes.size() < kDualImageHeaderSize) return "the file is shorter than its 68-byte header";
    std::printf("format: dual image (%u-byte header)\n", kDualImageHeaderSize);
    const uint16_t version = LoadLe16(bytes.data() + kDualVersionOffset);
    std::printf("firmware version: %u (%s)\n", version, VersionText(version).c_str());

    std::string problem;
    uint64_t offset = kDualImageHeaderSize;
    for (int i = 0; i < 2; ++i) {
        const uint8_t* fields = bytes.data() + kDualImageFieldOffsets[i];
        ImageFacts image;
        image.modelCode = ModelCodeAt(fields + kDualModelCodeField);
        image.declaredLength = LoadLe32(fields + kDualLengthField);
        image.declaredChecksum = LoadLe32(fields + kDualChecksumField);
        // offset grows only by bytes that are present, so it never passes the file's size and this
        // subtraction cannot wrap.
        const uint64_t available = bytes.size() - offset;
        // The smaller of the two, so that ByteSum stays inside the file. If image 1 declares 5000
        // bytes and 3000 are left, 3000 are present and image 2 finds 0 available.
        image.presentLength = static_cast<uint32_t>(image.declaredLength < available ? image.declaredLength : available);
        image.computedChecksum = ByteSum(bytes.data() + offset, image.presentLength);
        offset += image.presentLength;
        const std::string name = "image " + std::to_string(i + 1);
        PrintImage(name + ": model code \"" + image.modelCode + "\", ", image);
        // Keeps the first problem but goes on, so that both images are printed.
        if (problem.empty()) problem = ImageProblem(name, image);
        codes.push_back(image.modelCode);
    }
    // Only a note: equal codes do not make the package refused here.
    if (codes[0] == codes[1]) {
        std::printf("note: both images carry the same model code, so the updater always takes image 2\n");
    }
    return problem;
}

}  // namespace

int RunInfo(const std::vector<std::string>& args) {
    static const CommandLineSyntax kSyntax{{}, true};
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(args, kSyntax, line, error) || line.Operands().size() != 1) {
        // An empty error means that the parsing went well and the number of operands was wrong.
        Complain(error.empty() ? "info takes one package file" : error);
        return kExitUsage;
    }
    const std::string& path = line.Operands()[0];
    std::vector<uint8_t> bytes;
    if (!ReadBinaryFile(path, bytes)) {
        Complain("cannot read " + path);
        return kExitFailure;
    }

    std::vector<std::string> codes;  // the model codes the package serves
    // A file of fewer than two bytes gets the tag 0, which matches neither layout and is refused
    // below.
    const uint16_t tag = bytes.size() >= 2 ? LoadLe16(bytes.data()) : 0;
    std::string problem;
    if (tag == kSingleImageHeaderSize) {
        problem = DescribeSingle(bytes, codes);
    } else if (tag == kDualImageHeaderSize) {
        problem = DescribeDual(bytes, codes);
    } else {
        problem = "header size tag " + std::to_string(tag) + " is neither 40 nor 68";
    }

    // The updater's own loader has the last word, for every image's mouse.
    for (size_t i = 0; problem.empty() && i < codes.size(); ++i) {
        // Made anew for each code, so that no reading state carries over from one load to the
        // next.
        ByteInputFile file(bytes);
        FirmwareImage image;
        if (!LoadFirmwarePackageFrom(file, image, codes[i])) {
            problem = "the updater's loader refuses it for model code \"" + codes[i] + "\"";
        }
    }
    if (!problem.empty()) {
        Complain(path + ": refused: " + problem);
        return kExitFailure;
    }
    std::printf("result: the updater accepts this package\n");
    return kExitSuccess;
}

}  // namespace zeltar::fwpack
