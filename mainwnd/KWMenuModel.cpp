/*
 * Keeps the menus and toolbars as keys under the database's menu root, and turns them into
 * entries, ids, states and command lines for a view. LoadMenuFile fills the tree from XML. Number
 * then walks it: each named item goes into m_nodes by name, gets a command id from the Uid table
 * (kept per name), and gets a slot in m_slots when the id is inside the command range; toolbar
 * buttons are linked to their items and to images. ImageOf only finds images already loaded, so
 * LoadButtonImages must run before Number for buttons to get images. Edits such as AddItem and
 * Delete keep m_nodes and m_slots in step with the tree, then call Changed. Pick turns an id into
 * a line sent to the host.
 */
#include "KWMenuModel.h"

#include "KWShortcutTable.h"
#include "KWStatusBar.h"
#include "KWShortcutText.h"

#include "core/KWBusClient.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

// The Uid table holds each name's id and the next free id ("maxid"); the true argument creates it
// when missing, as IdOf does for a new name.
int32_t MenuRoot() { return Db().Root(KWRoot::Menu); }
int32_t MainMenu() { return Db().GetKeyIdByName(MenuRoot(), u"MainMenu"); }
int32_t ToolBars() { return Db().GetKeyIdByName(MenuRoot(), u"ToolBar"); }
int32_t Uid() { return Db().GetKeyIdByName(Db().Root(KWRoot::RscID), u"Uid", true); }

// Key names are compared without case, so "menu" and "SEP" count too.
bool IsMenu(int32_t key) { return EqualsNoCase(Db().GetKeyName(key).c_str(), u"Menu"); }
bool IsSeparator(int32_t key) { return EqualsNoCase(Db().GetKeyName(key).c_str(), u"Sep"); }

// A node the menu file marks "Hidden": a feature not built yet. It keeps its name (other items may be
// placed beside it) but is left out of the menu, the toolbars and the shortcut table, and never picked.
bool IsHidden(int32_t node) { return Db().GetInt(node, u"Hidden", 0) != 0; }

// A popup has at least one "Menu" child.
bool IsPopup(int32_t node) {
    // Only a "Menu" child makes a popup; a node whose children are all separators is still a
    // command item.
    for (const int32_t child : Db().GetKeyIdList(node))
        if (IsMenu(child))
            return true;
    return false;
}

// A caption in the current language; a text the dictionary does not know stays as it is written (a
// tool's title or a file's name in any script), so that no item is left without a caption.
CKWStr CaptionText(std::u16string_view text) {
    // An empty translation is taken as "unknown".
    const CKWStr& translated = CKWStrDic::Instance().Translate(text);
    return translated.IsEmpty() ? CKWStr(text) : translated;
}

// The translated caption with its access key and "..." as the menu shows it.
CKWStr DisplayCaption(int32_t node) {
    // Example: cap "Open", accs "O", dot3 present, no translation gives "Open(&O)...".
    CKWStr caption = CaptionText(Db().GetStr(node, u"cap").View());
    if (const CKWStr access = Db().GetStr(node, u"accs"); !access.IsEmpty()) {
        caption += u"(&";
        caption += access.View();
        caption += u")";
    }
    if (Db().HasValue(node, u"dot3"))
        caption += u"...";
    return caption;
}

// "<cmd> <param>": the command before the first blank, its argument text after it.
void StoreCommand(int32_t node, const CKWStr& command) {
    // Example: "KWToolBar /ONOFF,Std" stores cmd "KWToolBar" and param "/ONOFF,Std"; without a
    // blank, substr(0, npos) keeps the whole text as cmd and param is empty.
    const std::u16string_view text = command.View();
    const auto blank = text.find(u' ');
    Db().SetValue(node, u"cmd", CKWStr(text.substr(0, blank)).c_str());
    Db().SetValue(node, u"param", blank == std::u16string_view::npos ? u"" : CKWStr(text.substr(blank + 1)).c_str());
}

// Where the XML of a file that does not load goes wrong, as "line L, column C: <reason>".
CKWStr LocateXmlError(const CKWStr& path) {
    // The file is parsed a second time only to find the place of the failure; when Qt parses it
    // without error, the fault lies in the structure the database expects.
    QFile file(ToQString(path));
    if (!file.open(QIODevice::ReadOnly))
        return CKWStr(u"it cannot be read");
    QXmlStreamReader reader(&file);
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return CKWStr(u"it is no menu file of the database's format");
    return ToKWStr(QStringLiteral("line %1, column %2: %3")
                       .arg(reader.lineNumber())
                       .arg(reader.columnNumber())
                       .arg(reader.errorString()));
}

// An image named with or without its ".bmp".
CKWStr ImageFileName(const CKWStr& image) {
    // Example: " open " gives "open.bmp", "open.bmp" stays as it is, and a blank name stays empty.
    CKWStr file(TrimBlanks(image.View()));
    if (!file.IsEmpty() && !file.View().ends_with(u".bmp"))
        file += u".bmp";
    return file;
}

