/*
 * Turns the user's build settings into the words a makefile takes, and refuses a text that breaks
 * their rules. CompilerWords checks optimisation, defines, include folders, both option texts and
 * the linker script in that order, and stops at the first refusal, whose why is already set;
 * ListLines and OptionWords do the splitting it relies on.
 */
#include "BuildOptions.h"

#include "BuildArguments.h"
#include "MakefileText.h"

#include "core/KWText.h"

#include <algorithm>

namespace kwbuild {

namespace {

// An ASCII C identifier: a letter or underscore first, then letters, digits or underscores; empty
// is refused, and "1X" fails on its first character.
bool IsIdentifier(std::string_view name) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    return !name.empty() && letter(name.front()) &&
           std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// A tab is allowed, as it is a blank where options are split.
bool HasControl(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20 && c != u'\t'; });
}

} // namespace

std::optional<std::vector<std::string>> OptionWords(const CKWStr& options, CKWStr& why) {
    const std::string text = options.ToUtf8();
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            why = Message(u"Build_Bad_Options", options.View());
            return std::nullopt;
        }
        // Inside quotes every character, blanks included, joins the word until the same quote
        // closes it; the other kind of quote is kept as written.
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            // An opening quote begins a word too, so a b '' gives a, b and an empty word, and a
            // quote inside a word joins parts: x"y z"w is the one word xy zw.
            inWord = true;
            if (c == '"' || c == '\'')
                quote = c;
            else
                word += c;
        }
    }
    // A quote still open at the end refuses the whole text.
    if (quote != 0) {
        why = Message(u"Build_Bad_Options", options.View());
        return std::nullopt;
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::vector<std::string> ListLines(const CKWStr& text) {
    std::vector<std::string> lines;
    ForEachLine(text.View(), [&](std::u16string_view line) {
        if (!TrimBlanks(line).empty())
            lines.push_back(CKWStr(TrimBlanks(line)).ToUtf8());
    });
    return lines;
}

std::optional<KWCompilerWords> CompilerWords(const KWCompilerSettings& settings, CKWStr& why) {
    KWCompilerWords words;
    // A blank-only level is trimmed to empty and so refused below, unlike an empty one, which
    // takes the default.
    words.optimisation = settings.optimisation.IsEmpty() ? kDefaultOptimisation : CKWStr(TrimBlanks(settings.optimisation.View())).ToUtf8();
    if (std::find(std::begin(kOptimisations), std::end(kOptimisations), words.optimisation) == std::end(kOptimisations)) {
        why = Message(u"Build_Bad_Optimize", settings.optimisation.View());
        return std::nullopt;
    }
    for (const std::string& define : ListLines(settings.defines)) {
        // The name is what comes before the first '=', or the whole line when there is none; "X="
        // keeps X with an empty value.
        const std::string name = define.substr(0, define.find('='));
        if (!IsIdentifier(name) || HasControl(CKWStr::FromUtf8(define).View())) {
            why = Message(u"Build_Bad_Define", CKWStr::FromUtf8(define).View());
            return std::nullopt;
        }
        words.defines.push_back(define);
    }
    for (const std::string& folder : ListLines(settings.includeDirs)) {
        if (HasControl(CKWStr::FromUtf8(folder).View())) {
            why = Message(u"Build_Bad_Options", CKWStr::FromUtf8(folder).View());
            return std::nullopt;
        }
        words.includeDirs.push_back(folder);
    }
    // OptionWords sets why itself on refusal.
    const auto compiler = OptionWords(settings.compilerOptions, why);
    if (!compiler)
        return std::nullopt;
    const auto linker = OptionWords(settings.linkerOptions, why);
    if (!linker)
        return std::nullopt;
    words.compilerOptions = *compiler;
    words.linkerOptions = *linker;
    words.linkerScript = CKWStr(TrimBlanks(settings.linkerScript.View())).ToUtf8();
    // An empty script stays empty and is allowed; any other name must be one make can take.
    if (!words.linkerScript.empty() && !MakeCanName(words.linkerScript)) {
        why = Message(u"Build_Bad_File_Name", settings.linkerScript.View());
        return std::nullopt;
    }
    return words;
}

} // namespace kwbuild
