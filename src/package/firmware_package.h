#pragma once
// The firmware package: a 40-byte header and one image, or a 68-byte header
// and two images each marked with a model code; little-endian fields.
#include <cstdint>
#include <string>
#include <vector>

#include "package/firmware_image.h"

namespace zeltar {

constexpr uint16_t kSingleImageHeaderSize = 40;
constexpr uint16_t kDualImageHeaderSize = 68;

// Loads program folder + name (name begins with the separator) and picks
// the image for deviceModelCode. False on every failure; the file version
// text is only changed by a successful load.
bool LoadFirmwarePackage(FirmwareImage& image, const std::string& name, const std::string& deviceModelCode);

// Package building, shared by the package tool and the tests.
struct PackageImage {
    std::string modelCode;  // up to 4 characters; dual packages only
    std::vector<uint8_t> data;
};
uint32_t ByteSum(const std::vector<uint8_t>& data);
std::vector<uint8_t> BuildSingleImagePackage(uint16_t version, const std::vector<uint8_t>& image);
std::vector<uint8_t> BuildDualImagePackage(uint16_t version, const PackageImage& image1, const PackageImage& image2);

}  // namespace zeltar
