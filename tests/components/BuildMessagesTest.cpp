// The messages read from make's output: what each tool writes, with its kind and place, the linker's
// and make's failures without a place, and the lines that only follow or frame another failure, which
// are no messages so that one fault counts once.
#include "components/build/BuildMessages.h"

#include <gtest/gtest.h>

namespace {

TEST(BuildMessages, EachToolsLinesAreFoundWithTheirKindAndPlace) {
    const QString ld = QStringLiteral("/usr/lib/gcc/arm-none-eabi/12.2.1/../../../arm-none-eabi/bin/ld");
    const struct {
        QString line;
        const char* kind; // nullptr: no message
        QString description;
        QString file;
        int at; // the line in the file
    } cases[] = {
        {QStringLiteral("main.c:3:12: error: 'missing' undeclared"), "Error", QStringLiteral("'missing' undeclared"), QStringLiteral("/p/main.c"), 3},
        {QStringLiteral("src/a.c:7:1: warning: unused variable 'x' [-Wunused-variable]"), "Warning",
         QStringLiteral("unused variable 'x' [-Wunused-variable]"), QStringLiteral("/p/src/a.c"), 7},
        {QStringLiteral("main.c:1:10: fatal error: board.h: No such file or directory"), "Error", QStringLiteral("board.h: No such file or directory"),
         QStringLiteral("/p/main.c"), 1},
        {QStringLiteral("../lib/x.c:4:5: note: declared here"), "Info", QStringLiteral("declared here"), QStringLiteral("/lib/x.c"), 4},
        // The assembler: no column, the kind capitalised.
        {QStringLiteral("start.s:5: Error: bad instruction `bogus r0'"), "Error", QStringLiteral("bad instruction `bogus r0'"), QStringLiteral("/p/start.s"), 5},
        {QStringLiteral("start.s:6: Warning: careful"), "Warning", QStringLiteral("careful"), QStringLiteral("/p/start.s"), 6},
        {QStringLiteral("start.s: Assembler messages:"), nullptr, {}, {}, 0},
        // The linker, at a place in a source, in its script, and without a place.
        {QStringLiteral("/p/u.c:2: undefined reference to `f'"), "Error", QStringLiteral("undefined reference to `f'"), QStringLiteral("/p/u.c"), 2},
        {ld + QStringLiteral(":bad.ld:3: syntax error"), "Error", QStringLiteral("syntax error"), QStringLiteral("/p/bad.ld"), 3},
        {ld + QStringLiteral(": cannot find -lfoo: No such file or directory"), "Error", QStringLiteral("cannot find -lfoo: No such file or directory"), {}, 0},
        {QStringLiteral("arm-none-eabi-ld: region `FLASH' overflowed by 298996 bytes"), "Error", QStringLiteral("region `FLASH' overflowed by 298996 bytes"), {}, 0},
        {ld + QStringLiteral(": build/Blinky.elf section `.data' will not fit in region `FLASH'"), "Info",
         QStringLiteral("build/Blinky.elf section `.data' will not fit in region `FLASH'"), {}, 0},
        {ld + QStringLiteral(": warning: build/Blinky.elf has a LOAD segment with RWX permissions"), "Warning",
         QStringLiteral("build/Blinky.elf has a LOAD segment with RWX permissions"), {}, 0},
        {ld + QStringLiteral(": build/obj/main.c.o: in function `main':"), nullptr, {}, {}, 0},
        {QStringLiteral("collect2: error: ld returned 1 exit status"), nullptr, {}, {}, 0},
        // The compiler driver and make, without a place.
        {QStringLiteral("arm-none-eabi-gcc: error: unrecognized command-line option '-foo'"), "Error",
         QStringLiteral("unrecognized command-line option '-foo'"), {}, 0},
        {QStringLiteral("make: *** No rule to make target 'gone.c', needed by 'build/obj/gone.c.o'.  Stop."), "Error",
         QStringLiteral("No rule to make target 'gone.c', needed by 'build/obj/gone.c.o'."), {}, 0},
        {QStringLiteral("make: *** [Blinky.mak:20: build/obj/main.c.o] Error 1"), nullptr, {}, {}, 0},
        {QStringLiteral("arm-none-eabi-gcc $(CFLAGS) -c -o 'build/obj/main.c.o' 'main.c'"), nullptr, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const std::optional<KWBuildMessage> message = ParseBuildMessage(c.line, QStringLiteral("/p"));
        ASSERT_EQ(message.has_value(), c.kind != nullptr);
        if (!message)
            continue;
        EXPECT_EQ(message->kind.toStdString(), c.kind);
        EXPECT_EQ(message->description, c.description);
        EXPECT_EQ(message->file, c.file);
        EXPECT_EQ(message->line, c.at);
        EXPECT_EQ(message->HasPlace(), !c.file.isEmpty());
    }
}

} // namespace
