// Expressions as KWCALC evaluates them: numbers and 32-bit integer C operators here, connected or
// not; what only the target can evaluate goes to GDB, whose answers are recorded here.
#include "components/target/expressions/CalcMessage.h"
#include "components/target/expressions/CalcTarget.h"
#include "components/target/expressions/KWCalc.h"
#include "components/target/expressions/UserSymbols.h"

#include "TargetFixture.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace kwcalc;

// Copies each UTF-16 code unit into a char, keeping only its low byte, so only ASCII survives
// unchanged; used for comparing and printing messages.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// One row of a table: the text to evaluate, the radix passed along with it, and the expected
// answer.
struct CalcCase {
    const char16_t* expression;
    // Only 16 and 10 occur; the connected test appends ",10" just for 10 and sends every other row
    // with the default radix.
    int radix;
    const char16_t* answer; // the hexadecimal answer, or the dictionary's name of the failure
};

// The same table runs connected (TargetCalcConnected below): none of these may reach the target.
const std::vector<CalcCase>& ConstantCases() {
    // A function-local static, built on first use and shared by the unconnected and connected
    // tests. Worked example: "10-20-30" in radix 16 is 0x10-0x20-0x30, taken left to right, giving
    // -0x40, shown as FFFFFFC0.
    static const std::vector<CalcCase> cases = {
        // literals: hexadecimal unless radix 10, "0x" either way; the answer is 8 digits for int
        {u"20000010", 16, u"20000010"},
        {u"ff", 16, u"000000FF"},
        {u"0x10", 10, u"00000010"},
        {u"10", 10, u"0000000A"},
        {u" 4294967295 ", 10, u"FFFFFFFF"},
        // precedence and associativity as in C
        {u"1+2*3", 16, u"00000007"},
        {u"(1+2)*3", 16, u"00000009"},
        {u"10-20-30", 16, u"FFFFFFC0"},
        {u"100/10/2", 16, u"00000008"},
        {u"2*3%4", 16, u"00000002"},
        {u"1<<2+1", 16, u"00000008"},
        {u"1&3|4^6", 16, u"00000003"},
        {u"5>4>3", 16, u"00000000"},
        {u"1==1 && 2!=3", 16, u"00000001"},
        {u"0 || 3>=3 && 2<=1", 16, u"00000000"},
        {u"1?2:0?3:4", 16, u"00000002"},
        {u"0?2:0?3:4", 16, u"00000004"},
        // unary operators
        {u"-1", 16, u"FFFFFFFF"},
        {u"--1", 16, u"00000001"},
        {u"~0", 16, u"FFFFFFFF"},
        {u"!0 + !5 + +5", 16, u"00000006"},
        // 32-bit wrap-around; a literal above 7FFFFFFF is unsigned, as in C
        {u"FFFFFFFF+1", 16, u"00000000"},
        {u"7FFFFFFF+1", 16, u"80000000"},
        {u"10000*10000", 16, u"00000000"},
        {u"-1>>1", 16, u"FFFFFFFF"},
        {u"FFFFFFFF>>1", 16, u"7FFFFFFF"},
        {u"-1<0", 16, u"00000001"},
        {u"FFFFFFFF<0", 16, u"00000000"},
        {u"1<<1F", 16, u"80000000"},
        {u"1<<20", 16, u"00000000"},
        {u"-1>>20", 16, u"FFFFFFFF"},
        {u"-7/2", 10, u"FFFFFFFD"},
        {u"-7%2", 10, u"FFFFFFFF"},
        {u"(-7FFFFFFF-1)/-1", 16, u"80000000"},
        {u"80000000/-1", 16, u"00000000"},
        // C does not evaluate the arm that is not taken
        {u"1||1/0", 16, u"00000001"},
        {u"0&&1/0", 16, u"00000000"},
        {u"1?5:1/0", 16, u"00000005"},
        // failures
        {u"1/0", 16, u"Calc_Division_By_Zero"},
        {u"1%0", 16, u"Calc_Division_By_Zero"},
        {u"0?1/0:1%0", 16, u"Calc_Division_By_Zero"},
        {u"1+", 16, u"Calc_Syntax_Error"},
        {u"", 16, u"Calc_Syntax_Error"},
        {u"(1", 16, u"Calc_Syntax_Error"},
        {u"1)", 16, u"Calc_Syntax_Error"},
        {u"1 2", 16, u"Calc_Syntax_Error"},
        {u"1?2", 16, u"Calc_Syntax_Error"},
        {u"0x", 16, u"Calc_Syntax_Error"},
        {u"12G", 16, u"Calc_Syntax_Error"},
        {u"1f", 10, u"Calc_Syntax_Error"},
        {u"1 $ 2", 16, u"Calc_Syntax_Error"},
        {u"1 = 2", 16, u"Calc_Syntax_Error"},
        {u"100000000", 16, u"Calc_Too_Wide"},
        {u"4294967296", 10, u"Calc_Too_Wide"},
    };
    // Returns the static itself, so both callers walk the same rows.
    return cases;
}

