/*
 * Builds the start dialog's offer from translated captions, the file history and the command bus,
 * and turns the dialog's answer into the command line to run. MakeStartOffer gathers all the
 * dialog shows; StartChoiceLine is called with the answer afterwards and reads the last project
 * from the history again instead of taking it from the offer.
 */
#include "KWStartChoices.h"

#include "KWFileHistory.h"

#include "core/KWBusClient.h"
#include "services/KWInstallFolder.h"
#include "services/KWPath.h"
#include "services/KWStrDic.h"

#include <algorithm>

namespace {

// The access key follows the translated text, so "Create_new_project" becomes its translation
// followed by "(&N)".
CKWStr Caption(const char16_t* name, const char16_t* accessKey) {
    CKWStr caption = CKWStrDic::Instance().Translate(name);
    caption += accessKey;
    return caption;
}

// As a project file named on the command line: in its linked group, else alone in a group saved
// automatically.
CKWStr OpenLine(const CKWStr& file) {
    CKWStr line(u"KWProject /Open,\"");
    line += file.View();
    line += u"\",/SaveProjGrp";
    return line;
}

} // namespace

KWStartOffer MakeStartOffer() {
    KWStartOffer offer;
    offer.caption = CKWStrDic::Instance().Translate(u"welcome");
    offer.choiceCaptions = {Caption(u"START_PREVIOUSPROJECT", u"(&L)"), Caption(u"Create_new_project", u"(&N)"),
                            Caption(u"Open_existing_project", u"(&O)"), Caption(u"Select_project", u"(&S)"),
                            Caption(u"Import_V4_project", u"(&I)")};
    offer.cancelCaption = CKWStrDic::Instance().Translate(u"Cancel");
    offer.lastProject = kwhistory::LastProject();
    offer.recentProjects = kwhistory::Files(kwhistory::kProjectFiles);
    // The history is read in the opposite order, so reversing it gives the newest-first list the
    // offer promises.
    std::reverse(offer.recentProjects.begin(), offer.recentProjects.end());
    // Import is offered only while some client serves a command of that name.
    offer.importAvailable = IsCommandServed(u"KWImportV4File");
    offer.picture = kwpath::Join(InstallFolder().View(), u"Image/Splash2.bmp");
    return offer;
}

std::optional<CKWStr> StartChoiceLine(const KWStartAnswer& answer) {
    switch (answer.choice) {
    case KWStartChoice::PreviousProject: {
        const CKWStr last = kwhistory::LastProject();
        // With an empty history there is nothing to open, so no command runs.
        return last.IsEmpty() ? std::nullopt : std::optional(OpenLine(last));
    }
    case KWStartChoice::OpenExisting: return CKWStr(u"KWProject /Start");
    case KWStartChoice::SelectProject:
        // SelectProject with no file picked yields no command.
        return answer.chosenFile.IsEmpty() ? std::nullopt : std::optional(OpenLine(answer.chosenFile));
    case KWStartChoice::ImportV4: return CKWStr(u"KWImportV4File /NoAdd");
    case KWStartChoice::CreateNew:
    case KWStartChoice::Cancel: return std::nullopt;
    }
    // Reached only for a value outside the named cases.
    return std::nullopt;
}
