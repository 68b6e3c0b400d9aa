// Mnemonic letters through the "GetAccelKeyCaptionList" callback, as components call it: first
// letters, a later letter when the first is taken, the start-up file's fixed letters winning over the
// order, a dictionary name shown in its language, and a list longer than the alphabet.
#include "support/HostFixture.h"

#include "core/KWUnicode.h"
#include "mainwnd/KWAccelKeyCaptions.h"
#include "services/KWCallbacks.h"

namespace {

using Texts = std::vector<std::u16string>;

class AccelKeyCaptions : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        CKWAccelKeyCaptions::RegisterCallback();
        CKWAccelKeyCaptions::Instance().ClearFixed();
    }
    void TearDown() override {
        CKWAccelKeyCaptions::Instance().ClearFixed();
        HostFixture::TearDown();
    }
    // Through the registry, as a component does.
    Texts Captions(const Texts& names) const {
        const auto apply = db.Callback<KWGetAccelKeyCaptionListProc>(u"GetAccelKeyCaptionList");
        EXPECT_NE(apply, nullptr);
        std::vector<CKWStr> list;
        for (const std::u16string& name : names)
            list.emplace_back(name);
        if (apply != nullptr)
            apply(&list);
        Texts texts;
        for (const CKWStr& text : list)
            texts.push_back(text.Text());
        return texts;
    }
};

TEST_F(AccelKeyCaptions, LettersFollowTheRules) {
    const struct {
        std::vector<const char16_t*> fixed; // "AccelKey" values
        Texts names, shown;
    } cases[] = {
        {{}, {u"Add", u"Delete", u"Edit"}, {u"Add(&A)", u"Delete(&D)", u"Edit(&E)"}},
        {{}, {u"Delete", u"Down"}, {u"Delete(&D)", u"Down(&O)"}},
        {{u"Delete,x"}, {u"Dig", u"Delete"}, {u"Dig(&D)", u"Delete(&X)"}},
        {{u"Alpha,q", u"Beta,Q"}, {u"Alpha", u"Beta"}, {u"Alpha(&Q)", u"Beta(&Q)"}},
        {{u"Run,1"}, {u"Run", u"Apple"}, {u"Run(&A)", u"Apple(&P)"}},
        {{u"Bad", u",x", u"Run,"}, {u"Run"}, {u"Run(&R)"}}, // malformed fixed entries are ignored
        {{}, {u"123", u"Zoo"}, {u"123(&A)", u"Zoo(&Z)"}},   // no letter in the text: the first free one
        {{}, {u"PrjTree_View"}, {u"View(&V)"}},             // a dictionary name: its English text decides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.names.front()));
        CKWAccelKeyCaptions::Instance().ClearFixed();
        for (const char16_t* fixed : c.fixed)
            CKWAccelKeyCaptions::Instance().AddFixed(fixed);
        EXPECT_EQ(Captions(c.names), c.shown);
    }
}

// 30 captions: 26 take the 26 letters once each, the last four keep their texts.
TEST_F(AccelKeyCaptions, MoreCaptionsThanLetters) {
    Texts names;
    for (int i = 0; i < 30; ++i)
        names.push_back(u"Item" + Utf8ToUtf16(std::to_string(i)));
    const Texts shown = Captions(names);
    std::u16string letters;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i < 26) {
            ASSERT_EQ(shown[i].size(), names[i].size() + 4) << Utf16ToUtf8(shown[i]);
            letters += shown[i][shown[i].size() - 2];
        } else {
            EXPECT_EQ(shown[i], names[i]);
        }
    }
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(letters, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(shown[0], u"Item0(&I)");
    EXPECT_EQ(shown[1], u"Item1(&T)");
}

} // namespace