// The first toolbar whose name matches exactly, with case; 0 when there is none.
int32_t ToolBarKey(const CKWStr& name) {
    for (const int32_t bar : Db().GetKeyIdList(ToolBars()))
        if (Equals(Db().GetStr(bar, u"name").c_str(), name.c_str()))
            return bar;
    return 0;
}


} // namespace

CKWMenuModel& CKWMenuModel::Instance() {
    static CKWMenuModel model;
    return model;
}

// Only the lookup tables are reset; m_images and the database tree stay as they are.
void CKWMenuModel::Clear() {
    m_slots.fill(0);
    m_nodes.clear();
    m_toolBarVisible.clear();
}

// Rebuilds m_images and the MenuImage table in file name order, so an image's index is its
// position among the accepted files. A file counts only when its size is exactly
// kButtonImageBytes.
void CKWMenuModel::LoadButtonImages(const CKWStr& folder) {
    m_images.clear();
    const int32_t table = Db().GetKeyIdByName(Db().Root(KWRoot::RscID), u"MenuImage", true);
    Db().DeleteAllSubKey(table);
    const QDir dir(ToQString(folder));
    const auto isImage = [&](const QString& name) { return QFileInfo(dir.filePath(name)).size() == kButtonImageBytes; };
    for (const QString& name : dir.entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name)) {
        // Drops the four characters of ".bmp".
        const QString base = name.chopped(4);
        // A twin "<name>_d.bmp" is the disabled image of "<name>.bmp", not an image of its own.
        if (base.endsWith(QStringLiteral("_d")) && isImage(base.chopped(2) + QStringLiteral(".bmp")))
            continue;
        if (!isImage(name))
            continue;
        const QString twin = base + QStringLiteral("_d.bmp");
        // The twin is kept as the disabled image only when it has the image size too.
        const int32_t index = AddButtonImage(ToKWStr(dir.filePath(name)), isImage(twin) ? ToKWStr(dir.filePath(twin)) : CKWStr());
        // The table entry is keyed by the file name and records its index.
        const int32_t entry = Db().GetKeyIdByName(table, ToKWStr(name).c_str(), true);
        Db().SetInt(entry, u"id", index);
        if (isImage(twin))
            Db().SetValue(entry, u"img_d", ToKWStr(twin).c_str());
    }
}

int32_t CKWMenuModel::AddButtonImage(const CKWStr& enabled, const CKWStr& disabled) {
    m_images.push_back({enabled, disabled});
    // Entries are only appended, so an index stays valid until the next LoadButtonImages.
    return int32_t(m_images.size()) - 1;
}

int32_t CKWMenuModel::FindButtonImage(const CKWStr& file, bool disabled) const {
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        // A match is by file name alone or by full path, both without case; the first match wins.
        // An empty path (no disabled twin) never matches.
        const QString path = ToQString(disabled ? m_images[i].disabled : m_images[i].enabled);
        if (!path.isEmpty() && (QFileInfo(path).fileName().compare(ToQString(file), Qt::CaseInsensitive) == 0 ||
                                path.compare(ToQString(file), Qt::CaseInsensitive) == 0))
            return int32_t(i);
    }
    return -1;
}

// The first name of the node's image list that the table holds.
int32_t CKWMenuModel::ImageOf(int32_t node) const {
    // "img" is a comma list. Example: "a,b" with only b.bmp loaded gives b.bmp's index; -1 when
    // none is loaded.
    const CKWStr images = Db().GetStr(node, u"img");
    const CKWTokenList names(images.c_str(), 0, u',');
    for (int i = 0; i < names.Count(); ++i)
        if (const int32_t index = FindButtonImage(ImageFileName(CKWStr(names.GetToken(i))), false); index >= 0)
            return index;
    return -1;
}

// An empty result means success or no file at all, and in both cases the tree holds only what was
// loaded. Only a failed load gives a message.
CKWStr CKWMenuModel::LoadMenuFile(const CKWStr& path) {
    Clear();
    const int32_t root = MenuRoot();
    Db().DeleteAllSubKey(root);
    QFile probe(ToQString(path));
    if (!probe.exists())
        return {};
    if (Db().LoadXMLFile(root, path.c_str()))
        return {};
    // Clearing again drops whatever the failed load left in the tree.
    Db().DeleteAllSubKey(root);
    CKWStr message(u"The menu file ");
    message += path.View();
    message += u" could not be read (";
    message += LocateXmlError(path).View();
    message += u"); the studio starts without menus.";
    return message;
}

// Ids persist per name in the Uid table, so asking twice returns the same id. A new name takes
// "maxid", which starts at kFirstCommandId and then advances by one. Ids keep growing past
// kLastCommandId, so callers check the range.
int32_t CKWMenuModel::IdOf(const CKWStr& name) {
    const int32_t uid = Uid();
    if (const int32_t known = Db().GetKeyIdByName(uid, name.c_str()); known != 0)
        return Db().GetInt(known, u"id", 0);
    const int32_t id = Db().GetInt(uid, u"maxid", kFirstCommandId);
    Db().SetInt(Db().GetKeyIdByName(uid, name.c_str(), true), u"id", id);
    Db().SetInt(uid, u"maxid", id + 1);
    return id;
}

