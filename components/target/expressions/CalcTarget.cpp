#include "components/target/expressions/CalcTarget.h"

#include "components/target/expressions/CalcMessage.h"

#include "core/KWUnicode.h"

#include <charconv>

namespace kwcalc {

namespace {

KWCalcAnswer Refused(const char16_t* name, std::string_view detail) { return {std::nullopt, CalcMessage(name, Utf8ToUtf16(detail))}; }

// The integer GDB answers for expression, written in decimal ("-1", "536870912").
std::optional<int64_t> Integer(const KWMiCommand& command, const std::string& expression, std::string& why) {
    const KWMiResult answer = command("-data-evaluate-expression " + kwmi::Quote(expression));
    if (!answer.done) {
        why = answer.message;
        return std::nullopt;
    }
    const std::string_view text = answer.results.Text("value");
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        why = std::string(text);
        return std::nullopt;
    }
    return value;
}

KWCalcAnswer Scalar(const KWMiCommand& command, const std::string& expression) {
    std::string why;
    const std::optional<int64_t> size = Integer(command, "sizeof (" + expression + ")", why);
    if (!size)
        return Refused(u"Calc_Target_Refused", why);
    if (*size > 8)
        return Refused(u"Calc_Too_Big", expression);
    // A cast to long long reads every integer, pointer, enumeration, character and floating type alike
    // (GDB would write a character as "65 'A'" and a pointer with its symbol); the width cuts it back.
    const std::optional<int64_t> value = Integer(command, "(long long) (" + expression + ")", why);
    if (!value)
        return Refused(u"Calc_Target_Refused", why);
    const int bytes = *size == 1 || *size == 2 || *size == 8 ? int(*size) : 4;
    const uint64_t mask = bytes == 8 ? ~uint64_t(0) : (uint64_t(1) << (bytes * 8)) - 1;
    return {KWCalcValue{uint64_t(*value) & mask, bytes}, {}};
}

} // namespace

KWCalcAnswer EvaluateInTarget(const std::string& expression, const KWMiCommand& command) {
    const KWMiResult created = command("-var-create - * " + kwmi::Quote(expression));
    if (!created.done) {
        // A variable object's failure says only that it failed; the evaluation says why ("No symbol ...").
        const KWMiResult evaluated = command("-data-evaluate-expression " + kwmi::Quote(expression));
        return Refused(u"Calc_Target_Refused", evaluated.done ? created.message : evaluated.message);
    }
    const std::string name(created.results.Text("name"));
    const std::string value(created.results.Text("value"));
    if (!name.empty())
        command("-var-delete " + name);
    // A variable object shows a structure or union as "{...}", an array as "[<count>]" and a function
    // as "{<type>} <address> <name>".
    if (value == "{...}")
        return Refused(u"Calc_Not_Scalar", expression);
    if (value.starts_with('[') || value.starts_with('{'))
        return Scalar(command, "&(" + expression + ")");
    return Scalar(command, expression);
}

KWNameCheck KnowsName(const std::string& name, const KWMiCommand& command) {
    const KWMiResult answer = command("-data-evaluate-expression " + kwmi::Quote("sizeof (" + name + ")"));
    return answer.done ? KWNameCheck::Known : answer.unanswered ? KWNameCheck::Failed : KWNameCheck::Unknown;
}

} // namespace kwcalc
