/*
 * Gives each caption in a list a mnemonic letter and rewrites the caption as its shown text
 * followed by "(&X)". Letters are matched against each caption's English dictionary text, or the
 * caption itself when there is none; they are folded to A–Z and tracked in a 26-entry used array.
 * Fixed pairs added by AddFixed are applied first, then three fallback passes run, each stopping
 * once every caption has a letter. RegisterCallback exposes Apply through a callback that ignores
 * a null list.
 */
#include "KWAccelKeyCaptions.h"

#include "core/KWText.h"
#include "services/KWCallbacks.h"
#include "services/KWDBAccess.h"
#include "services/KWStrDic.h"

#include <array>
#include <optional>

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

void AccelKeyCaptionList(std::vector<CKWStr>* captions) {
    if (captions != nullptr)
        CKWAccelKeyCaptions::Instance().Apply(*captions);
}

} // namespace

CKWAccelKeyCaptions& CKWAccelKeyCaptions::Instance() {
    static CKWAccelKeyCaptions captions;
    return captions;
}

// Lines with no comma or an empty side are ignored; only the first character after the comma is
// kept, so "Open,Ox" fixes 'O'.
void CKWAccelKeyCaptions::AddFixed(std::u16string_view value) {
    const std::size_t comma = value.find(u',');
    if (comma == std::u16string_view::npos)
        return;
    const std::u16string_view caption = value.substr(0, comma), letter = value.substr(comma + 1);
    if (caption.empty() || letter.empty())
        return;
    m_captions.emplace_back(caption);
    m_letters.push_back(letter.front());
}

void CKWAccelKeyCaptions::ClearFixed() {
    m_captions.clear();
    m_letters.clear();
}

void CKWAccelKeyCaptions::Apply(std::vector<CKWStr>& captions) const {
    const CKWStrDic& dictionary = CKWStrDic::Instance();
    std::array<bool, 26> used{};
    std::vector<std::optional<char16_t>> letters(captions.size());
    std::vector<CKWStr> keys;
    keys.reserve(captions.size());
    for (const CKWStr& caption : captions) {
        const CKWStrDic::Entry* entry = dictionary.FindByName(caption.View());
        // The key is the dictionary's English text when it has one, otherwise the caption name;
        // letters are chosen from keys, while the shown text comes from Lookup.
        keys.push_back(entry != nullptr && !entry->eng.IsEmpty() ? entry->eng : caption);
    }
    // Counts the captions still without a letter, so the fallback passes can stop early.
    std::size_t without = captions.size();
    const auto take = [&](std::size_t i, char16_t letter) {
        letters[i] = letter;
        // The letter must already be folded to A–Z, because it indexes used directly.
        used[std::size_t(letter - u'A')] = true;
        --without;
    };
    const auto free = [&](char16_t c) { return IsAsciiLetter(c) && !used[std::size_t(FoldAsciiCase(c) - u'A')]; };
    // The fixed letters first, whatever the order of the captions.
    for (std::size_t i = 0; i < captions.size(); ++i)
        for (std::size_t f = 0; f < m_captions.size(); ++f)
            if (EqualsNoCase(keys[i].c_str(), m_captions[f].c_str())) {
                // Fixed letters are set without checking used, and a fixed value that is not an
                // ASCII letter becomes 'A'.
                take(i, IsAsciiLetter(m_letters[f]) ? FoldAsciiCase(m_letters[f]) : u'A');
                break;
            }
    // Then the first letter of the text, then any letter of it, then any free letter.
    for (std::size_t i = 0; i < captions.size() && without > 0; ++i)
        if (!letters[i] && !keys[i].IsEmpty() && free(keys[i].View().front()))
            take(i, FoldAsciiCase(keys[i].View().front()));
    // Example: for "Open" and "Options", Open takes O in the first-letter pass; Options' first
    // letter O is then used, so this pass gives it P.
    for (std::size_t i = 0; i < captions.size() && without > 0; ++i)
        if (!letters[i])
            for (const char16_t c : keys[i].View())
                if (free(c)) {
                    take(i, FoldAsciiCase(c));
                    break;
                }
    // The lowest free letter is taken; once all 26 are used, the remaining captions keep no
    // mnemonic.
    for (std::size_t i = 0; i < captions.size() && without > 0; ++i)
        if (!letters[i])
            for (char16_t c = u'A'; c <= u'Z'; ++c)
                if (free(c)) {
                    take(i, c);
                    break;
                }
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const std::optional<std::u16string_view> shown = dictionary.Lookup(captions[i].View());
        // The shown text is the dictionary's translation when it is non-empty, otherwise the
        // caption name.
        CKWStr text = shown && !shown->empty() ? CKWStr(*shown) : captions[i];
        if (letters[i]) {
            text += u"(&";
            text += std::u16string_view(&*letters[i], 1);
            text += u")";
        }
        captions[i] = std::move(text);
    }
}

void CKWAccelKeyCaptions::RegisterCallback() {
    KWDatabase().OfferCallback<KWGetAccelKeyCaptionListProc>(u"GetAccelKeyCaptionList", &AccelKeyCaptionList);
}