// Any expected answer beginning "Calc_" is a dictionary key for a failure; everything else is
// hexadecimal text. For a failure the error only has to begin with the translated message, because
// some refusals append a detail such as "(end)".
void ExpectAnswer(const CalcCase& c, const KWCalcAnswer& answer) {
    const std::u16string expected(c.answer);
    if (expected.starts_with(u"Calc_")) {
        // The value is printed only when one is present, so the message never dereferences an
        // empty answer.
        EXPECT_FALSE(answer.value) << "got " << (answer.value ? Narrow(Hex(*answer.value)) : "");
        EXPECT_TRUE(answer.error.starts_with(CalcMessage(expected))) << Narrow(answer.error);
    } else {
        // In this void helper an ASSERT returns from the helper only, so the calling loop goes on
        // with the next case.
        ASSERT_TRUE(answer.value) << Narrow(answer.error);
        EXPECT_EQ(Narrow(Hex(*answer.value)), Narrow(expected));
    }
}

// What the target is asked, and its answer: a test's stand-in for GDB, whose program has the names given.
struct RecordingTarget {
    // Every expression the evaluate callback received, in order; tests compare back() with the
    // text they expect to be sent.
    std::vector<std::string> asked;
    // Words the name check reports as Known; every other word is Unknown.
    std::vector<std::string> names;
    bool unanswered = false; // GDB gives no answer
    // Every expression is answered with 0x2A at width 4, whatever was sent, so tests judge what
    // was sent and not the value. Both callbacks capture this and work on this object's fields.
    KWCalcTarget target{[this](const std::string& expression) {
                            asked.push_back(expression);
                            return KWCalcAnswer{KWCalcValue{0x2A, 4}, {}};
                        },
                        [this](const std::string& name) {
                            // Checked before names, so while it is set no word is ever reported
                            // Known.
                            if (unanswered)
                                return KWNameCheck::Failed;
                            return std::find(names.begin(), names.end(), name) != names.end() ? KWNameCheck::Known : KWNameCheck::Unknown;
                        }};
    // Points into this object, so it is only valid while the RecordingTarget lives.
    const KWCalcTarget* Evaluator() const { return &target; }
};

// Each constant is evaluated twice, once with no target and once with the recorder, and both
// results must match the table. User symbols are cleared first, because a symbol named like a hex
// word, such as "ff", would stand in for the number.
TEST(TargetCalc, ConstantsAreEvaluatedHereWithCsRules) {
    CUserSymbols::Instance().Clear();
    RecordingTarget target;
    for (const CalcCase& c : ConstantCases()) {
        SCOPED_TRACE(Narrow(c.expression));
        ExpectAnswer(c, EvaluateWith(c.expression, c.radix, nullptr));
        ExpectAnswer(c, EvaluateWith(c.expression, c.radix, target.Evaluator()));
    }
    EXPECT_TRUE(target.asked.empty()); // a target at hand changes nothing for constants
}

// A hundred thousand nested parentheses must come back as Calc_Too_Deep and not exhaust the stack.
// For the same number of unary minuses only the absence of a value is checked.
TEST(TargetCalc, HostileNestingIsRefusedNotCrashed) {
    const std::u16string deep = std::u16string(100000, u'(') + u"1" + std::u16string(100000, u')');
    const KWCalcAnswer answer = EvaluateWith(deep, 16, nullptr);
    EXPECT_FALSE(answer.value);
    EXPECT_TRUE(answer.error.starts_with(CalcMessage(u"Calc_Too_Deep")));
    const std::u16string negations(100000, u'-');
    EXPECT_FALSE(EvaluateWith(negations + u"1", 16, nullptr).value);
}

