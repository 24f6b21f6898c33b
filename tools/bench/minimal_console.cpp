// The smallest program of the terminal front end's kind, a baseline for the
// benchmarks: the same language runtime, one line out.
#include <iostream>

int main() {
    std::cout << "minimal program" << std::endl;
    return 0;
}
