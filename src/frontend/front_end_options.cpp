#include "frontend/front_end_options.h"

#include <cmath>
#include <cstdlib>

namespace zeltar {

bool ParseTimeScale(const std::string& text, double& speedUp, std::string& error) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0 ||
        value > kMaxTimeScale) {
        error = "--time-scale needs a number above 0 and up to 1000, not " + text;
        return false;
    }
    speedUp = value;
    return true;
}

}  // namespace zeltar
