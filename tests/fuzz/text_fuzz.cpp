// The text conversion over any bytes: every conversion gives valid UTF-8,
// repairing is idempotent, Latin-1 text goes through the log's 8-bit form
// and back unchanged, and cutting keeps a prefix of whole characters.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_target.h"
#include "base/utf8_text.h"
#include "package/ini_file.h"

using namespace zeltar;
using zeltar::fuzz::CodePoints;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool IsValidUtf8(const std::string& text) {
    for (size_t pos = 0; pos < text.size();) {
        uint32_t cp = 0;
        if (!DecodeUtf8(text, pos, cp)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput input(data, size);
    const size_t maxChars = input.Byte();
    const std::string bytes = input.Rest();

    const std::string repaired = RepairUtf8(bytes);
    Require(IsValidUtf8(repaired));
    Require(RepairUtf8(repaired) == repaired);
    Require(IsValidUtf8(bytes) == (repaired == bytes));

    const std::string latin1 = Latin1ToUtf8(bytes);
    Require(IsValidUtf8(latin1));
    Require(Utf8ToLatin1(latin1) == bytes);
    Require(Utf8ToLatin1(bytes).size() == CodePoints(bytes));

    Require(IsValidUtf8(Utf16LeToUtf8(bytes)));

    const std::string cut = CutToChars(repaired, maxChars);
    Require(repaired.compare(0, cut.size(), cut) == 0);
    Require(IsValidUtf8(cut));
    Require(CodePoints(cut) == std::min(maxChars, CodePoints(repaired)));
    return 0;
}
