// KWStr through the bus, on the staged dictionary.
#include "support/HostFixture.h"

#include "core/KWUnicode.h"
#include "host/KWManuals.h"
#include "services/KWRegistry.h"
#include "services/KWStrDic.h"

#include <QFile>

namespace {

using StrCommand = HostFixture;

TEST_F(StrCommand, AnswersTextsNamesAndIds) {
    // The plain form answers the text of a name; /Name and /Eng look up a name or an English
    // wording in any case.
    EXPECT_EQ(Run(u"KWStr Cancel").text, u"Cancel");
    EXPECT_EQ(Run(u"KWStr /Name,welcome").text, u"Welcome to Kilnworks Studio");
    EXPECT_EQ(Run(u"KWStr /Eng,cancel").text, u"Cancel");
    EXPECT_EQ(Run(u"KWStr /GetNameByEng,CANCEL").text, u"Cancel");
    // Ids are fixed in the file: a result code's text has its code, a plain entry a name only.
    const KWRunResult id = Run(u"KWStr /GetIdByName,#-3671");
    EXPECT_EQ(id.code, -3671);
    EXPECT_EQ(id.text, u"-3671");
    EXPECT_EQ(Run(u"KWStr /Id,/ErrCode,-3671").text, u"This statement is not available yet.");
    EXPECT_EQ(Run(u"KWStr /GetNameByid,-3671").text, u"#-3671");
    // These entries have no id, so looking up an id by name fails with -10, and id 0 finds
    // nothing.
    for (const char16_t* line : {u"KWStr /GetIdByName,Cancel", u"KWStr /GetIdByStr,cancel", u"KWStr /GetNameByid,0"}) {
        const KWRunResult none = Run(line);
        EXPECT_EQ(none.code, -10) << Utf16ToUtf8(line);
        EXPECT_TRUE(none.text.empty()) << Utf16ToUtf8(line);
    }

    // The leading space after the comma does not change the result: the name is still not found.
    const KWRunResult missing = Run(u"KWStr /GetIdByName, NoSuchName");
    EXPECT_EQ(missing.code, -10);
    EXPECT_TRUE(missing.text.empty());
    EXPECT_EQ(Run(u"KWStr").code, -10);
    // Only the code is checked for this form, not the text.
    EXPECT_EQ(Run(u"KWStr /TimeStampDataToStr,20260101").code, 0);
    EXPECT_EQ(Run(u"KWStr No such text").text, u"");
}

TEST_F(StrCommand, MissingIdIsLoggedInTheCommandWindow) {
    // A recorder registered under the command window's name serves KWAddCmdLog, so the test can
    // see where the report is sent.
    CRecorderSock log(u"CommandWindow");
    ASSERT_TRUE(log.Serve(u"KWAddCmdLog")); // the command window's, not the host's
    EXPECT_EQ(Run(u"KWStr /Id,99999").text, u"");
    // Exactly one report is expected for the one missing id.
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].arguments, u"KWStrDic error : 99999");
}

TEST_F(StrCommand, SetLangStoresTheLanguageForTheNextStart) {
    // /SetLang without a language answers -10.
    EXPECT_EQ(Run(u"KWStr /SetLang").code, -10);
    EXPECT_EQ(Run(u"KWStr /SetLang,Jpn").code, 0);
    EXPECT_EQ(Run(u"KWStr /GetLang").text, u"Jpn");
    // The language is written to the registry file, which lies below the fixture's home folder.
    EXPECT_EQ(CKWRegistry::GetString(u"Software\\Corvane\\Kilnworks\\Studio5\\Conf", u"KWLang").Text(),
              u"Jpn");
    EXPECT_TRUE(QFile::exists(CKWRegistry::FilePath()));
    EXPECT_TRUE(CKWRegistry::FilePath().startsWith(QString::fromStdString(home.string())));
    EXPECT_EQ(Run(u"KWStr Cancel").text, u"Cancel"); // the loaded dictionary keeps its language
}

TEST_F(StrCommand, CallbacksReachTheDictionary) {
    // Each callback is fetched by name and cast to its signature; Translate maps a name to its
    // text.
    const auto translate =
        reinterpret_cast<const char16_t* (*)(const char16_t*)>(db.GetCallbackFunc(u"Translate"));
    ASSERT_NE(translate, nullptr);
    EXPECT_EQ(std::u16string(translate(u"Cancel")), u"Cancel");
    EXPECT_EQ(std::u16string(translate(u"Select_project")), u"Select a recent project");
    for (const char16_t* name : {u"GetStrRsc", u"GetErrorCode", u"IsErrorCode"})
        EXPECT_NE(db.GetCallbackFunc(name), nullptr);
}

TEST_F(StrCommand, StagedDictionaryHoldsEveryNameTheCodeAsksFor) {
    const CKWStrDic& dictionary = CKWStrDic::Instance();
    // At least 31 entries are expected.
    EXPECT_GT(dictionary.Entries().size(), 30u);
    // Every name that ManualDictionaryNames returns must be found in the staged dictionary.
    for (const CKWStr& name : ManualDictionaryNames())
        EXPECT_NE(dictionary.FindByName(name.View()), nullptr) << name.ToUtf8();
    // Every entry must have English, Japanese and Chinese text.
    for (const CKWStrDic::Entry& entry : dictionary.Entries()) {
        SCOPED_TRACE(entry.name.ToUtf8());
        EXPECT_FALSE(entry.eng.IsEmpty());
        EXPECT_FALSE(entry.jpn.IsEmpty());
        EXPECT_FALSE(entry.chn.IsEmpty());
    }
}

} // namespace
