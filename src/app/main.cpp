#include <cstdio>

int main() {
    std::puts("Quorvel: the renaming engine is built; its windows are not there yet.");
    return 0;
}