// The unknown name comes back exactly as the key with the name as its detail. Dereference,
// address-of and subscript each need a target.
TEST(TargetCalc, WithoutATargetNamesAreUnknownAndMemoryIsOutOfReach) {
    CUserSymbols::Instance().Clear();
    const KWCalcAnswer name = EvaluateWith(u"1 + g_counter", 16, nullptr);
    EXPECT_FALSE(name.value);
    EXPECT_EQ(name.error, CalcMessage(u"Calc_Unknown_Symbol", u"g_counter"));
    for (const char16_t* expression : {u"*20000000", u"&5", u"(4)[1]"}) {
        const KWCalcAnswer memory = EvaluateWith(expression, 16, nullptr);
        EXPECT_FALSE(memory.value) << Narrow(expression);
        EXPECT_TRUE(memory.error.starts_with(CalcMessage(u"Calc_Needs_Target"))) << Narrow(memory.error);
    }
    // Its syntax is checked all the same.
    EXPECT_TRUE(EvaluateWith(u"g_point.", 16, nullptr).error.starts_with(CalcMessage(u"Calc_Syntax_Error")));
    // The part after "->" must be a name, so this is a syntax error even though no target is
    // present.
    EXPECT_TRUE(EvaluateWith(u"p->3", 16, nullptr).error.starts_with(CalcMessage(u"Calc_Syntax_Error")));
}

// The target is sent each token separated by a single space, with numbers rewritten as "0x" plus
// uppercase hex and user symbols replaced by their values. A bare address that is dereferenced
// gets an "(unsigned int *)" cast.
TEST(TargetCalc, TheTargetGetsTheWholeExpressionWithNumbersWrittenAs0x) {
    CUserSymbols::Instance().Clear();
    // Substituted as 0x20000000 in the text the target is sent.
    CUserSymbols::Instance().Set(u"base", {0x20000000, 4});
    RecordingTarget target;
    const std::vector<std::pair<const char16_t*, std::string>> cases = {
        {u"g_counter + 10", "g_counter + 0x10"},
        {u"g_table[ff]->next", "g_table [ 0xFF ] -> next"},
        {u"*(base + 4)", "* (unsigned int *) ( 0x20000000 + 0x4 )"}, // GDB reads memory only through pointers
        {u"*20000000 + 1", "* (unsigned int *) 0x20000000 + 0x1"},
        {u"**g_handles", "* * g_handles"},
        {u"&g_point.y == base", "& g_point . y == 0x20000000"},
    };
    // Each case has to succeed with the recorder's 0x2A, and the most recent entry in asked has to
    // be the expected text.
    for (const auto& [expression, sent] : cases) {
        const KWCalcAnswer answer = EvaluateWith(expression, 16, target.Evaluator());
        ASSERT_TRUE(answer.value);
        EXPECT_EQ(answer.value->value, 0x2Au);
        EXPECT_EQ(target.asked.back(), sent);
    }
    // In radix 10 the literal 10 is sent as 0xA.
    EvaluateWith(u"g_counter * 10", 10, target.Evaluator());
    EXPECT_EQ(target.asked.back(), "g_counter * 0xA");
    // A word of hexadecimal digits is the program's name when it has one, else a number.
    target.names = {"add", "a"};
    EvaluateWith(u"add + a + b", 16, target.Evaluator());
    EXPECT_EQ(target.asked.back(), "add + a + 0xB");
    // Six table cases plus the two calls that follow them: the target was asked exactly once per
    // call.
    EXPECT_EQ(target.asked.size(), cases.size() + 2);
    // Both words are Unknown, so this is 0xB+0xC = 0x17, worked out here. The recorder's 0x2A does
    // not appear, so no evaluation was sent.
    EXPECT_EQ(Narrow(Hex(*EvaluateWith(u"b + c", 16, target.Evaluator()).value)), "00000017");
    // Whether a word is a name or a number: when the target cannot tell, no number is guessed.
    target.unanswered = true;
    // Failed means the word cannot be settled as a name or a number, so "c8" is refused and not
    // read as C8.
    EXPECT_TRUE(EvaluateWith(u"c8", 16, target.Evaluator()).error.starts_with(CalcMessage(u"Calc_Name_Unchecked")));
    // "0xc8" is a number by its prefix and "10" is a plain decimal, so no name check is needed and
    // the call succeeds.
    EXPECT_TRUE(EvaluateWith(u"0xc8 + 10", 10, target.Evaluator()).value); // no word of digits alone
    // Removes "base" from the shared singleton.
    CUserSymbols::Instance().Clear();
}