int32_t CKWMenuModel::NodeOfId(int32_t id) const {
    // m_slots is indexed by the id itself; an id outside the range gives 0 and is never used as an
    // index.
    return id >= kFirstCommandId && id <= kLastCommandId ? m_slots[std::size_t(id)] : 0;
}

int32_t CKWMenuModel::NodeNamed(const CKWStr& name) const {
    const auto found = m_nodes.find(std::u16string(name.View()));
    return found == m_nodes.end() ? 0 : found->second;
}

CKWStr CKWMenuModel::NameOf(int32_t node) const { return Db().GetStr(node, u"name"); }

// A name enters the id table only inside the command range; a popup is known by name only.
void CKWMenuModel::Register(int32_t node, const CKWStr& name) {
    // A second registration of a name overwrites the map entry. NumberLevel and AddItem check
    // NodeNamed first so that this does not happen.
    m_nodes[std::u16string(name.View())] = node;
    const int32_t id = IdOf(name);
    if (!IsPopup(node) && !IsHidden(node) && id >= kFirstCommandId && id <= kLastCommandId)
        m_slots[std::size_t(id)] = node;
}

void CKWMenuModel::Unregister(int32_t node) {
    // Walks the node and all its descendants without recursion. A name's entries are dropped only
    // while they still point at the node being removed, so a same-named node registered elsewhere
    // keeps them.
    std::vector<int32_t> pending{node};
    while (!pending.empty()) {
        const int32_t next = pending.back();
        pending.pop_back();
        const CKWStr name = NameOf(next);
        if (const auto found = m_nodes.find(std::u16string(name.View())); found != m_nodes.end() && found->second == next) {
            m_nodes.erase(found);
            // The lookup does not create an entry; a name missing from the table gives id 0, which
            // NodeOfId maps to no node.
            const int32_t id = Db().GetInt(Db().GetKeyIdByName(Uid(), name.c_str()), u"id", 0);
            if (NodeOfId(id) == next)
                m_slots[std::size_t(id)] = 0;
        }
        for (const int32_t child : Db().GetKeyIdList(next))
            pending.push_back(child);
    }
}

// Ids are handed out again from kFirstCommandId in tree order: first the main menu, depth-first,
// then toolbar names, then the View > Toolbars items. Returns each name found again after its
// first node.
std::vector<CKWStr> CKWMenuModel::Number() {
    Clear();
    Db().DeleteAllSubKey(Uid());
    Db().SetInt(Uid(), u"maxid", kFirstCommandId);
    std::vector<CKWStr> duplicates;
    if (const int32_t main = MainMenu(); main != 0)
        NumberLevel(main, duplicates);
    for (const int32_t toolBar : Db().GetKeyIdList(ToolBars())) {
        const CKWStr name = Db().GetStr(toolBar, u"name");
        if (name.IsEmpty())
            continue;
        IdOf(name);
        // Every named toolbar starts out visible.
        m_toolBarVisible[std::u16string(name.View())] = true;
        for (const int32_t button : Db().GetKeyIdList(toolBar)) {
            if (!EqualsNoCase(Db().GetKeyName(button).c_str(), u"Button"))
                continue;
            // The text "DropDown" (any case) becomes 1 and anything else becomes 0; Buttons reads
            // 1 as a drop-down.
            Db().SetInt(button, u"Type", EqualsNoCase(Db().GetStr(button, u"Type").c_str(), u"DropDown") ? 1 : 0);
            const int32_t node = NodeNamed(Db().GetStr(button, u"name"));
            // A button naming no known item gets -1 for both its id and its image.
            Db().SetInt(button, u"menuid", node != 0 ? IdOf(NameOf(node)) : -1);
            Db().SetInt(button, u"imgid", node != 0 ? ImageOf(node) : -1);
        }
    }
    // Runs last because it needs the toolbar names and the registered "ViewToolbar" item.
    AddToolBarList();
    return duplicates;
}

// View > Toolbars: one item per toolbar, in toolbar order, switching it on and off.
void CKWMenuModel::AddToolBarList() {
    // Without an item named "ViewToolbar" nothing is added. Old children are unregistered before
    // they are deleted, so m_nodes never holds a deleted node.
    const int32_t list = NodeNamed(CKWStr(u"ViewToolbar"));
    if (list == 0)
        return;
    for (const int32_t child : Db().GetKeyIdList(list))
        if (IsMenu(child) || IsSeparator(child)) {
            Unregister(child);
            Db().DeleteKey(child);
        }
    for (const CKWStr& toolBar : ToolBarNames()) {
        CKWStr name(u"ViewToolbar_");
        name += toolBar.View();
        CKWStr command(u"KWToolBar /ONOFF,");
        command += toolBar.View();
        // Checked 2 is "on" in CheckMark, matching the visible state that Number gave each
        // toolbar.
        if (const int32_t node = AddItem(Place::LastChild, CKWStr(u"ViewToolbar"), {name, toolBar, command}); node != 0)
            Db().SetInt(node, u"checked", 2);
    }
}

