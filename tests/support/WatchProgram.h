// The program the watch and local windows are tried on: a nested struct, a cyclic pointer, a pointer to
// memory that cannot be read, a large array, a float, a byte, a file-scope static, a recursive function
// with a local, and a global that changes while the program runs. Tests and the benchmark build it with
// tinyboard::Build(folder, watchprogram::Source(), log).
#pragma once

#include "TinyBoard.h"

#include <string>

namespace watchprogram {

// main.c without its start-up; its line numbers are the file's.
inline constexpr char kProgram[] = R"(volatile unsigned ticks_ms;
struct inner { int a; char name[4]; };
struct outer { struct inner in; short s; struct outer* next; };
struct outer nested = {{7, "abc"}, -3, 0};
struct outer* cyclic = &nested;
int* bad = (int*)0xF0000000;
int big[10000];
float fval = 1.5f;
unsigned char byte = 0x41;
static int file_static = 9;

int depth(int n) {
    int local = n * 2;
    if (n > 0)
        return depth(n - 1) + local;
    return local;
}

int main(void) {
    nested.next = &nested;
    big[9999] = 42;
    file_static += depth(3);
    for (;;)
        ticks_ms++;
}
)";

// The lines tests stop at.
inline constexpr int kDepthBodyLine = 13; // int local = n * 2;
inline constexpr int kLoopLine = 24;      // ticks_ms++;

inline std::string Source() { return std::string(kProgram) + tinyboard::kStartup; }

} // namespace watchprogram
