/*
 * Looks up a manual's PDF file for a project. The document code selects a dictionary-name prefix,
 * and the project's device series adds the manual family to it. The dictionary maps that name to a
 * file name, which is then looked for on disk.
 */
#include "KWManuals.h"

#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWInstallFolder.h"
#include "services/KWPath.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

#include <QFileInfo>

namespace {

// Document codes and the dictionary names of their file names, completed by the manual family.
const struct {
    const char16_t* code;
    const char16_t* prefix;
} kDocuments[] = {
    {u"INST", u"PDF_INST_"},    {u"ASM", u"PDF_ASM_"},        {u"CC_LANG", u"PDF_C_LANG_"},
    {u"CC_LIB", u"PDF_C_LIB_"}, {u"CC_USAGE", u"PDF_C_OPE_"}, {u"ECP_USAGE", u"PDF_ECP_"},
};

const struct {
    const char16_t* series;
    const char16_t* family;
} kFamilies[] = {{u"KM8", u"KM8"}, {u"KM16", u"KM16"}, {u"KM32", u"KM32"}};

// The manual family of a device series. The mixed series "KMX" has manuals per CPU core.
CKWStr ManualFamily(const CKWStr& series) {
    for (const auto& entry : kFamilies)
        if (EqualsNoCase(series.c_str(), entry.series))
            return entry.family;
    if (EqualsNoCase(series.c_str(), u"KMX")) {
        CKWStr core;
        SendAsHost(u"KWGetEnvTxtItem", u"CPU CORE", &core);
        // Any other core answer, an empty one included, selects KM32.
        return EqualsNoCase(core.c_str(), u"S") ? u"KM16" : u"KM32";
    }
    // An unlisted series is its own family, so "KM64" would give the name "PDF_ASM_KM64" for the
    // code "ASM".
    return series;
}

CKWStr ProjectSeries(int32_t projectId) {
    const CKWDBAccess& db = KWDatabase();
    return db.GetStr(db.ProjectTop(u"GetCurrentDBProjTop", projectId), u"ProjSeries");
}

std::optional<CKWStr> ManualFile(const CKWStr& file) {
    // The application-data folder comes first, so a copy there wins over the installation's; a
    // folder the database or installation leaves empty is skipped.
    for (const CKWStr& folder : {KWDatabase().GetAppStr(u"AppDataDir"), InstallFolder()}) {
        if (folder.IsEmpty())
            continue;
        CKWStr manual(u"Doc/PDF/");
        manual += file.View();
        const CKWStr path = kwpath::Join(folder.View(), manual.View());
        if (QFileInfo(ToQString(path)).isFile())
            return path;
    }
    return std::nullopt;
}

} // namespace

// Six documents by three families give 18 names in document-major order: "PDF_INST_KM8",
// "PDF_INST_KM16", "PDF_INST_KM32", "PDF_ASM_KM8" and so on; the "KMX" mapping only ever yields
// families already in this table.
std::vector<CKWStr> ManualDictionaryNames() {
    std::vector<CKWStr> names;
    for (const auto& document : kDocuments) {
        for (const auto& family : kFamilies) {
            CKWStr name(document.prefix);
            name += family.family;
            names.push_back(name);
        }
    }
    return names;
}

std::optional<CKWStr> FindManual(std::u16string_view code, int32_t projectId) {
    for (const auto& document : kDocuments) {
        if (!EqualsNoCase(CKWStr(code).c_str(), document.code))
            continue;
        CKWStr dictionaryName(document.prefix);
        dictionaryName += ManualFamily(ProjectSeries(projectId)).View();
        // A name the dictionary lacks leaves the loop to end with nothing; a listed name whose
        // file is absent answers ManualFile's nullopt.
        if (const auto file = CKWStrDic::Instance().Lookup(dictionaryName.View()))
            return ManualFile(CKWStr(*file));
    }
    return std::nullopt;
}