namespace {

// The item's "SCut" declaration: window, window caption name and default shortcuts.
struct DeclaredShortcut {
    CKWStr window, windowCaption, defaults;
};

std::optional<DeclaredShortcut> DeclaredShortcutOf(int32_t node) {
    // The "SCut" child's "param" is "window,window caption name,defaults". Example:
    // "Main,MainWnd,Ctrl+S". Fewer than two fields, or an empty first or second field, gives no
    // declaration.
    const CKWStr declared = Db().GetStr(Db().GetKeyIdByName(node, u"SCut"), u"param");
    const CKWTokenList fields(declared.c_str(), 3, u',');
    if (fields.Count() < 2 || *fields.GetToken(0) == 0 || *fields.GetToken(1) == 0)
        return std::nullopt;
    return DeclaredShortcut{CKWStr(fields.GetToken(0)), CKWStr(fields.GetToken(1)), CKWStr(fields.GetToken(2))};
}

// A main-window record of the shortcut table for an item that declares a shortcut.
void RegisterShortcut(int32_t node, const CKWStr& name, const CKWStr& captionPath) {
    const std::optional<DeclaredShortcut> declared = DeclaredShortcutOf(node);
    if (!declared)
        return;
    // The caption path is the chain of plain captions, such as "File - Save", and the window
    // caption is translated.
    KWShortcutRecord record;
    record.window = declared->window;
    record.windowCaption = CKWStrDic::Instance().Translate(declared->windowCaption.View());
    record.name = name;
    record.caption = captionPath;
    record.defaults = declared->defaults;
    record.main = true;
    CKWShortcutTable::Instance().Register(std::move(record));
}

} // namespace

// Depth-first, so a popup's id comes before its children's ids. Keys that are not Menu, separators
// and unnamed items stay in the tree unnumbered. A later node of a known name is deleted only
// after the loop over this level, and its children are never numbered.
void CKWMenuModel::NumberLevel(int32_t level, std::vector<CKWStr>& duplicates, const CKWStr& parentCaption) {
    std::vector<int32_t> skipped;
    for (const int32_t node : Db().GetKeyIdList(level)) {
        if (!IsMenu(node) || IsSeparator(node))
            continue;
        const CKWStr name = NameOf(node);
        if (name.IsEmpty())
            continue;
        if (NodeNamed(name) != 0) { // the first node of a name keeps it
            duplicates.push_back(name);
            skipped.push_back(node);
            continue;
        }
        // The path is built from "cap" before it is overwritten with the display caption, so it
        // holds no access key or "...". Example: parent "File", item "Save" gives "File - Save".
        CKWStr captionPath = parentCaption;
        if (!captionPath.IsEmpty())
            captionPath += u" - ";
        captionPath += CaptionText(Db().GetStr(node, u"cap").View()).View();
        const CKWStr caption = DisplayCaption(node);
        Db().SetValue(node, u"cap", caption.c_str());
        Register(node, name);
        if (!IsPopup(node)) {
            if (!IsHidden(node))
                RegisterShortcut(node, name, captionPath);
            // A nonzero "defDisable" starts the item disabled; popups get no "enable" value.
            Db().SetInt(node, u"enable", Db().GetInt(node, u"defDisable", 0) != 0 ? 0 : 1);
        } else {
            NumberLevel(node, duplicates, captionPath);
        }
    }
    for (const int32_t node : skipped)
        Db().DeleteKey(node);
}

// Returns 0 when the anchor is unknown, or, for an item that is not a separator, when the name is
// empty or taken, the caption is empty, or the name's id lies beyond kLastCommandId. A separator
// is any name "sep" (any case); it needs no caption and is never registered. LastChild appends
// under the anchor, Before inserts ahead of it, and the other place puts the item right after it.
int32_t CKWMenuModel::AddItem(Place place, const CKWStr& anchor, const NewItem& item) {
    const int32_t anchorNode = NodeNamed(anchor);
    const bool separator = EqualsNoCase(item.name.c_str(), u"sep");
    if (anchorNode == 0 || (!separator && (item.name.IsEmpty() || item.caption.IsEmpty() || NodeNamed(item.name) != 0)))
        return 0;
    // The id is the name's own, so a window that adds and deletes its item keeps one id.
    if (!separator && IdOf(item.name) > kLastCommandId)
        return 0;
    const int32_t parent = place == Place::LastChild ? anchorNode : Db().GetParentKeyId(anchorNode);
    int32_t node = 0;
    const char16_t* keyName = separator ? u"Sep" : u"Menu";
    if (place == Place::LastChild) {
        node = Db().AddKey(parent, keyName);
        // A command item that becomes a popup leaves the id table; its children keep their places.
        if (const int32_t id = IdOf(NameOf(parent)); NodeOfId(id) == parent)
            m_slots[std::size_t(id)] = 0;
    } else if (place == Place::Before) {
        node = Db().InsertKey(anchorNode, keyName);
    } else {
        // The item goes in ahead of the next sibling, or is appended when the anchor is last.
        const int32_t index = Db().GetKeyIndex(anchorNode);
        const int32_t next = Db().GetKeyIdByIndex(parent, index + 1);
        node = next != 0 ? Db().InsertKey(next, keyName) : Db().AddKey(parent, keyName);
    }
    // Node 0 means the database added no key.
    if (node == 0 || separator) {
        Changed();
        return node;
    }
    Db().SetValue(node, u"name", item.name.c_str());
    // A literal caption (such as a file name or a tool title) skips the dictionary.
    Db().SetValue(node, u"cap", item.literalCaption ? item.caption.c_str() : CaptionText(item.caption.View()).c_str());
    StoreCommand(node, item.command);
    // A new item starts enabled whatever the current phase is.
    Db().SetInt(node, u"enable", 1);
    Register(node, item.name);
    Changed();
    return node;
}

