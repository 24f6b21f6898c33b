/*
 * Builds a firmware package from one plain image, or from two images that each have a model code,
 * and writes it to the output path. RunBuild has ParseBuild turn the arguments into a
 * BuildRequest, reads and size-checks the images, builds the package in memory and writes it last,
 * so a refused image leaves the output untouched. The later steps rely on what ParseBuild has
 * checked: a version that fits 16 bits and exactly one of the two image forms. Bad arguments end
 * in kExitUsage, file trouble in kExitFailure.
 */
#include <cerrno>
#include <cstdlib>

#include "base/command_line.h"
#include "fwpack.h"
#include "package/firmware_package.h"

namespace zeltar::fwpack {

namespace {

struct BuildRequest {
    // Negative means not given. ParseVersion accepts no negative number, so a missing option stays
    // distinct from version 0.
    long version = -1;
    std::string output;
    std::string singleImage;
    std::vector<std::pair<std::string, std::string>> codedImages;  // model code, file
};

bool ParseVersion(const std::string& text, long& version) {
    // strtol would skip leading spaces and take a sign, so anything but digits is turned away
    // before it runs.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise refuse a good number.
    errno = 0;
    version = std::strtol(text.c_str(), nullptr, 10);
    return errno == 0 && version <= 0xFFFF;
}

constexpr OptionSpec kVersionOption{"--version", "<hundredths>"};
constexpr OptionSpec kOutputOption{"-o", "<package>"};
constexpr OptionSpec kImageOption{"--image", "<code>=<image>", nullptr, true};

// Fills request from the arguments; false (after saying why) on bad usage.
bool ParseBuild(const std::vector<std::string>& args, BuildRequest& request) {
    static const CommandLineSyntax kSyntax{{kVersionOption, kOutputOption, kImageOption}, true};
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(args, kSyntax, line, error)) {
        Complain(error);
        return false;
    }
    if (line.Has(kVersionOption) && !ParseVersion(line.Value(kVersionOption), request.version)) {
        Complain("--version takes a whole number from 0 to 65535 (hundredths: 308 is 3.08)");
        return false;
    }
    request.output = line.Value(kOutputOption);
    for (const std::string& value : line.Values(kImageOption)) {
        const size_t equals = value.find('=');
        // The split is at the first '=', so the file name may hold more of them. "R500=a.bin"
        // gives equals 4, the code R500 and the file a.bin.
        if (equals == std::string::npos || equals == 0 || equals > kModelCodeSize || equals + 1 == value.size()) {
            Complain("--image takes <code>=<file> with a model code of 1 to 4 characters: " + value);
            return false;
        }
        request.codedImages.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    }
    if (line.Operands().size() > 1) {
        Complain("more than one image file given: " + line.Operands()[1]);
        return false;
    }
    if (!line.Operands().empty()) request.singleImage = line.Operands()[0];
    // From here on each complaint is printed without returning, so that one run names everything
    // that is missing; the return value then tests the same conditions together.
    if (request.version < 0) Complain("--version is missing");
    if (request.output.empty()) Complain("-o <package> is missing");
    const bool single = !request.singleImage.empty() && request.codedImages.empty();
    const bool dual = request.singleImage.empty() && request.codedImages.size() == 2;
    if (!single && !dual) Complain("give either one image file, or exactly two --image <code>=<file>");
    return request.version >= 0 && !request.output.empty() && (single || dual);
}

bool ReadImage(const std::string& path, std::vector<uint8_t>& data) {
    if (!ReadBinaryFile(path, data)) {
        Complain("cannot read image " + path);
        return false;
    }
    // The upper limit is 120 * 1024 = 122880 bytes, and an image of exactly that size still
    // passes.
    if (data.empty() || data.size() > static_cast<size_t>(kImageBufferSize)) {
        Complain("image " + path + " holds " + std::to_string(data.size()) + " bytes; an image holds 1 to " +
                 std::to_string(kImageBufferSize) + " bytes (120 blocks of 1024)");
        return false;
    }
    return true;
}

}  // namespace

int RunBuild(const std::vector<std::string>& args) {
    BuildRequest request;
    if (!ParseBuild(args, request)) return kExitUsage;
    const auto version = static_cast<uint16_t>(request.version);

    std::vector<uint8_t> package;
    if (!request.singleImage.empty()) {
        std::vector<uint8_t> data;
        if (!ReadImage(request.singleImage, data)) return kExitFailure;
        package = BuildSingleImagePackage(version, data);
    } else {
        PackageImage images[2];
        // The order of the --image options decides which image is first in the package call. Both
        // indexes exist because ParseBuild lets this form through only with exactly two.
        for (int i = 0; i < 2; ++i) {
            images[i].modelCode = request.codedImages[i].first;
            if (!ReadImage(request.codedImages[i].second, images[i].data)) return kExitFailure;
        }
        package = BuildDualImagePackage(version, images[0], images[1]);
    }
    if (!WriteBinaryFileWhole(request.output, package)) {
        Complain("cannot write " + request.output);
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace zeltar::fwpack
