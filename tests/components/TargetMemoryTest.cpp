// The target's memory and registers: GDB's memory blocks make an answer only when they cover the
// range asked, values read back in upper-case hexadecimal as wide as their unit, and the condition
// flags of xPSR read and written by their letters.
#include "components/target/MiRecord.h"
#include "components/target/TargetMemory.h"
#include "components/target/TargetRegisters.h"

#include <gtest/gtest.h>

namespace {

using kwtarget::KWBytes;

kwmi::Value ResultsOf(const std::string& line) {
    const auto record = kwmi::ParseLine(line);
    EXPECT_TRUE(record) << line;
    return record ? record->results : kwmi::Value{};
}

TEST(TargetMemory, OnlyBlocksCoveringTheWholeRangeMakeAnAnswer) {
    const struct {
        const char* line; // GDB's answer to a read of 4 bytes at 0x20000000
        std::optional<KWBytes> bytes;
    } cases[] = {
        {R"(^done,memory=[{begin="0x20000000",offset="0x00000000",end="0x20000004",contents="0102a0ff"}])", KWBytes{1, 2, 0xA0, 0xFF}},
        {R"(^done,memory=[{begin="0x20000002",offset="0x00000000",end="0x20000004",contents="0304"},)"
         R"({begin="0x20000000",offset="0x00000000",end="0x20000002",contents="0102"}])",
         KWBytes{1, 2, 3, 4}},
        // What GDB could read of a range running into unreadable memory.
        {R"(^done,memory=[{begin="0x20000000",offset="0x00000000",end="0x20000002",contents="0102"}])", std::nullopt},
        // A range past the address space's end, wrapped round to 0.
        {R"(^done,memory=[{begin="0x00000000",offset="0x00000004",end="0x00000004",contents="00004020"}])", std::nullopt},
        {R"(^done,memory=[{begin="0x20000000",offset="0x00000000",end="0x20000006",contents="010203040506"}])", std::nullopt},
        {R"(^done,memory=[{begin="0x20000000",offset="0x00000000",end="0x20000004",contents="01020g04"}])", std::nullopt},
        {R"(^done,memory=[{begin="0x20000000",offset="0x00000000",end="0x20000004",contents="0102030"}])", std::nullopt},
        {R"(^done,memory=[])", std::nullopt},
        {R"(^done)", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.line);
        EXPECT_EQ(kwtarget::ContentsCovering(ResultsOf(test.line), 0x20000000, 4), test.bytes);
    }
}

TEST(TargetMemory, ValuesAreLittleEndianUpperCaseHexAsWideAsTheirUnit) {
    const KWBytes bytes{0x01, 0x02, 0xA3, 0xB4, 0x05, 0x06, 0x07, 0x08};
    EXPECT_EQ(kwtarget::HexValues(bytes, 1), u"01 02 A3 B4 05 06 07 08");
    EXPECT_EQ(kwtarget::HexValues(bytes, 2), u"0201 B4A3 0605 0807");
    EXPECT_EQ(kwtarget::HexValues(bytes, 4), u"B4A30201 08070605");
    EXPECT_EQ(kwtarget::HexValues(kwtarget::BytesOf(0xAB, 4), 4), u"000000AB");
    EXPECT_EQ(kwtarget::BytesOf(0x12345678, 2), (KWBytes{0x78, 0x56}));

    EXPECT_EQ(kwtarget::FloatText(kwtarget::BytesOf(0x3FC00000, 4)), u"1.5");
    EXPECT_EQ(kwtarget::FloatText(kwtarget::BytesOf(0xBDCCCCCD, 4)), u"-0.1");
    EXPECT_EQ(kwtarget::FloatText(kwtarget::BytesOf(0x400921FB54442D18, 8)), u"3.141592653589793");
}

TEST(TargetRegisters, FlagsReadAndWriteByTheirLetters) {
    EXPECT_EQ(kwtarget::FlagsText(0x61000000), u"-ZC--");
    EXPECT_EQ(kwtarget::FlagsText(0xF8000000), u"NZCVQ");
    EXPECT_EQ(kwtarget::FlagsText(0x01000003), u"-----"); // the Thumb bit and the exception number are no flags

    const struct {
        const char16_t* letters;
        std::optional<uint32_t> xpsr; // from 0x61000003
    } cases[] = {
        {u"", 0x01000003},
        {u"NQ", 0x89000003},
        {u"vz", 0x51000003},
        {u"-ZC--", 0x61000003}, // a read answer writes back unchanged
        {u"NZCVQ", 0xF9000003},
        {u"T", std::nullopt},
        {u"N,Z", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.letters, test.letters + std::char_traits<char16_t>::length(test.letters)));
        EXPECT_EQ(kwtarget::WithFlags(0x61000003, test.letters), test.xpsr);
    }
}

} // namespace
