// The simulated mouse's profile reader over any profile text: it accepts
// the text or refuses it with a message, which is valid UTF-8 (it reaches the
// terminal), and an accepted model code fits the mouse's four bytes.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.h"
#include "base/utf8_text.h"
#include "sim/simulated_mouse.h"

using namespace zeltar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SimProfile profile;
    std::string error;
    if (!ParseSimProfile(std::string(reinterpret_cast<const char*>(data), size), profile, error)) {
        if (error.empty() || RepairUtf8(error) != error) std::abort();
    } else if (profile.modelCode.size() > 4) {
        std::abort();
    }
    return 0;
}
