/*
 * The plug-in manager window shows CPluginList's entries as rows, each marked as of the
 * installation or added by the user. Remove is enabled only while the chosen entry exists and is
 * not a system one, and it goes through the base's AskAndRemove. Add first has the user choose a
 * library file, then opens an entry form filled with a proposed title. The form's accept step adds
 * through the list and calls Show, so the rows follow the list.
 */
#include "PluginManagerWindow.h"

#include "EntryForm.h"

#include "services/KWQtText.h"

#include <QFileInfo>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr KWEntryKind kPlugin{u"Manager_Col_Library", u"Manager_Choose_Library", true, false};

} // namespace

CPluginManagerWindow::CPluginManagerWindow(CKWSock* sender, const CKWStr& ownLibrary, QWidget* parent)
    : CManagerWindow("PluginManager", u"AddinPanel_Title",
                     {u"Manager_Col_On", u"Manager_Col_Title", u"Manager_Col_Kind", u"Manager_Col_Library"}, m_list, parent),
      m_list(sender, ownLibrary) {
    AddButton("add", u"Manager_Add", [this] { Add(); });
    m_remove = AddButton("remove", u"Manager_Remove", [this] { Remove(); });
}

void CPluginManagerWindow::Fill() {
    const QString system = ManagerCaption(u"Manager_Kind_System");
    const QString added = ManagerCaption(u"Manager_Kind_User");
    for (const KWPluginEntry& entry : m_list.Entries())
        AddRow(entry.number, entry.on, {ToQString(entry.title), entry.system ? system : added, ToQString(entry.file)});
}

// Returns a pointer into the list's entries; it is null when nothing is chosen or the chosen
// number is no longer listed.
const KWPluginEntry* CPluginManagerWindow::ChosenEntry() const {
    const std::optional<int32_t> chosen = Chosen();
    for (const KWPluginEntry& entry : m_list.Entries())
        if (chosen && entry.number == *chosen)
            return &entry;
    return nullptr;
}

void CPluginManagerWindow::ChoiceChanged() {
    const KWPluginEntry* entry = ChosenEntry();
    // A system entry keeps Remove disabled, so only added plug-ins reach AskAndRemove from here.
    m_remove->setEnabled(entry != nullptr && !entry->system);
}

void CPluginManagerWindow::Add() {
    const QPointer<CPluginManagerWindow> self(this);
    const std::optional<CKWStr> library = ChooseEntryFile(kPlugin, {});
    if (self == nullptr || !library)
        return; // the window went with its library while the chooser was open
    // The proposed title is the file name up to its last dot, so "/opt/lib/libfoo.1.so" is titled
    // "libfoo.1"; the entry starts switched on.
    const KWEntryFields fields{ToKWStr(QFileInfo(ToQString(*library)).completeBaseName()), *library, {}, true};
    // Show runs after every attempt, whether Add succeeded or not, so the rows always match the
    // list as it now stands.
    auto* form = new CEntryForm(this, u"Manager_Add_Plugin", kPlugin, fields, [this](const KWEntryFields& entered, CKWStr& why) {
        const bool added = m_list.Add(entered, why);
        Show();
        return added;
    });
    form->open();
}

void CPluginManagerWindow::Remove() {
    if (const KWPluginEntry* entry = ChosenEntry())
        AskAndRemove(entry->number, entry->title);
}
