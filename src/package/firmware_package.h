#pragma once
// The firmware package: a 40-byte header and one image, or a 68-byte header
// and two images each marked with a model code; little-endian fields.
#include <cstdint>
#include <string>
#include <vector>

#include "base/system_services.h"
#include "package/firmware_image.h"

namespace zeltar {

constexpr uint16_t kSingleImageHeaderSize = 40;
constexpr uint16_t kDualImageHeaderSize = 68;

// Header field offsets. Both formats begin with the header size tag (16 bits).
constexpr size_t kSinglePayloadLengthOffset = 2;  // 32 bits
constexpr size_t kSingleVersionOffset = 10;       // 16 bits
constexpr size_t kSingleChecksumOffset = 12;      // 32 bits
constexpr size_t kDualVersionOffset = 38;         // 16 bits
// Each image of a dual package has its length, checksum and model code
// (32 bits, 32 bits, four 8-bit characters) in a row from this offset.
constexpr size_t kDualImageFieldOffsets[2] = {6, 18};
constexpr size_t kDualLengthField = 0;
constexpr size_t kDualChecksumField = 4;
constexpr size_t kDualModelCodeField = 8;
constexpr size_t kModelCodeSize = 4;

// Model codes are four 8-bit characters, from the mouse and in the package
// alike: each byte is the character with that code (U+0000 to U+00FF), held
// as UTF-8, so both sides compare as the same text.
std::string ModelCodeBytesToText(const std::string& bytes);
// A model code field as text: its characters up to the first NUL.
std::string ModelCodeAt(const uint8_t* field);

// Why a package was refused.
enum class PackageRefusal {
    kNone,
    kMissing,              // there is no file
    kUnreadable,           // it cannot be opened or read
    kUnknownFormat,        // the header size tag is neither 40 nor 68
    kShorterThanHeader,    // the file ends inside its header
    kImageTooLarge,        // an image does not fit the 120 blocks
    kLengthMismatch,       // the single image's length field differs from the file
    kChecksumMismatch,     // the chosen image does not match its checksum
    kNoImageForModelCode,  // neither image of a dual package is for the mouse
};

// Loads program folder + name (name begins with the separator) and picks
// the image for deviceModelCode. False on every failure; the file version
// text is only changed by a successful load. With why, the result also
// tells the cause of a refusal.
bool LoadFirmwarePackage(SystemServices& system, FirmwareImage& image, const std::string& name,
                         const std::string& deviceModelCode, PackageRefusal* why = nullptr);
// The same for a package at a full path.
bool LoadFirmwarePackageFile(SystemServices& system, FirmwareImage& image, const std::string& path,
                             const std::string& deviceModelCode, PackageRefusal* why = nullptr);
// The same for an opened package file.
bool LoadFirmwarePackageFrom(InputFile& file, FirmwareImage& image, const std::string& deviceModelCode,
                             PackageRefusal* why = nullptr);
// The full path that LoadFirmwarePackage reads for name.
std::string FirmwarePackagePath(SystemServices& system, const std::string& name);

// The cause as a phrase about the file, e.g. "does not match its checksum".
const char* DescribePackageRefusal(PackageRefusal why);

// Package building, shared by the package tool and the tests.
struct PackageImage {
    std::string modelCode;  // up to 4 characters; dual packages only
    std::vector<uint8_t> data;
};
std::vector<uint8_t> BuildSingleImagePackage(uint16_t version, const std::vector<uint8_t>& image);
std::vector<uint8_t> BuildDualImagePackage(uint16_t version, const PackageImage& image1, const PackageImage& image2);

}  // namespace zeltar
