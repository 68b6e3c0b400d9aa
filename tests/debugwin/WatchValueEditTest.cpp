// What a value typed into a Value cell becomes: the command line per item kind and radix, and the
// refusals (digits the radix does not have, aggregates, what the debugger marked not editable).
#include "debugwin/watch/WatchValueEdit.h"

#include <gtest/gtest.h>

using namespace kwwatchedit;

namespace {

// KWCalc <text>,10 as the debugger answers: as wide as an int, upper-case hexadecimal.
std::optional<CKWStr> Calc(std::u16string_view text) {
    if (text == u"100")
        return CKWStr(u"00000064");
    if (text == u"-1")
        return CKWStr(u"FFFFFFFF");
    if (text == u"70000")
        return CKWStr(u"00011170");
    return std::nullopt;
}

KWEditedItem Memory(const char16_t* kind, const char16_t* radix) {
    KWEditedItem item;
    item.kind = kind;
    item.radix = radix;
    item.address = u"0x20000010";
    return item;
}

std::u16string Line(const KWValueEdit& edit) {
    if (edit.Refused())
        return u"refused " + edit.refusal.Text();
    return edit.command.Text() + u" " + edit.arguments.Text();
}

} // namespace

TEST(WatchValueEdit, MemoryItemsChangeThroughTheirUnitsCommandInTheirRadix) {
    struct Case {
        const char16_t* kind;
        const char16_t* radix;
        const char16_t* typed;
        const char16_t* line;
    } cases[] = {
        {u"BYTE", u"HEX", u"7f", u"EB 0x20000010,7f"}, // hexadecimal goes as typed
        {u"WORD", u"DEC", u"100", u"EW 0x20000010,0x64"},
        {u"DWORD", u"UDEC", u"100", u"ED 0x20000010,0x64"},
        {u"BYTE", u"DEC", u"-1", u"EB 0x20000010,0xFF"},       // the int's sign extension taken off
        {u"BYTE", u"DEC", u"70000", u"EB 0x20000010,0x11170"}, // too wide: the debugger refuses it
        {u"DWORD", u"OCT", u"17", u"ED 0x20000010,0xF"},
        {u"WORD", u"BIN", u"101", u"EW 0x20000010,0x5"},
        {u"BYTE", u"OCT", u"-1", u"EB 0x20000010,0xFF"},
        {u"FLOAT", u"DEC", u" 1.5 ", u"ES 0x20000010,1.5"},
        {u"ASCII", u"HEX", u"a \"b\", c", u"EA 0x20000010,\"a \"\"b\"\", c\""},
        // Digits the radix does not have: the text as typed would land as hexadecimal.
        {u"DWORD", u"OCT", u"18", u"refused Input_Value_Error"},
        {u"DWORD", u"BIN", u"102", u"refused Input_Value_Error"},
        {u"DWORD", u"DEC", u"ten", u"refused Input_Value_Error"},
        {u"BYTE", u"OCT", u"400", u"refused Input_Value_Error"}, // 256 does not fit a byte
        {u"WORD", u"HEX", u"  ", u"refused Input_Value_Error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Line(ValueEdit(Memory(c.kind, c.radix), c.typed, &Calc)), std::u16string(c.line))
            << CKWStr(c.kind).ToUtf8() << " " << CKWStr(c.radix).ToUtf8() << " " << CKWStr(c.typed).ToUtf8();
}

TEST(WatchValueEdit, AnElementOfAMemoryItemLiesOneUnitAfterAnother) {
    struct Case {
        const char16_t* itemAddress;
        const char16_t* kind;
        int64_t index;
        const char16_t* address;
    } cases[] = {
        {u"0x20000010", u"BYTE", 0, u"0x20000010"},
        {u"0x20000010", u"BYTE", 3, u"0x20000013"},
        {u"0x20000010", u"ASCII", 3, u"0x20000013"},
        {u"0x20000010", u"WORD", 3, u"0x20000016"},
        {u"0x20000010", u"DWORD", 3, u"0x2000001C"},
        {u"0x20000010", u"FLOAT", 2, u"0x20000018"},
        {u"536870928", u"WORD", 1, u"0x20000012"}, // a decimal address
        {u"&ticks_ms", u"BYTE", 1, u""},            // no number: no element address
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElementAddress(c.itemAddress, c.kind, c.index).Text(), std::u16string(c.address))
            << CKWStr(c.kind).ToUtf8() << " [" << c.index << "]";

    // Without an address a memory item is not changed at all (the command would take its default).
    KWEditedItem item = Memory(u"BYTE", u"HEX");
    item.address = CKWStr();
    EXPECT_TRUE(ValueEdit(item, u"1", &Calc).Refused());
}

TEST(WatchValueEdit, SymbolsChangeThroughKWINSPECTInTheirScope) {
    KWEditedItem item;
    item.kind = u"SYMBOL";
    item.expression = u"nested.in.a";
    EXPECT_EQ(Line(ValueEdit(item, u"12", &Calc)), u"KWINSPECT (nested.in.a)=12,/Set");
    item.function = u"depth";
    EXPECT_EQ(Line(ValueEdit(item, u"0x10", &Calc)), u"KWINSPECT (nested.in.a)=0x10,depth,/Set");
    item.function = CKWStr();
    item.file = u"main.c";
    EXPECT_EQ(Line(ValueEdit(item, u"'a'", &Calc)), u"KWINSPECT (nested.in.a)='a',/Fmain.c,/Set");
    item.kind = CKWStr(); // the local window's items have no kind
    EXPECT_EQ(Line(ValueEdit(item, u"3", &Calc)), u"KWINSPECT (nested.in.a)=3,/Fmain.c,/Set");

    item.aggregate = true;
    EXPECT_EQ(Line(ValueEdit(item, u"3", &Calc)), u"refused Watch_Not_Editable");
    KWEditedItem unreadable = Memory(u"DWORD", u"HEX");
    unreadable.editable = false;
    EXPECT_EQ(Line(ValueEdit(unreadable, u"3", &Calc)), u"refused Watch_Not_Editable");
}

TEST(WatchValueEdit, NamePathIsTheChildsCExpression) {
    struct Case {
        std::vector<KWNameStep> steps;
        const char16_t* path;
    } cases[] = {
        {{{u"ticks_ms", u"volatile unsigned int"}}, u"ticks_ms"},
        {{{u"nested", u"struct outer"}, {u"in", u"struct inner"}, {u"name", u"char [4]"}, {u"[2]", u"char"}},
         u"nested.in.name[2]"},
        {{{u"cyclic", u"struct outer *"}, {u"next", u"struct outer *"}, {u"s", u"short"}},
         u"cyclic->next->s"},
        {{{u"bad", u"int *"}, {u"*bad", u"int"}}, u"*bad"},
        {{{u"big", u"int [10000]"}, {u"[9999]", u"int"}}, u"big[9999]"},
        {{{u"*cyclic", u"struct outer"}, {u"in", u"struct inner"}}, u"(*cyclic).in"},
        {{{u"'main.c'::file_static", u"int"}}, u"'main.c'::file_static"},
        {{{u"a + b", u"int *"}, {u"*(a + b)", u"int"}}, u"*(a + b)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NamePath(c.steps).Text(), std::u16string(c.path));
}
