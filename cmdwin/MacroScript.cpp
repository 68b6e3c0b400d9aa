/*
 * Reads a macro file into a Script and prepares it for the run loop. MacroFileEncoding asks the
 * host for the file's encoding number, and ReadScriptFile decodes the bytes with it and splits
 * them into lines. MatchBlocks must then run before partner and enclosing are read, because
 * ReadScriptFile leaves those tables alone. MatchBlocks classifies each line with KindOf and pairs
 * openers, branches and closes in one stack pass. SplitArguments cuts argument text at top-level
 * commas.
 */
#include "MacroScript.h"

#include "KWCmdTable.h"

#include "core/KWFile.h"
#include "core/KWNoCase.h"
#include "core/KWText.h"
#include "project/KWTextDecode.h"
#include "services/KWCommandKit.h"
#include "services/KWHostSock.h"
#include "services/KWQtText.h"

#include <QFileInfo>

#include <span>

namespace kwmacro {
namespace {

bool IsNameUnit(char16_t c) {
    return c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

std::u16string_view FirstWord(std::u16string_view line) {
    std::size_t end = 0;
    while (end < line.size() && line[end] != u' ' && line[end] != u'\t')
        ++end;
    return line.substr(0, end);
}

bool WordIs(std::u16string_view word, const char16_t* name) { return NoCaseEqual{}(word, name); }

} // namespace

// Blanks are trimmed first. "WHILE{ x<3" has the word "WHILE{" and hits the table. "main {" passes
// the filter by its last character, misses the table and becomes a definition named "main".
LineKind KindOf(std::u16string_view line, CKWStr* definedName) {
    line = TrimBlanks(line);
    const std::u16string_view word = FirstWord(line);
    // Most lines are commands: a block statement's first word begins with "}" or ends with "{", or (a
    // definition) its line ends with "{".
    if (line.empty() || (word.front() != u'}' && word.back() != u'{' && line.back() != u'{'))
        return LineKind::Other;
    constexpr struct {
        const char16_t* word;
        LineKind kind;
    } kWords[] = {
        {u"FOR{", LineKind::For},   {u"IF{", LineKind::If},         {u"DO{", LineKind::Do},
        {u"REPEAT{", LineKind::Repeat}, {u"WHILE{", LineKind::While}, {u"{", LineKind::Plain},
        {u"}", LineKind::Close},    {u"}ELSEIF{", LineKind::ElseIf}, {u"}ELSE{", LineKind::Else},
        {u"}WHILE", LineKind::WhileClose},
    };
    for (const auto& entry : kWords)
        if (WordIs(word, entry.word))
            return entry.kind;
    // "<name>{" or "<name> {", nothing after.
    std::size_t end = 0;
    while (end < line.size() && IsNameUnit(line[end]))
        ++end;
    // "x = a{" stops at "x" with "= a{" left over, so it stays Other. "}FOO{" has no name at all.
    if (end == 0 || TrimBlanks(line.substr(end)) != u"{")
        return LineKind::Other;
    if (definedName != nullptr)
        *definedName = CKWStr(line.substr(0, end));
    return LineKind::Definition;
}

bool OpensBlock(LineKind kind) {
    switch (kind) {
    case LineKind::For:
    case LineKind::If:
    case LineKind::Do:
    case LineKind::Repeat:
    case LineKind::While:
    case LineKind::Plain:
    case LineKind::Definition: return true;
    default: return false;
    }
}

bool IsLoop(LineKind kind) {
    return kind == LineKind::For || kind == LineKind::Do || kind == LineKind::Repeat || kind == LineKind::While;
}

// Worked example: for "IF{ a", "x", "}ELSE{", "y", "}" this gives partner {2,-1,4,-1,0} and
// enclosing {-1,0,0,0,-1}. A zero code with line -1 means every block matched. On failure the
// tables hold only what was filled before the faulty line.
MatchFailure MatchBlocks(Script& script) {
    const int count = int(script.lines.size());
    script.partner.assign(std::size_t(count), -1);
    script.enclosing.assign(std::size_t(count), -1);
    // Open blocks: the opener's line and the block's last branch line (an IF's latest }ELSEIF{ or }ELSE{).
    struct Open {
        int opener;
        int lastBranch;
    };
    std::vector<Open> open;
    for (int i = 0; i < count; ++i) {
        const LineKind kind = KindOf(script.lines[std::size_t(i)].View());
        // This is taken before an opener is pushed, so an opener's enclosing block is the one
        // outside it, not itself.
        script.enclosing[std::size_t(i)] = open.empty() ? -1 : open.back().opener;
        if (OpensBlock(kind)) {
            open.push_back({i, i});
            continue;
        }
        if (kind == LineKind::ElseIf || kind == LineKind::Else) {
            // A branch must sit in an IF whose latest branch is not yet an ELSE, so an ELSEIF or a
            // second ELSE after }ELSE{ is refused.
            if (open.empty() || KindOf(script.lines[std::size_t(open.back().opener)].View()) != LineKind::If ||
                KindOf(script.lines[std::size_t(open.back().lastBranch)].View()) == LineKind::Else)
                return {kCmdUnmatchedElse, i};
            script.partner[std::size_t(open.back().lastBranch)] = i;
            open.back().lastBranch = i;
            continue;
        }
        if (kind != LineKind::Close && kind != LineKind::WhileClose)
            continue;
        // A DO{ ends only at }WHILE, and }WHILE ends only a DO{.
        if (open.empty() ||
            (KindOf(script.lines[std::size_t(open.back().opener)].View()) == LineKind::Do) != (kind == LineKind::WhileClose))
            return {kCmdBlockCannotRun, i};
        script.partner[std::size_t(open.back().lastBranch)] = i;
        script.partner[std::size_t(i)] = open.back().opener;
        script.enclosing[std::size_t(i)] = open.size() > 1 ? open[open.size() - 2].opener : -1;
        open.pop_back();
    }
    if (!open.empty())
        return {kCmdBlockCannotRun, open.back().opener};
    return {};
}

// Sends "/GetNumber,<quoted path>" to KWFileEncode. A negative return gives UTF-8; otherwise the
// answer is read as a decimal number, falling back to 65001.
int32_t MacroFileEncoding(const CKWStr& path) {
    constexpr int32_t kUtf8 = 65001;
    CKWStr number;
    CKWStr arguments(u"/GetNumber,");
    arguments += KWQuoted(path.View()).View();
    if (SendAsHost(u"KWFileEncode", arguments.c_str(), &number) < 0)
        return kUtf8;
    return ParseWholeNumber(number.c_str(), 10, kUtf8);
}

bool ReadScriptFile(const CKWStr& path, int32_t encoding, Script& script, CKWStr& message) {
    // 64 << 20 is 67,108,864 bytes. A larger or unreadable file sets the message and leaves the
    // script unchanged.
    constexpr std::size_t kMaxMacroFileBytes = std::size_t(64) << 20;
    std::string bytes;
    KWReadFailure failure = KWReadFailure::None;
    if (!ReadWholeFile(path.ToUtf8(), bytes, kMaxMacroFileBytes, &failure)) {
        message = CKWStr::FromUtf8(DescribeReadFailure(failure, kMaxMacroFileBytes));
        return false;
    }
    const std::u16string text =
        DecodeText(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), encoding);
    script.name = path;
    script.folder = ToKWStr(QFileInfo(ToQString(path)).absolutePath());
    script.lines.clear();
    ForEachLine(std::u16string_view(text), [&](std::u16string_view line) { script.lines.emplace_back(line); });
    return true;
}

std::vector<CKWStr> SplitArguments(std::u16string_view text) {
    std::vector<CKWStr> parts;
    int depth = 0;
    bool quoted = false;
    std::size_t start = 0;
    // The loop runs one past the end and reads a comma there, so the last part is always emitted,
    // even inside an unclosed quote or bracket. Empty text yields one empty part. For a, f(b,c),
    // "x,y" the parts are a, f(b,c) and "x,y" with its quotes.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char16_t c = i < text.size() ? text[i] : u',';
        if (quoted && c == u'\\' && i + 1 < text.size())
            ++i; // an escaped character, a quote say, inside quotes
        else if (c == u'"' && i < text.size())
            quoted = !quoted;
        else if (quoted && i < text.size())
            continue;
        else if (c == u'(' || c == u'[')
            ++depth;
        else if ((c == u')' || c == u']') && depth > 0)
            --depth;
        else if (c == u',' && (depth == 0 || i == text.size())) {
            parts.emplace_back(TrimBlanks(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    return parts;
}

} // namespace kwmacro
