/*
 * Turns the start-up file into an ordered list of key/value entries and feeds them into the
 * database and the host's singletons. Read loads the text and hands it to Parse, which keeps every
 * "key:value" line in file order. Value answers the last match, so later lines override earlier
 * ones. Apply walks all entries in that order, so an UnPlugin line removes only plugins listed by
 * the time it is reached. ApplyLanguage chooses the language on its own and loads the dictionary
 * in it.
 */
#include "KWStartupFile.h"

#include "KWEditorKeywords.h"
#include "KWHelpViewer.h"

#include "core/KWSettingsFile.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "mainwnd/KWAccelKeyCaptions.h"
#include "mainwnd/KWFontTable.h"
#include "project/KWProjectManager.h"
#include "services/KWDBAccess.h"
#include "services/KWInstallFolder.h"
#include "services/KWProduct.h"
#include "services/KWRegistry.h"
#include "services/KWStrDic.h"

#include <QFileInfo>

namespace {

bool IsWebAddress(const CKWStr& text) {
    return StartsWithNoCase(text.c_str(), u"http://") || StartsWithNoCase(text.c_str(), u"https://");
}

// Adds a sub-key named kind with "Name" = file under the list key.
void AddListEntry(const char16_t* listPath, const char16_t* kind, const CKWStr& file) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t list = db.GetKeyId(listPath, true);
    db.SetValue(db.AddKey(list, kind), u"Name", file.c_str());
}

void RemoveListEntry(const char16_t* listPath, const CKWStr& file) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t list = db.GetKeyId(listPath);
    // Every entry is tested, so duplicates of one plugin are all deleted.
    for (const int32_t entry : db.GetKeyIdList(list)) {
        const CKWStr name = db.GetStr(entry, u"Name");
        // A bare name also matches a full path by its last part, case ignored: "UnPlugin: x.so"
        // removes "<install>/Plugin/x.so" as well as "<install>/Bin/x.so".
        if (EqualsNoCase(name.c_str(), file.c_str()) ||
            EndsWithNoCase(name.c_str(), (u"/" + file.Text()).c_str()))
            db.DeleteKey(entry);
    }
}

bool FileExists(const CKWStr& path) { return QFileInfo(QString::fromStdString(path.ToUtf8())).isFile(); }

} // namespace

// InstallFolder is joined by plain concatenation, so it must end with a separator; Apply's
// installFolder has the same precondition.
std::string StartupFilePath() { return InstallFolder().ToUtf8() + "conf/KWStartup.ini"; }

std::optional<CKWStartupFile> CKWStartupFile::Read(const std::string& path) {
    const auto text = ReadSettingsFile(path);
    // An unreadable file yields nothing rather than an empty entry list, so callers can tell
    // "missing" from "empty".
    if (!text)
        return std::nullopt;
    return Parse(*text);
}

CKWStartupFile CKWStartupFile::Parse(std::u16string_view text) {
    CKWStartupFile file;
    const std::u16string whole(text);
    const CKWTokenList lines(whole.c_str(), u'\n', true, true, true);
    for (int i = 0; i < lines.Count(); ++i) {
        std::u16string_view line = lines.GetToken(i);
        // The comment is cut before the colon is searched, so "# a:b" is dropped and "a: b # c"
        // gives value "b"; a value can never contain "#".
        line = TrimBlanks(line.substr(0, line.find(u'#')));
        // Only the first colon splits, so "DefaultFont: Eng:Mono,10" has key "DefaultFont" and
        // value "Eng:Mono,10".
        const std::size_t colon = line.find(u':');
        if (colon == std::u16string_view::npos)
            continue;
        const std::u16string_view key = TrimBlanks(line.substr(0, colon));
        if (key.empty())
            continue;
        // Lines whose key is blank, such as ": x", were skipped above; duplicates are all kept.
        file.m_entries.push_back({CKWStr(key), CKWStr(TrimBlanks(line.substr(colon + 1))), CKWStr(line)});
    }
    return file;
}

CKWStr CKWStartupFile::Value(const char16_t* key) const {
    CKWStr found;
    for (const KWStartupEntry& entry : m_entries)
        if (EqualsNoCase(entry.key.c_str(), key))
            found = entry.value;
    return found;
}