bool CKWMenuModel::Delete(const CKWStr& name) {
    const int32_t node = NodeNamed(name);
    if (node == 0)
        return false;
    // Removes the whole subtree from the maps before the key goes.
    const int32_t parent = Db().GetParentKeyId(node);
    Unregister(node);
    Db().DeleteKey(node);
    // A popup whose last item went is a command item again, with its own id.
    if (const CKWStr parentName = NameOf(parent); !parentName.IsEmpty() && NodeNamed(parentName) == parent && !IsPopup(parent))
        Register(parent, parentName);
    // Its toolbar buttons go with it.
    for (const int32_t toolBar : Db().GetKeyIdList(ToolBars()))
        for (const int32_t button : Db().GetKeyIdList(toolBar))
            if (Equals(Db().GetStr(button, u"name").c_str(), name.c_str()))
                Db().DeleteKey(button);
    Changed();
    return true;
}


bool CKWMenuModel::AddToolButton(const CKWStr& nodeName, const CKWStr& toolBar, const CKWStr& image, const CKWStr& hint) {
    // The image is the given one, or else the first name in the item's "img" list. It must be
    // among the loaded images, otherwise nothing is added.
    const int32_t node = NodeNamed(nodeName);
    const int32_t bar = ToolBarKey(toolBar);
    if (node == 0 || bar == 0)
        return false;
    const CKWStr file = ImageFileName(image.IsEmpty() ? CKWStr(CKWTokenList(Db().GetStr(node, u"img").c_str(), 0, u',').GetToken(0)) : image);
    const int32_t index = FindButtonImage(file, false);
    if (index < 0)
        return false;
    // The button is appended at the end of the toolbar as a plain button (Type 0).
    const int32_t button = Db().AddKey(bar, u"Button");
    Db().SetValue(button, u"name", nodeName.c_str());
    Db().SetInt(button, u"Type", 0);
    Db().SetInt(button, u"menuid", IdOf(nodeName));
    Db().SetInt(button, u"imgid", index);
    Db().SetValue(button, u"hint", hint.c_str());
    Changed();
    return true;
}

bool CKWMenuModel::ChangeImage(const CKWStr& nodeName, const CKWStr& image) {
    // Sets the image of every button of that name on every toolbar, and returns true even when no
    // such button exists.
    const int32_t index = FindButtonImage(ImageFileName(image), false);
    if (NodeNamed(nodeName) == 0 || index < 0)
        return false;
    for (const int32_t bar : Db().GetKeyIdList(ToolBars()))
        for (const int32_t button : Db().GetKeyIdList(bar))
            if (Equals(Db().GetStr(button, u"name").c_str(), nodeName.c_str()))
                Db().SetInt(button, u"imgid", index);
    Changed();
    return true;
}

bool CKWMenuModel::Change(const CKWStr& name, const CKWStr& caption, const CKWStr& command) {
    const int32_t node = NodeNamed(name);
    if (node == 0)
        return false;
    // ChangeCap marks the caption for StateOf. Only states are notified, not a rebuild, and an
    // empty command keeps the old cmd and param.
    Db().SetValue(node, u"cap", CaptionText(caption.View()).c_str());
    Db().SetInt(node, u"ChangeCap", 1);
    if (!command.IsEmpty())
        StoreCommand(node, command);
    StatesChanged();
    return true;
}

void CKWMenuModel::StatesChanged() {
    if (m_view != nullptr)
        m_view->StatesChanged();
}