// User symbols are looked up before a word is read as hex, and the match is case-sensitive: "Dead"
// misses the symbol, and DEAD+1 is DEAE. A symbol standing alone keeps its width, 1 byte giving
// "41". Among operators it becomes a 4-byte int. The 8-byte 0x123456789 does not fit in 32 bits,
// so "wide + 1" is refused. The radix does not reparse a symbol's value: 0x41*2 is 0x82.
TEST(TargetCalc, UserSymbolsStandForTheirValuesBeforeHexWords) {
    CUserSymbols& symbols = CUserSymbols::Instance();
    symbols.Clear();
    symbols.Set(u"dead", {0x10, 4});
    symbols.Set(u"letter", {0x41, 1});
    symbols.Set(u"wide", {0x123456789ull, 8});
    const std::vector<CalcCase> cases = {
        {u"dead + 1", 16, u"00000011"},    // the symbol, not the number DEAD
        {u"Dead + 1", 16, u"0000DEAE"},    // names keep their case
        {u"letter", 16, u"41"},            // alone, it keeps its width
        {u"letter + 0", 16, u"00000041"},  // among operators, an int
        {u"wide", 16, u"0000000123456789"},
        {u"wide + 1", 16, u"Calc_Too_Wide"},
        {u"letter * 2", 10, u"00000082"},  // whatever the radix
    };
    // Evaluated without a target only.
    for (const CalcCase& c : cases) {
        SCOPED_TRACE(Narrow(c.expression));
        ExpectAnswer(c, EvaluateWith(c.expression, c.radix, nullptr));
    }
    symbols.Clear();
}

// Hex writes two digits for each byte of width, keeping leading zeros.
TEST(TargetCalc, HexIsAsWideAsTheType) {
    EXPECT_EQ(Narrow(Hex({0xAB, 1})), "AB");
    EXPECT_EQ(Narrow(Hex({0xABCD, 2})), "ABCD");
    EXPECT_EQ(Narrow(Hex({0xABCDEF01, 4})), "ABCDEF01");
    EXPECT_EQ(Narrow(Hex({0xFEDCBA9876543210ull, 8})), "FEDCBA9876543210");
}

// GDB as its machine interface answers: a variable object for each expression, then its size and
// its value as long long.
class RecordedGdb {
public:
    // The canned answers for one expression.
    struct Expression {
        std::string variableValue; // what -var-create shows: "5", "[4]", "{...}", "{int (void)} 0x80 <main>"
        std::map<std::string, std::string> evaluated; // -data-evaluate-expression's answers
    };

    // Keyed by the expression exactly as it appears inside the quotes of -var-create.
    explicit RecordedGdb(std::map<std::string, Expression> known) : m_known(std::move(known)) {}

    // The callable captures this, so this RecordedGdb must outlive it.
    KWMiCommand Command() {
        return [this](std::string_view mi) { return Answer(std::string(mi)); };
    }
    const std::vector<std::string>& Sent() const { return m_sent; }

private:
    // A Text-kind value; the remaining members are left empty.
    static kwmi::Value Text(std::string text) { return {kwmi::Value::Kind::Text, std::move(text), {}, {}}; }

    // A successful result whose payload is a tuple of the given fields.
    static KWMiResult Done(std::vector<std::pair<std::string, kwmi::Value>> fields) {
        return {true, {}, {kwmi::Value::Kind::Tuple, {}, std::move(fields), {}}};
    }

    // Removes the first and last character, the quotes, without undoing any escapes.
    static std::string Unquoted(const std::string& quoted) { return quoted.substr(1, quoted.size() - 2); }

