// The package loader over any file: the first byte picks the mouse's model
// code (dual packages choose their image by it), the rest is the package.
// A load that succeeds must leave an image that fits its buffer and whose
// checksum is the sum of its blocks.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_target.h"
#include "base/byte_input_file.h"
#include "package/firmware_package.h"

using namespace zeltar;

namespace {
// The seeds' model codes, one with a byte above 0x7F, and none at all.
const char* const kModelCodes[] = {"R500", "R600", "X\xC3\xA9", ""};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::string modelCode = kModelCodes[input.Byte() % std::size(kModelCodes)];
    const std::string bytes = input.Rest();
    ByteInputFile file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    FirmwareImage image;
    if (LoadFirmwarePackageFrom(file, image, modelCode)) {
        if (image.blockCount < 0 || image.blockCount > kMaxBlocks) std::abort();
        if (image.imageLength > static_cast<uint32_t>(image.blockCount) * kBlockSize) std::abort();
        if (ComputeImageChecksum(image) != image.imageChecksum) std::abort();
        if (image.fileVersionText.empty()) std::abort();
    }
    return 0;
}
