// kspatch: the patch program of the installation. There are no patches to
// apply to this release; it says so and ends.

#include <cstdio>

int main() {
    std::puts("kspatch: Elvara Online is up to date.");
    return 0;
}