    // Every command is recorded first. A known -var-create returns var1 with no children; an
    // unknown one fails. -data-evaluate-expression returns the first exact match found in any
    // entry's evaluated map, so keys such as "sizeof (g_char)" must equal the evaluator's text.
    KWMiResult Answer(const std::string& mi) {
        m_sent.push_back(mi);
        // "- *" is the MI form asking GDB to choose the object's name and use the current frame.
        const std::string create = "-var-create - * ", evaluate = "-data-evaluate-expression ";
        if (mi.starts_with(create)) {
            const auto found = m_known.find(Unquoted(mi.substr(create.size())));
            if (found == m_known.end())
                return {false, "-var-create: unable to create variable object", {}};
            return Done({{"name", Text("var1")}, {"numchild", Text("0")}, {"value", Text(found->second.variableValue)}});
        }
        if (mi.starts_with(evaluate)) {
            const std::string expression = Unquoted(mi.substr(evaluate.size()));
            for (const auto& [name, known] : m_known)
                if (const auto value = known.evaluated.find(expression); value != known.evaluated.end())
                    return Done({{"value", Text(value->second)}});
            // GDB's wording for an unknown symbol, built from whatever expression was asked.
            return {false, "No symbol \"" + expression + "\" in current context.", {}};
        }
        // Anything else, such as -var-delete, succeeds with an empty tuple.
        return Done({});
    }

    std::map<std::string, Expression> m_known;
    // Every command received, in order.
    std::vector<std::string> m_sent;
};

// Traced: g_short is -2 at width 2, giving FFFE. g_ratio becomes 2 through the long long cast.
// g_table is an array, so its address is used: 536870928 is 0x20000010. main gives 369, which is
// 0x171. g_point has no scalar value, and g_quad at 16 bytes is too big.
TEST(TargetCalc, GdbsAnswerIsClassifiedAndCutToItsTypesWidth) {
    RecordedGdb gdb({
        {"g_char", {"65 'A'", {{"sizeof (g_char)", "1"}, {"(long long) (g_char)", "65"}}}},
        {"g_short", {"-2", {{"sizeof (g_short)", "2"}, {"(long long) (g_short)", "-2"}}}},
        {"g_int", {"-2", {{"sizeof (g_int)", "4"}, {"(long long) (g_int)", "-2"}}}},
        {"g_wide", {"-1", {{"sizeof (g_wide)", "8"}, {"(long long) (g_wide)", "-1"}}}},
        {"g_ratio", {"2.75", {{"sizeof (g_ratio)", "4"}, {"(long long) (g_ratio)", "2"}}}},
        {"g_table", {"[4]", {{"sizeof (&(g_table))", "4"}, {"(long long) (&(g_table))", "536870928"}}}},
        {"main", {"{int (void)} 0x171 <main>", {{"sizeof (&(main))", "4"}, {"(long long) (&(main))", "369"}}}},
        {"g_point", {"{...}", {}}},
        {"g_quad", {"1.5", {{"sizeof (g_quad)", "16"}}}},
    });
    const std::vector<std::pair<std::string, std::string>> answers = {
        {"g_char", "41"},   {"g_short", "FFFE"},     {"g_int", "FFFFFFFE"}, {"g_wide", "FFFFFFFFFFFFFFFF"},
        {"g_ratio", "00000002"}, {"g_table", "20000010"}, {"main", "00000171"},
    };
    for (const auto& [expression, hex] : answers) {
        // Each call gets a fresh callable bound to the same gdb, so Sent accumulates across calls.
        const KWCalcAnswer answer = EvaluateInTarget(expression, gdb.Command());
        ASSERT_TRUE(answer.value) << expression << ": " << Narrow(answer.error);
        EXPECT_EQ(Narrow(Hex(*answer.value)), hex) << expression;
    }
    const KWCalcAnswer structure = EvaluateInTarget("g_point", gdb.Command());
    EXPECT_FALSE(structure.value);
    EXPECT_EQ(structure.error, CalcMessage(u"Calc_Not_Scalar", u"g_point"));
    EXPECT_EQ(EvaluateInTarget("g_quad", gdb.Command()).error, CalcMessage(u"Calc_Too_Big", u"g_quad"));
    // Two separate dictionary entries, so the two failures read differently.
    EXPECT_NE(CalcMessage(u"Calc_Too_Big"), CalcMessage(u"Calc_Too_Wide"));
    const KWCalcAnswer unknown = EvaluateInTarget("nothing", gdb.Command());
    EXPECT_FALSE(unknown.value);
    // The detail is evaluate's text for "nothing", so after the -var-create failure the evaluator
    // also sent -data-evaluate-expression.
    EXPECT_EQ(Narrow(unknown.error), Narrow(CalcMessage(u"Calc_Target_Refused", u"No symbol \"nothing\" in current context.")));
    // Every variable object made is deleted again.
    std::size_t created = 0, deleted = 0;
    for (const std::string& mi : gdb.Sent()) {
        // The failed create for "nothing" made no object. Every successful one is named var1, so
        // its deletion must be "-var-delete var1".
        created += mi.starts_with("-var-create") && mi != "-var-create - * \"nothing\"";
        deleted += mi == "-var-delete var1";
    }
    EXPECT_EQ(created, deleted);
}

