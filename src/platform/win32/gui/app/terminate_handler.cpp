// How a window program ends on an exception that nothing catches (the
// program throws none; the standard library may, when memory or threads run
// out): at once, through abort, as the runtime's own handler does after it
// has printed the exception's type to standard error. A window program has
// no standard error to print to, and that printing brings the runtime's
// demangler into the executable. This definition takes the
// place of the runtime's handler at link time, so it must be an object of
// the executable itself: a library's object would be looked up too late.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