bool CKWMenuModel::PhaseAdmits(int32_t node) const {
    // "Phase" is read before "phase". Without either, the item is always admitted; with one, it
    // also needs an open project group and a current project. Example: Phase "Edit,Debug" and
    // CurPhase "Debug" pass; then wanted "Running" with state "Stopped" fails, while an empty
    // state or "Disconnected" passes.
    CKWStr phases = Db().GetStr(node, u"Phase");
    if (phases.IsEmpty())
        phases = Db().GetStr(node, u"phase");
    if (phases.IsEmpty())
        return true;
    if (Db().GetStr(Db().Root(KWRoot::ProjGrp), u"Name").IsEmpty() ||
        Db().GetStr(Db().Root(KWRoot::Proj), u"CurProj").IsEmpty())
        return false;
    const CKWStr current = Db().GetAppStr(u"CurPhase");
    const CKWTokenList names(phases.c_str(), 0, u',');
    if (names.FindToken(current.c_str()) < 0)
        return false;
    // An item for one state of a connected target ("TargetState": Stopped or Running) waits for it; the
    // state is \DB_APP "TargetState", which the target component keeps.
    const CKWStr wanted = Db().GetStr(node, u"TargetState");
    const CKWStr state = Db().GetAppStr(u"TargetState");
    return wanted.IsEmpty() || state.IsEmpty() || EqualsNoCase(state.c_str(), u"Disconnected") ||
           EqualsNoCase(state.c_str(), wanted.c_str());
}

// Disabling always takes effect. Enabling takes effect only when the phase admits the item,
// otherwise "enable" stays as it was. Any known item returns true.
bool CKWMenuModel::SetEnabled(const CKWStr& name, bool enable) {
    const int32_t node = NodeNamed(name);
    if (node == 0)
        return false;
    if (!enable)
        Db().SetInt(node, u"enable", 0);
    else if (PhaseAdmits(node))
        Db().SetInt(node, u"enable", 1);
    StatesChanged();
    return true;
}

void CKWMenuModel::RecomputePhases() {
    // Only items holding a slot and a phase list are recomputed; popups, items outside the range
    // and items without phases keep their "enable" value.
    for (int32_t id = kFirstCommandId; id <= kLastCommandId; ++id)
        if (const int32_t node = m_slots[std::size_t(id)];
            node != 0 && (!Db().GetStr(node, u"Phase").IsEmpty() || !Db().GetStr(node, u"phase").IsEmpty()))
            Db().SetInt(node, u"enable", PhaseAdmits(node) ? 1 : 0);
    StatesChanged();
}

std::optional<bool> CKWMenuModel::CheckMark(const CKWStr& name, const CKWStr& word) {
    const int32_t node = NodeNamed(name);
    if (node == 0)
        return std::nullopt;
    // Checked 2 is on. INVERT turns 2 into 1 and anything else into 2, ON gives 2, and any other
    // word turns 2 into 1 and leaves other values as they are. Example: 0 with "OFF" stays 0 and
    // still notifies. An empty word only asks.
    int32_t state = Db().GetInt(node, u"checked", 0);
    if (!word.IsEmpty()) {
        if (EqualsNoCase(word.c_str(), u"INVERT"))
            state = state == 2 ? 1 : 2;
        else if (EqualsNoCase(word.c_str(), u"ON"))
            state = 2;
        else if (state == 2)
            state = 1;
        Db().SetInt(node, u"checked", state);
        StatesChanged();
    }
    return state == 2;
}

std::optional<CKWStr> CKWMenuModel::SubMenuList(const CKWStr& parent) const {
    // Names of the direct Menu children in tree order, hidden ones included, joined by commas. The
    // result is empty for an item with no such child and nullopt for an unknown name.
    const int32_t node = NodeNamed(parent);
    if (node == 0)
        return std::nullopt;
    CKWStr list;
    for (const int32_t child : Db().GetKeyIdList(node)) {
        if (!IsMenu(child))
            continue;
        if (!list.IsEmpty())
            list += u",";
        list += NameOf(child).View();
    }
    return list;
}

void CKWMenuModel::Update() {
    // What is open decides both the File items and the items of phases.
    RecomputePhases();
    // An answer of -1 (nobody serves it) counts as none.
    const auto answered = [](const char16_t* form) {
        CKWStr files;
        // SendAsHost goes to the KWEditor component; a negative reply or an empty text both count
        // as no files.
        return SendAsHost(u"KWEditor", form, &files) >= 0 && !files.IsEmpty();
    };
    const bool group = !Db().GetStr(Db().Root(KWRoot::ProjGrp), u"Name").IsEmpty();
    const bool project = !Db().GetStr(Db().Root(KWRoot::Proj), u"CurProj").IsEmpty();
    const bool modified = answered(u"/GetModifiedFile");
    // A modified file is an open file, so the second query runs only when the first finds nothing.
    const bool open = modified || answered(u"/GetOpenFile");
    const struct {
        const char16_t* name;
        bool enabled;
    } items[] = {{u"FileSave", modified},          {u"FileSaveAll", modified},       {u"FileSaveAs", open},
                 {u"FileCharCodeReopen", open},     {u"FileSaveProj", project},       {u"FileSaveProjAs", project},
                 {u"FileProjectGroupSave", group}, {u"FileProjectGroupSaveAs", group}};
    // Items missing from this menu are skipped.
    for (const auto& item : items)
        if (const int32_t node = NodeNamed(CKWStr(item.name)); node != 0)
            Db().SetInt(node, u"enable", item.enabled ? 1 : 0);
    StatesChanged();
}