// The commands on the bus, from KWTarget.so, with no target connected.
class TargetCalcForms : public HostFixture {
protected:
    // The component is loaded through the command bus; if that fails, the ASSERT stops the test
    // before its body runs.
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_EQ(Run(u"KWAddDLLComponent KWTarget.so").code, 0);
    }
    void TearDown() override {
        Run(u"KWRemoveDLLComponent KWTarget.so");
        HostFixture::TearDown();
    }
    // Compares the whole text, message plus detail, not just its start.
    void ExpectRefused(const char16_t* line, const char16_t* message, std::u16string_view detail) {
        const KWRunResult result = Run(line);
        EXPECT_EQ(result.code, -10) << Narrow(line);
        EXPECT_EQ(Narrow(result.text), Narrow(CalcMessage(message, detail))) << Narrow(line);
    }
};

// The command name is accepted in lower case, the radix comes after a comma, and an expression may
// be quoted. Radix 8 is refused with "8" as its detail.
TEST_F(TargetCalcForms, KwcalcAnswersHexOrRefusesWithATranslatedReason) {
    EXPECT_EQ(Run(u"KWCALC 1 + 2 * 3").text, u"00000007");
    EXPECT_EQ(Run(u"kwcalc 10,10").text, u"0000000A");
    EXPECT_EQ(Run(u"KWCALC \"20000000 | 10\", 16").text, u"20000010");
    ExpectRefused(u"KWCALC 1/0", u"Calc_Division_By_Zero", {});
    ExpectRefused(u"KWCALC 1+", u"Calc_Syntax_Error", u"(end)");
    ExpectRefused(u"KWCALC 10,8", u"Calc_Bad_Radix", u"8");
    ExpectRefused(u"KWCALC g_counter == 3", u"Calc_Unknown_Symbol", u"g_counter");
    // Confirms the dictionary translates the key, so the equality checks do not merely compare the
    // key with itself.
    EXPECT_NE(CalcMessage(u"Calc_Division_By_Zero"), u"Calc_Division_By_Zero"); // the dictionary knows it
}

// With a name and an expression the symbol is stored and its hex echoed. With a name alone it is
// read back. With nothing, every symbol is listed as name=hex, one per line.
TEST_F(TargetCalcForms, UserSymbolsAreStoredListedAndUsedByLaterExpressions) {
    const KWRunResult stored = Run(u"KWUSERSYMBOL formBase, 20000000 + 10");
    EXPECT_EQ(stored.code, 0);
    EXPECT_EQ(stored.text, u"20000010");
    EXPECT_EQ(Run(u"KWCALC formBase + 4").text, u"20000014");
    EXPECT_EQ(Run(u"KWUSERSYMBOL formStep,10,10").text, u"0000000A");
    // The right side is evaluated with the old value: 0x20000010+0xA is 0x2000001A.
    EXPECT_EQ(Run(u"KWUSERSYMBOL formBase, formBase + formStep").text, u"2000001A"); // the old value on the right
    EXPECT_EQ(Run(u"KWUSERSYMBOL formBase").text, u"2000001A");
    EXPECT_EQ(Run(u"KWUSERSYMBOL").text, u"formBase=2000001A\nformStep=0000000A");
    ExpectRefused(u"KWUSERSYMBOL formBroken, 1/0", u"Calc_Division_By_Zero", {});
    ExpectRefused(u"KWUSERSYMBOL formBroken", u"Calc_Unknown_User_Symbol", u"formBroken"); // a failure stores nothing
    // A name starting with a digit is refused, and so is an empty name, whose detail is empty.
    ExpectRefused(u"KWUSERSYMBOL 2nd, 1", u"Calc_Bad_Symbol_Name", u"2nd");
    ExpectRefused(u"KWUSERSYMBOL , 1", u"Calc_Bad_Symbol_Name", u"");
}

