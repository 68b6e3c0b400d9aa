/*
 * Parses and carries out KWINSPECT requests. ParseInspect peels an optional "/Set" word and a
 * scope word off the end of the text, splits a set at its "(<expression>)=" and refuses a read
 * that would change a value. Inspect then has GDB evaluate or assign the expression in that scope.
 * A set goes through the watch window's own variable object when the expression is one of its
 * items, else through a temporary object, and either way then asks GDB for the expression's
 * address and size. Every failure comes back as nothing with a translated reason.
 */
#include "components/target/watch/WatchInspect.h"

#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"
#include "components/target/watch/ValueFormats.h"
#include "components/target/watch/VarObjects.h"

#include "core/KWText.h"
#include "core/KWUnicode.h"
#include "core/KWWholeNumbers.h"

#include <cctype>

namespace kwtarget {

namespace {

// True for a name made of ASCII letters, digits and "_" that does not start with a digit; any
// character above 0x7F makes it false.
bool IsIdentifier(std::u16string_view word) {
    if (word.empty() || !(std::isalpha(word.front()) || word.front() == u'_') || word.front() > 0x7F)
        return false;
    for (const char16_t c : word)
        if (c > 0x7F || !(std::isalnum(c) || c == u'_'))
            return false;
    return true;
}

// The expression without the parentheses that enclose it whole.
std::u16string_view Unwrapped(std::u16string_view text) {
    text = TrimBlanks(text);
    if (text.size() < 2 || text.front() != u'(' || text.back() != u')')
        return text;
    // The depth falling to zero before the last character means the first "(" closes early. For
    // "(a)+(b)" it is 0 at index 2, so the text is kept whole. For "((a)+(b))" it stays above zero
    // until the end, so the outer pair goes. Only one pair is removed per call.
    int depth = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        depth += text[i] == u'(' ? 1 : text[i] == u')' ? -1 : 0;
        if (depth == 0)
            return text; // "(a)+(b)"
    }
    return TrimBlanks(text.substr(1, text.size() - 2));
}

// GDB's error text of a failed answer, made UTF-16 for the translated messages.
std::u16string Detail(const KWMiResult& answer) { return Utf8ToUtf16(answer.message); }

// Where "(<expression>)=<value>" splits: the last "=" that follows a closing parenthesis, blanks
// between them allowed, and is no comparison's "==".
std::optional<std::size_t> AssignmentAt(std::u16string_view text) {
    // The scan runs from the end, and both neighbours are tested so neither half of "==" counts.
    // In "(s)=(a==b)" the "=" at 7 and at 6 are skipped, and the "=" at 3 follows ")", so 3 is
    // returned. In "(x) = 5" the blank at 3 is stepped over back to ")".
    for (std::size_t at = text.size(); at-- > 0;) {
        if (text[at] != u'=' || (at + 1 < text.size() && text[at + 1] == u'=') || (at > 0 && text[at - 1] == u'='))
            continue;
        std::size_t before = at;
        while (before > 0 && IsBlank(text[before - 1]))
            --before;
        if (before > 0 && text[before - 1] == u')')
            return at;
    }
    return std::nullopt;
}

// Whether an expression changes what it reads: an assignment ("=", "+=", "<<=" ...) or an increment
// outside quotes. GDB carries them out when it evaluates the expression.
bool Assigns(std::u16string_view expression) {
    // quote holds the opening quote character while inside a literal; a backslash skips the next
    // character, so an escaped quote does not close it.
    char16_t quote = 0;
    for (std::size_t at = 0; at < expression.size(); ++at) {
        const char16_t c = expression[at];
        if (quote != 0) {
            if (c == u'\\')
                ++at;
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        const char16_t next = at + 1 < expression.size() ? expression[at + 1] : 0;
        // "++" or "--" anywhere outside quotes counts as a change.
        if ((c == u'+' || c == u'-') && next == c)
            return true;
        if (c != u'=')
            continue;
        // Stepping past the second "=" keeps it from being read on its own as an assignment.
        if (next == u'=') {
            ++at; // "=="
            continue;
        }
        const char16_t previous = at > 0 ? expression[at - 1] : 0;
        // The two characters before "=" being equal marks "<<=" or ">>=", which assign. A single
        // "<" or ">" is a comparison. "+=", "*=", "&=" and a plain "=" fall through to true.
        const bool shift = at > 1 && expression[at - 2] == previous; // "<<=", ">>="
        if (previous == u'!' || ((previous == u'<' || previous == u'>') && !shift))
            continue; // "!=", "<=", ">="
        return true;
    }
    return false;
}

} // namespace

std::optional<KWInspectRequest> ParseInspect(std::u16string_view text, std::u16string& why) {
    // why holds the generic refusal from the start, so every early nothing below carries it; only
    // the read-only refusal overwrites it.
    why = CalcMessage(u"WatchValue_Bad_Inspect", text);
    KWInspectRequest request;
    text = TrimBlanks(text);
    // Only a last word of "/Set", in any case, marks a set. It is taken off first, so the scope
    // word is looked for just before it.
    if (const std::size_t comma = text.rfind(u','); comma != std::u16string_view::npos && SameTextNoCase(TrimBlanks(text.substr(comma + 1)), u"/Set")) {
        request.set = true;
        text = TrimBlanks(text.substr(0, comma));
    }
    if (const std::size_t comma = text.rfind(u','); comma != std::u16string_view::npos) {
        const std::u16string_view scope = TrimBlanks(text.substr(comma + 1));
        // "/F" or "/f" with at least one more character names a file, quotes removed, and a plain
        // identifier names a function. Any other last word stays part of the expression. For
        // example, "(buf[i])=3,main,/Set" gives the function "main" and leaves "(buf[i])=3".
        const bool file = scope.size() > 2 && (scope[0] == u'/') && (scope[1] == u'F' || scope[1] == u'f');
        if (file || IsIdentifier(scope)) {
            (file ? request.file : request.function) = file ? WithoutQuotes(scope.substr(2)) : scope;
            text = TrimBlanks(text.substr(0, comma));
        }
    }
    if (request.set) {
        const std::optional<std::size_t> assignment = AssignmentAt(text);
        if (!assignment)
            return std::nullopt;
        // Continuing the example, the "=" at 8 splits off "(buf[i])", unwrapped to "buf[i]", and
        // the value "3".
        request.expression = Unwrapped(text.substr(0, *assignment));
        request.value = TrimBlanks(text.substr(*assignment + 1));
        if (request.value.empty())
            return std::nullopt;
    } else {
        request.expression = Unwrapped(text);
        // Reading never writes the board: a change goes through "/Set", which tells the windows.
        if (Assigns(request.expression)) {
            why = CalcMessage(u"WatchValue_Inspect_Reads_Only", request.expression);
            return std::nullopt;
        }
    }
    // Also refuses "()" and blank text.
    if (request.expression.empty())
        return std::nullopt;
    return request;
}

std::optional<KWInspectAnswer> Inspect(const KWInspectRequest& request, std::u16string& error) {
    // A running target is refused before the connection is checked.
    if (CTargetSession::Instance().State() == KWTargetState::Running) {
        error = CalcMessage(u"Watch_Target_Running");
        return std::nullopt;
    }
    if (auto why = Unavailable()) {
        error = *why;
        return std::nullopt;
    }
    // A SYMBOL watch item carries the scope, so ObjectExpression gives the expression the same
    // scoped form a watch item of it would get.
    KWWatchItem item;
    item.name = request.expression;
    item.kind = u"SYMBOL";
    item.func = request.function;
    item.file = request.file;
    const std::string expression = ObjectExpression(item);
    CTargetSession& session = CTargetSession::Instance();
    if (!request.set) {
        const KWMiResult answer = session.Command("-data-evaluate-expression " + kwmi::Quote(expression));
        if (!answer.done) {
            error = CalcMessage(u"WatchValue_Not_Evaluated", Detail(answer));
            return std::nullopt;
        }
        // A read reports no address and a size of 0.
        return KWInspectAnswer{std::string(answer.results.Text("value")), std::nullopt, 0};
    }
    const std::string value = Utf16ToUtf8(request.value);
    // The address and size are asked for as "&(...)" and "sizeof(...)"; the parentheses keep the
    // whole expression one operand.
    const std::string where = "-data-evaluate-expression " + kwmi::Quote("&(" + expression + ")");
    const std::string size = "-data-evaluate-expression " + kwmi::Quote("sizeof(" + expression + ")");
    KWInspectAnswer done;
    KWMiResult assigned, address, bytes;
    CVarObjects& objects = CVarObjects::Instance();
    // The expression is one of the watch window's items.
    if (const KWVarNode* node = objects.ItemOf(KWWatchWindow::Watch, expression)) {
        // A struct or array value is refused, since it cannot be assigned as a whole.
        if (IsAggregate(node->record.value)) {
            error = CalcMessage(u"Watch_Not_Editable", request.expression);
            return std::nullopt;
        }
        // The item's own object takes it, so that its next update does not take the new value for the old.
        std::string why;
        const std::optional<std::string> now = objects.Assign(node->top, value, why);
        if (!now) {
            // GDB's "not editable" wording is matched in its message to give the specific reason;
            // any other failure passes GDB's text along.
            error = why.find("not editable") != std::string::npos ? CalcMessage(u"Watch_Not_Editable", request.expression)
                                                                  : CalcMessage(u"WatchValue_Not_Assigned", Utf8ToUtf16(why));
            return std::nullopt;
        }
        done.value = *now;
        // Asked after the assignment, so the address and size are those of the changed value.
        const std::vector<KWMiResult> answers = session.Commands({where, size});
        address = answers[0];
        bytes = answers[1];
    } else {
        // A temporary object in the scope, gone after.
        const std::string object = "kwset";
        // Five commands go in one batch: create in the current frame ("*"), assign, address, size,
        // delete. Only the create's and the assign's answers decide failure; the delete's is not
        // read.
        const std::vector<KWMiResult> answers = session.Commands({"-var-create " + object + " * " + kwmi::Quote(expression),
                                                                  "-var-assign " + object + " " + kwmi::Quote(value), where, size,
                                                                  "-var-delete " + object});
        if (!answers[0].done) {
            error = CalcMessage(u"WatchValue_Not_Evaluated", Detail(answers[0]));
            return std::nullopt;
        }
        if (!answers[1].done) {
            error = answers[1].message.find("not editable") != std::string::npos ? CalcMessage(u"Watch_Not_Editable", request.expression)
                                                                                 : CalcMessage(u"WatchValue_Not_Assigned", Detail(answers[1]));
            return std::nullopt;
        }
        // The value var-assign answers is GDB's reading after the change.
        done.value = answers[1].results.Text("value");
        address = answers[2];
        bytes = answers[3];
    }
    // Both reads must succeed for either to be reported; a size that is no whole number becomes 0.
    if (address.done && bytes.done) {
        done.address = FirstHexIn(address.results.Text("value"));
        done.size = int(WholeNumberOf(bytes.results.Text("value")).value_or(0));
    }
    return done;
}

} // namespace kwtarget
