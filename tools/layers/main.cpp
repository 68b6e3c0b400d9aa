// kwlayers: checks that the includes of the source tree follow the layer table of docs/architecture.md.
//
//     kwlayers <source root>
//
// Prints one line per include that points against the table; the exit status is 0 when there is none,
// 1 when there are some, 2 when the table cannot be read.
#include "LayerCheck.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kwlayers <source root>\n");
        return 2;
    }
    const auto violations = kwlayers::CheckTree(argv[1]);
    if (!violations) {
        std::fprintf(stderr, "kwlayers: no layer table in %s/docs/architecture.md\n", argv[1]);
        return 2;
    }
    for (const kwlayers::Violation& violation : *violations)
        std::printf("%s:%d: %s\n", violation.file.c_str(), violation.line, violation.message.c_str());
    return violations->empty() ? 0 : 1;
}
