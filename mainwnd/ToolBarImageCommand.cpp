// KWToolBarImage: the button image table: images added, found by file name, listed.
#include "KWMenuModel.h"
#include "MainWindowCommands.h"

#include "core/KWText.h"
#include "services/KWCommandKit.h"
#include "services/KWInstallFolder.h"
#include "services/KWPath.h"

#include <QFileInfo>

namespace {

CKWMenuModel& Model() { return CKWMenuModel::Instance(); }

// A name without a folder is one of the installation's images.
CKWStr ImageFile(const char16_t* token) {
    const CKWStr name(TrimBlanks(token));
    if (name.IsEmpty() || name.View().find(u'/') != std::u16string_view::npos)
        return name;
    CKWStr folder = InstallFolder();
    folder += u"Image";
    return kwpath::Join(folder.View(), name.View());
}

bool Exists(const CKWStr& file) { return QFileInfo(QString::fromStdU16String(std::u16string(file.View()))).isFile(); }

int32_t Add(const KWCommandCall& call) {
    const CKWStr enabled = ImageFile(call.Token(1));
    const CKWStr disabled = ImageFile(call.Token(2));
    if (!Exists(enabled) || !Exists(disabled))
        return kKWRefused;
    call.result.AppendInt(Model().AddButtonImage(enabled, disabled));
    return kKWDone;
}

template <bool disabled>
int32_t Find(const KWCommandCall& call) {
    call.result.AppendInt(Model().FindButtonImage(CKWStr(TrimBlanks(call.Token(1))), disabled));
    return kKWDone;
}

int32_t List(const KWCommandCall& call) {
    const auto& images = Model().ButtonImages();
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (i != 0)
            call.result += u"\n";
        call.result.AppendInt(int32_t(i));
        call.result += u",";
        call.result += images[i].enabled.View();
        call.result += u",";
        call.result += images[i].disabled.View();
    }
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/Add", KWWhere::First, &Add},
    {u"/GetEIndex", KWWhere::First, &Find<false>},
    {u"/GetDIndex", KWWhere::First, &Find<true>},
    {u"/GetIndexList", KWWhere::First, &List},
};
constexpr KWCommandTable kTable{kForms, &KWIgnored};

} // namespace

int32_t KWToolBarImageCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