// Connected to the tiny program, stopped at main: constants answer as before, the program's names
// through GDB.
class TargetCalcConnected : public targettest::TargetFixture {
protected:
    // Prefixes KWCALC and returns only the text; the return code is ignored.
    std::u16string Calc(std::u16string_view expression) { return Run((u"KWCALC " + std::u16string(expression)).c_str()).text; }
    // Only the start of the message is checked, because the detail comes from the connected
    // target.
    void ExpectRefused(std::u16string_view line, const char16_t* message) {
        const KWRunResult result = Run(std::u16string(line).c_str());
        EXPECT_EQ(result.code, -10) << Narrow(std::u16string(line));
        EXPECT_TRUE(result.text.starts_with(CalcMessage(message))) << Narrow(result.text);
    }
};

// The shared table runs over the bus, with ",10" appended only for radix-10 rows.
TEST_F(TargetCalcConnected, ConstantsAnswerAsWithoutATargetAndNamesThroughGdb) {
    ConnectAtMain();
    for (const CalcCase& c : ConstantCases()) {
        SCOPED_TRACE(Narrow(c.expression));
        const KWRunResult result = Run((u"KWCALC " + std::u16string(c.expression) + (c.radix == 10 ? u",10" : u"")).c_str());
        const std::u16string expected(c.answer);
        if (expected.starts_with(u"Calc_")) {
            EXPECT_EQ(result.code, -10);
            EXPECT_TRUE(result.text.starts_with(CalcMessage(expected))) << Narrow(result.text);
        } else {
            EXPECT_EQ(result.code, 0);
            EXPECT_EQ(Narrow(result.text), Narrow(expected));
        }
    }

    // Values as wide as their types; arrays and functions give their address, a structure none.
    EXPECT_EQ(Calc(u"total"), u"00000005");
    // 5*10 is 50, which is 0x32.
    EXPECT_EQ(Calc(u"total * 10,10"), u"00000032");
    // Stopped at main, counter is 0, so subtracting 1 wraps to FFFFFFFF.
    EXPECT_EQ(Calc(u"counter - 1"), u"FFFFFFFF");
    EXPECT_EQ(Calc(u"bytes[1]"), u"22");
    EXPECT_EQ(Calc(u"*bytes"), u"11");
    EXPECT_EQ(Calc(u"where.y"), u"0002");
    EXPECT_EQ(Calc(u"(&where)->x"), u"00000001");
    const std::u16string array = Calc(u"bytes");
    EXPECT_TRUE(array.starts_with(u"2000")) << Narrow(array);
    EXPECT_EQ(Calc(u"&bytes[0]"), array);
    // A function's name gives its address, the same as applying &.
    EXPECT_EQ(Calc(u"add"), Calc(u"&add"));
    EXPECT_NE(Calc(u"add"), Calc(u"main"));
    ExpectRefused(u"KWCALC where", u"Calc_Not_Scalar");
    ExpectRefused(u"KWCALC no_such_symbol + 1", u"Calc_Target_Refused");

    // A user symbol holds a value that later expressions use, also as an address to read a word at.
    EXPECT_EQ(Run(u"KWUSERSYMBOL at, bytes").text, array);
    // Reading a word at bytes' address gives 44332211, with 11 and 22 as its low bytes, so the
    // word is built least significant byte first.
    EXPECT_EQ(Calc(u"*at"), u"44332211");
    // The word two bytes further on has bytes 33 and 44 in its low half.
    EXPECT_EQ(Calc(u"*(at + 2) & FFFF"), u"00004433");

    // While the program runs, only what needs no target answers.
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
    ExpectRefused(u"KWCALC total", u"Calc_Target_Running");
    ExpectRefused(u"KWCALC add", u"Calc_Target_Running"); // the program's name, not the number ADD
    EXPECT_EQ(Calc(u"c8"), u"000000C8");
    // Parses the address shown earlier and adds one, at width 4.
    EXPECT_EQ(Calc(u"at + 1"), Hex({std::stoul(Narrow(array), nullptr, 16) + 1, 4}));
    ASSERT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
    // Disconnected, names fail as they do with no target at all.
    ExpectRefused(u"KWCALC total", u"Calc_Unknown_Symbol");
}

} // namespace