namespace {

// The download button's drop-down: the ways to load, each naming the node "DbgLoad".
struct LoadWay {
    int32_t id;
    const char16_t* caption;
    const char16_t* option; // added to the node's command
};
// The drop-down ids; PickedLine checks them before the id table. The captions are keys for the
// dictionary.
constexpr LoadWay kLoadWays[] = {{3001, u"MainMenu_LoadEx", u"/Ex"},
                                 {3002, u"SPECIFIEDFILEFORLOAD", u"/File"},
                                 {3003, u"LOAD_WITH_CODEINFO_ONLY", u"/CodeOnly"}};

} // namespace

std::vector<KWDropDownEntry> CKWMenuModel::DropDownEntries(int32_t node) const {
    std::vector<KWDropDownEntry> entries;
    // The node != 0 test keeps a 0 argument from matching when there is no "DbgLoad" item.
    if (node != 0 && node == NodeNamed(CKWStr(u"DbgLoad")))
        for (const LoadWay& way : kLoadWays)
            entries.push_back({way.id, CKWStrDic::Instance().Translate(way.caption)});
    return entries;
}

void CKWMenuModel::Pick(int32_t id) const {
    const auto line = PickedLine(id);
    if (!line)
        return;
    CKWStr result;
    // Nothing is shown when the send returns zero or more or the reply is empty. Otherwise the
    // reply's first line goes to the status bar in the "Error" kind's colours for that kind's
    // time, or 10 when its time is not positive. Example: "Load failed\r\nmore" shows "Load
    // failed".
    if (SendLineAsHost(line->c_str(), &result) >= 0 || result.IsEmpty())
        return;
    std::u16string_view why = result.View();
    why = why.substr(0, why.find_first_of(u"\r\n"));
    CKWStatusBar& bar = CKWStatusBar::Instance();
    const KWMessageKind error = bar.Kind(u"Error").value_or(KWMessageKind{});
    bar.ShowTemporary({}, CKWStr(why), {error.text, error.background}, error.time > 0 ? error.time : 10);
}

std::optional<CKWStr> CKWMenuModel::PickedLine(int32_t id) const {
    for (const LoadWay& way : kLoadWays)
        if (id == way.id) {
            const int32_t load = NodeNamed(CKWStr(u"DbgLoad"));
            if (load == 0)
                return std::nullopt;
            CKWStr line = Db().GetStr(load, u"cmd");
            line += u" ";
            line += Db().GetStr(load, u"param").View();
            line += u",";
            line += way.option;
            return line;
        }
    const int32_t node = NodeOfId(id);
    if (node == 0)
        return std::nullopt;
    const CKWStr command = Db().GetStr(node, u"cmd");
    // The project wizard item always sends this fixed line instead of its own command.
    if (EqualsNoCase(command.c_str(), u"KWShowProjectWizard"))
        return CKWStr(u"KWPrjWizardDlg_Show /Start");
    CKWStr parameter = Db().GetStr(node, u"param");
    // "$caption" is replaced by the stored caption, which after Number includes the access key and
    // "...".
    if (EqualsNoCase(parameter.c_str(), u"$caption"))
        parameter = Db().GetStr(node, u"cap");
    CKWStr line = command;
    if (!parameter.IsEmpty()) {
        line += u" ";
        line += parameter.View();
    }
    return line;
}

std::vector<CKWStr> CKWMenuModel::ToolBarNames() const {
    // Read from the tree, so the list also holds toolbars added since Number.
    std::vector<CKWStr> names;
    for (const int32_t toolBar : Db().GetKeyIdList(ToolBars()))
        if (const CKWStr name = Db().GetStr(toolBar, u"name"); !name.IsEmpty())
            names.push_back(name);
    return names;
}

// Known only for toolbars that Number has seen.
bool CKWMenuModel::HasToolBar(const CKWStr& name) const { return m_toolBarVisible.contains(std::u16string(name.View())); }

bool CKWMenuModel::ToolBarVisible(const CKWStr& name) const {
    const auto found = m_toolBarVisible.find(std::u16string(name.View()));
    return found != m_toolBarVisible.end() && found->second;
}

// Unknown toolbars are ignored. The View > Toolbars check follows through CheckMark, which also
// notifies the view of the new states.
void CKWMenuModel::SetToolBarVisible(const CKWStr& name, bool visible) {
    if (!HasToolBar(name))
        return;
    m_toolBarVisible[std::u16string(name.View())] = visible;
    if (m_view != nullptr)
        m_view->ShowToolBar(name, visible);
    // Its entry in View > Toolbars follows, whoever showed or hid it.
    CKWStr entry(u"ViewToolbar_");
    entry += name.View();
    CheckMark(entry, CKWStr(visible ? u"ON" : u"OFF"));
}

