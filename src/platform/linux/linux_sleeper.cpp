#include "base/clock.h"

namespace zeltar {

// The standard library's sleep is clock_nanosleep here, exact to a fraction
// of a millisecond: there is nothing better to install.
std::unique_ptr<Sleeper> CreatePlatformSleeper() { return nullptr; }

}  // namespace zeltar
