/*
 * Parses and builds the argument text of KWShowWatchSetWindow: comma-separated words such as
 * "/Expr=", "/Kind=" and "/KEYID<n>". SplitTopLevel cuts the text at commas outside brackets and
 * quotes. ParseWatchSetRequest fills only the fields whose words appear, and MergedItem lays those
 * over an existing item. WatchSetArguments writes an item back into the same words.
 */
#include "components/target/watch/WatchSetRequest.h"

#include "components/target/expressions/CalcMessage.h"

#include "core/KWText.h"
#include "core/KWWholeNumbers.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kwtarget {

namespace {

using kwcalc::CalcMessage;

using Field = std::optional<std::u16string> KWWatchSetRequest::*;

// Each word prefix, matched in any case, with the request field it fills; what follows the prefix
// is the value.
constexpr std::array<std::pair<std::u16string_view, Field>, 6> kWords = {{
    {u"/expr=", &KWWatchSetRequest::expression},
    {u"/kind=", &KWWatchSetRequest::kind},
    {u"/count=", &KWWatchSetRequest::count},
    {u"/radix=", &KWWatchSetRequest::radix},
    {u"/func=", &KWWatchSetRequest::func},
    {u"/file=", &KWWatchSetRequest::file},
}};

bool IsOpening(char16_t c) { return c == u'(' || c == u'[' || c == u'{'; }
bool IsClosing(char16_t c) { return c == u')' || c == u']' || c == u'}'; }

} // namespace

std::vector<std::u16string_view> SplitTopLevel(std::u16string_view text) {
    std::vector<std::u16string_view> words;
    int depth = 0;
    char16_t quote = 0;
    std::size_t start = 0;
    // The loop runs one past the end so the last word is pushed too. Commas inside (), [], {} or
    // quotes do not split, so "/Expr=a[1,2],/Kind=WORD" gives two words.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || (text[i] == u',' && depth == 0 && quote == 0)) {
            words.push_back(TrimBlanks(text.substr(start, i - start)));
            start = i + 1;
        } else if (quote != 0) {
            quote = text[i] == quote ? 0 : quote;
        } else if (text[i] == u'"' || text[i] == u'\'') {
            quote = text[i];
        } else if (IsOpening(text[i])) {
            ++depth;
        } else if (IsClosing(text[i]) && depth > 0) {
            --depth;
        }
    }
    // Empty or blank text gives no words, while "a,,b" keeps its empty middle word, which the
    // parser skips.
    if (words.size() == 1 && words.front().empty())
        words.clear();
    return words;
}

std::optional<int32_t> KeyIdOf(std::u16string_view text) {
    text = TrimBlanks(text);
    // "/KEYID" is taken off only when something follows it; "/KEYID" alone then fails as digits.
    if (text.size() > 6 && SameTextNoCase(text.substr(0, 6), u"/KEYID"))
        text.remove_prefix(6);
    // Up to 10 decimal digits, then 1..INT32_MAX, so 0 and larger ids are refused; "/KEYID42"
    // gives 42.
    const std::optional<uint64_t> id = WholeDigits(text, 10, 10);
    if (!id || *id == 0 || *id > uint64_t(INT32_MAX))
        return std::nullopt;
    return int32_t(*id);
}

std::optional<KWWatchSetRequest> ParseWatchSetRequest(std::u16string_view arguments, std::u16string& why) {
    KWWatchSetRequest request;
    for (const std::u16string_view word : SplitTopLevel(arguments)) {
        if (word.empty())
            continue;
        // A word starting with "/KEYID", in any case, is always a key word, and a bad id refuses
        // the whole request.
        if (SameTextNoCase(word.substr(0, std::min<std::size_t>(word.size(), 6)), u"/KEYID")) {
            const std::optional<int32_t> key = KeyIdOf(word);
            if (!key) {
                why = CalcMessage(u"Watch_Unknown_Key", word);
                return std::nullopt;
            }
            request.key = *key;
            continue;
        }
        // The first prefix the word starts with; no prefix in kWords starts another, so their
        // order does not matter.
        const auto known = std::find_if(kWords.begin(), kWords.end(), [&](const auto& entry) {
            return word.size() >= entry.first.size() &&
                   SameTextNoCase(word.substr(0, entry.first.size()), entry.first);
        });
        if (known == kWords.end()) {
            why = CalcMessage(u"Watch_Unknown_Word", word);
            return std::nullopt;
        }
        // The value is trimmed. A repeated word replaces the earlier one, and "/Radix=" alone
        // still gives the field, with an empty value.
        request.*(known->second) = std::u16string(TrimBlanks(word.substr(known->first.size())));
    }
    return request;
}

// Only the fields the request named replace base's; check is never touched.
KWKeptItem MergedItem(const KWWatchSetRequest& request, KWKeptItem base) {
    const std::pair<const std::optional<std::u16string>*, std::u16string*> fields[] = {
        {&request.expression, &base.nodeName}, {&request.kind, &base.type}, {&request.count, &base.memcount},
        {&request.radix, &base.radix},         {&request.func, &base.func}, {&request.file, &base.file}};
    for (const auto& [given, value] : fields)
        if (*given)
            *value = **given;
    return base;
}

std::u16string WatchSetArguments(int32_t key, const KWKeptItem& item) {
    std::u16string arguments;
    // Key 0, a new item, writes no /KEYID word.
    if (key != 0) {
        CKWStr id(u"/KEYID");
        id.AppendInt(key);
        arguments = std::u16string(id.View()) + u",";
    }
    // All six words are written, empty ones included, so parsing the text back gives every field.
    // Key 12 with expression "x" and default values gives
    // "/KEYID12,/Expr=x,/Kind=SYMBOL,/Count=1,/Radix=,/Func=,/File=".
    arguments += u"/Expr=" + item.nodeName + u",/Kind=" + item.type + u",/Count=" + item.memcount +
                 u",/Radix=" + item.radix + u",/Func=" + item.func + u",/File=" + item.file;
    return arguments;
}

} // namespace kwtarget