void CKWMenuModel::Changed() {
    // With no view, nothing is rebuilt or remembered. While refreshing is off, a rebuild is only
    // remembered; example: three AddItem calls with refreshing off give one Rebuild when
    // SetRefreshing(true) comes.
    if (m_view == nullptr)
        return;
    if (!m_refresh) {
        m_pendingRebuild = true;
        return;
    }
    m_pendingRebuild = false;
    m_view->Rebuild();
}

void CKWMenuModel::SetRefreshing(bool on) {
    m_refresh = on;
    if (on && m_pendingRebuild)
        Changed();
}

std::vector<KWMenuEntry> CKWMenuModel::Entries(int32_t level) const {
    std::vector<KWMenuEntry> entries;
    // Level 0 stands for the main menu.
    const int32_t parent = level != 0 ? level : MainMenu();
    if (parent == 0)
        return entries;
    for (const int32_t node : Db().GetKeyIdList(parent)) {
        // An unnamed Menu key is shown as a separator. Hidden items and keys of any other name are
        // left out.
        const bool separator = IsSeparator(node) || (IsMenu(node) && NameOf(node).IsEmpty());
        if ((!separator && !IsMenu(node)) || (!separator && IsHidden(node)))
            continue;
        KWMenuEntry entry;
        entry.node = node;
        entry.separator = separator;
        if (!separator) {
            entry.popup = IsPopup(node);
            entry.caption = Db().GetStr(node, u"cap");
            // The id is read without creating an entry, and a command item appears only while its
            // slot points back to it.
            const int32_t id = Db().GetInt(Db().GetKeyIdByName(Uid(), NameOf(node).c_str()), u"id", 0);
            entry.id = !entry.popup && NodeOfId(id) == node ? id : 0;
            if (!entry.popup && entry.id == 0)
                continue; // outside the command range: no item
        }
        entries.push_back(entry);
    }
    return entries;
}

KWMenuItemState CKWMenuModel::StateOf(int32_t node) const {
    // Missing values mean enabled, unchecked and an unchanged caption.
    return {Db().GetInt(node, u"enable", 1) != 0, Db().GetInt(node, u"checked", 0),
            Db().GetInt(node, u"ChangeCap", 0) != 0, Db().GetStr(node, u"cap")};
}

std::vector<int> CKWMenuModel::ShortcutsOf(int32_t node) const {
    const std::optional<DeclaredShortcut> declared = DeclaredShortcutOf(node);
    // The current shortcut text comes from the table record of the declared window and the item
    // name. It is split at ';', each part is trimmed and parsed, and parts that do not parse are
    // dropped. Example: "Ctrl+S; F2" gives two keys.
    const KWShortcutRecord* record = declared ? CKWShortcutTable::Instance().Find(declared->window.View(), NameOf(node).View()) : nullptr;
    std::vector<int> keys;
    if (record == nullptr)
        return keys;
    for (std::u16string_view rest = record->current.View();;) {
        const std::size_t semicolon = rest.find(u';');
        if (const std::optional<int> key = ParseShortcutText(CKWStr(TrimBlanks(rest.substr(0, semicolon)))))
            keys.push_back(*key);
        if (semicolon == std::u16string_view::npos)
            return keys;
        rest.remove_prefix(semicolon + 1);
    }
}

std::vector<KWToolButtonEntry> CKWMenuModel::Buttons(const CKWStr& toolBar) const {
    std::vector<KWToolButtonEntry> buttons;
    // Every toolbar with that exact name adds its buttons, in tree order.
    for (const int32_t bar : Db().GetKeyIdList(ToolBars())) {
        if (!Equals(Db().GetStr(bar, u"name").c_str(), toolBar.c_str()))
            continue;
        for (const int32_t button : Db().GetKeyIdList(bar)) {
            KWToolButtonEntry entry;
            entry.separator = IsSeparator(button);
            if (!entry.separator) {
                // A button whose item is gone gets node 0, id 0 and image -1. An image index past
                // m_images becomes -1.
                entry.node = NodeNamed(Db().GetStr(button, u"name"));
                entry.dropDown = Db().GetInt(button, u"Type", 0) == 1;
                entry.id = entry.node != 0 ? Db().GetInt(button, u"menuid", 0) : 0;
                entry.image = entry.node != 0 ? Db().GetInt(button, u"imgid", -1) : -1;
                if (entry.image >= int32_t(m_images.size()))
                    entry.image = -1;
                // The id is cleared unless the slot still points at the button's item, for example
                // after the item became a popup.
                if (NodeOfId(entry.id) != entry.node)
                    entry.id = 0;
            }
            buttons.push_back(entry);
        }
    }
    return buttons;
}

// Doubles each '&' so the text shows literally rather than marking an access key. Example: "A&B"
// becomes "A&&B".
CKWStr KWMenuCaptionOf(std::u16string_view name) {
    CKWStr caption;
    for (const char16_t c : name) {
        if (c == u'&')
            caption += u"&";
        caption += c;
    }
    return caption;
}
