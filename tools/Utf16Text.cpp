// kwutf16: a build tool that turns an editable UTF-8 text file into the installation's form of a
// settings text: UTF-16 little-endian with a byte-order mark and CR LF line ends.
//
//     kwutf16 <UTF-8 source> <UTF-16 target>
#include "core/KWFile.h"
#include "core/KWSettingsFile.h"
#include "core/KWUnicode.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kwutf16 <UTF-8 source> <UTF-16 target>\n");
        return 2;
    }
    std::string utf8;
    if (!ReadWholeFile(argv[1], utf8)) {
        std::fprintf(stderr, "kwutf16: cannot read %s\n", argv[1]);
        return 1;
    }
    if (utf8.rfind("\xEF\xBB\xBF", 0) == 0)
        utf8.erase(0, 3);
    if (!WriteSettingsFile(argv[2], Utf8ToUtf16(utf8))) {
        std::fprintf(stderr, "kwutf16: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
