// KWToolBarImage: the button image table: images added, found by file name, listed.
#include "KWMenuModel.h"
#include "MainWindowCommands.h"

#include "core/KWFile.h"
#include "core/KWText.h"
#include "services/KWCommandKit.h"
#include "services/KWInstallFolder.h"
#include "services/KWPath.h"
#include "services/KWQtText.h"

#include <QFile>
#include <QtEndian>

namespace {

CKWMenuModel& Model() { return CKWMenuModel::Instance(); }

// The largest picture a button takes.
constexpr std::size_t kMaxImageBytes = std::size_t(16) << 20;

// A name without a folder is one of the installation's images.
CKWStr ImageFile(const char16_t* token) {
    const CKWStr name(TrimBlanks(token));
    if (name.IsEmpty() || name.View().find(u'/') != std::u16string_view::npos)
        return name;
    CKWStr folder = InstallFolder();
    folder += u"Image";
    return kwpath::Join(folder.View(), name.View());
}

// A picture the window can show: a whole bitmap (its header's size is the file's), or a PNG, JPEG or GIF
// file by its signature. Read here without the windowing library, so only the signature is checked for
// the others.
bool IsImage(const CKWStr& file) {
    // Only a regular file of a sensible size is opened: a FIFO would block the studio.
    if (WholeFileFailure(file.ToUtf8(), kMaxImageBytes) != KWReadFailure::None)
        return false;
    QFile image(ToQString(file));
    if (!image.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = image.read(14);
    if (head.startsWith("BM"))
        return head.size() == 14 && qFromLittleEndian<quint32>(head.constData() + 2) == quint64(image.size());
    return head.startsWith("\x89PNG") || head.startsWith("\xFF\xD8") || head.startsWith("GIF8");
}

int32_t Add(const KWCommandCall& call) {
    const CKWStr enabled = ImageFile(call.Token(1));
    const CKWStr disabled = ImageFile(call.Token(2));
    if (!IsImage(enabled) || !IsImage(disabled))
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
