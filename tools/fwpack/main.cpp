// zeltar-fwpack build --version 308 -o out.bin image.bin
// zeltar-fwpack build --version 308 --image R500=a.bin --image R700=b.bin -o out.bin
// zeltar-fwpack info pkg.bin
#include <cstdio>

#include "fwpack.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  zeltar-fwpack build --version <hundredths> -o <package> <image>\n"
    "  zeltar-fwpack build --version <hundredths> --image <code>=<image> --image <code>=<image> -o <package>\n"
    "  zeltar-fwpack info <package>\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace zeltar::fwpack;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "build") return RunBuild({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "info") return RunInfo({args.begin() + 1, args.end()});
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return zeltar::kExitSuccess;
    }
    std::fputs(kUsage, stderr);
    return zeltar::kExitUsage;
}