void CKWStartupFile::Apply(const CKWStr& installFolder) const {
    const CKWDBAccess& db = KWDatabase();
    const int32_t app = db.Root(KWRoot::App);
    for (const KWStartupEntry& entry : m_entries) {
        const char16_t* key = entry.key.c_str();
        if (EqualsNoCase(key, u"DLL")) {
            // A DLL is listed only if "<install>Bin/<value>" exists; a missing one is dropped
            // silently.
            CKWStr file(installFolder);
            file += u"Bin/";
            file += entry.value.View();
            if (FileExists(file))
                AddListEntry(u"\\DB_Startup\\DLLList", u"DLL", file);
        } else if (EqualsNoCase(key, u"Plugin")) {
            // Plugin is tried first, then Bin; only the first existing path is added, and none is
            // added when neither exists.
            for (const char16_t* folder : {u"Plugin/", u"Bin/"}) {
                CKWStr file(installFolder);
                file += folder;
                file += entry.value.View();
                if (FileExists(file)) {
                    AddListEntry(u"\\DB_Startup\\PluginList", u"Plugin", file);
                    break;
                }
            }
        } else if (EqualsNoCase(key, u"UnPlugin")) {
            RemoveListEntry(u"\\DB_Startup\\PluginList", entry.value);
        } else if (EqualsNoCase(key, u"SList") || EqualsNoCase(key, u"DList") || EqualsNoCase(key, u"Tree")) {
            // Window definition files, relative to the installation's conf folder.
            CKWStr file(installFolder);
            file += u"conf/";
            file += entry.value.View();
            const char16_t* kind = EqualsNoCase(key, u"SList") ? u"SList" : EqualsNoCase(key, u"DList") ? u"DList" : u"Tree";
            // Unlike DLL and Plugin, window files are listed without checking that they exist.
            AddListEntry(u"\\DB_Startup\\GuiList", kind, file);
        } else if (EqualsNoCase(key, u"XML")) {
            AddListEntry(u"\\DB_Startup\\XMLList", u"XML", entry.value);
        } else if (EqualsNoCase(key, u"Ver") || EqualsNoCase(key, u"ProductName") ||
                   EqualsNoCase(key, u"Copyright") || EqualsNoCase(key, u"BuildTime") ||
                   EqualsNoCase(key, u"UseKW")) {
            // The value is stored under the key as written, so "ver: 1.0" writes "ver", not "Ver".
            db.SetValue(app, key, entry.value.c_str());
        } else if (EqualsNoCase(key, u"LogURL") || EqualsNoCase(key, u"NewsURL") ||
                   EqualsNoCase(key, u"WebFileURL")) {
            if (IsWebAddress(entry.value))
                db.SetValue(app, key, entry.value.c_str());
        } else if (EqualsNoCase(key, u"PhaseList")) {
            db.SetValue(app, u"PhaseList", entry.value.c_str());
            // "Build,Debug" stores the whole list and makes "Build" both the current and the
            // start-up phase.
            const CKWTokenList phases(entry.value.c_str(), 0, u',');
            db.SetValue(app, u"CurPhase", phases.GetToken(0));
            db.SetValue(app, u"StartupPhase", phases.GetToken(0));
        } else if (EqualsNoCase(key, u"HelpWinType")) {
            CKWHelpViewer::Instance().SetWindowType(entry.value);
        } else if (EqualsNoCase(key, u"FolderIni")) {
            const CKWTokenList pair(entry.value.c_str(), 0, u',');
            // Anything but exactly two comma-separated parts, such as "a,b,c" or "a", is ignored.
            if (pair.Count() == 2)
                CKWProjectManager::Instance().AddDefaultFolderGroup(CKWStr(pair.GetToken(0)),
                                                                    CKWStr(pair.GetToken(1)));
        } else if (EqualsNoCase(key, u"KWEditorKeyword")) {
            CKWEditorKeywords::Instance().SetAll(entry.value.View());
        } else if (EqualsNoCase(key, u"AccelKey")) {
            CKWAccelKeyCaptions::Instance().AddFixed(entry.value.View());
        } else if (EqualsNoCase(key, u"DefaultFont")) {
            // "<lang>:<font name>,<size>"
            const std::u16string_view value = entry.value.View();
            // "Eng: Mono , 10" gives language "Eng", font "Mono", size "10"; without a comma the
            // size is empty, without a colon the line is ignored.
            const std::size_t colon = value.find(u':');
            if (colon != std::u16string_view::npos) {
                const std::u16string_view font = value.substr(colon + 1);
                const std::size_t comma = font.find(u',');
                CKWFontTable::Instance().SetLanguageDefault(CKWStr(TrimBlanks(value.substr(0, colon))),
                                                            CKWStr(TrimBlanks(font.substr(0, comma))),
                                                            comma == std::u16string_view::npos ? CKWStr() : CKWStr(TrimBlanks(font.substr(comma + 1))));
            }
        }
    }
}

CKWStr ApplyLanguage(const CKWStartupFile& file) {
    // The registry is read first; the file's Lang and then "Eng" are used only while the value is
    // still empty.
    CKWStr language = CKWRegistry::GetString(kKWConfRegistryKey, u"KWLang");
    if (language.IsEmpty())
        language = file.Language();
    if (language.IsEmpty())
        language = u"Eng";
    const CKWDBAccess& db = KWDatabase();
    db.SetValue(db.Root(KWRoot::App), u"Lang", language.c_str());
    db.SetValue(db.Root(KWRoot::App), u"CurLang", language.c_str());
    // The dictionary comes from the installation's conf folder, whatever folder the start-up file
    // was read from.
    CKWStrDic::Instance().LoadFile(InstallFolder().ToUtf8() + "conf/KWStrDic.tsv", language.View());
    return language;
}
