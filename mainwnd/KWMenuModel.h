// The menu model: the menu tree and the toolbar definitions loaded from the menu file into \DB_Menu,
// the numbering of their names in \DB_RscID\Uid, the table from command ids to menu nodes, and the
// edits, states and picking that KWMainMenu and KWToolBar ask for. It works on the database alone; a
// view (the window's menu bar and toolbars) shows it when there is one.
#pragma once

#include "core/KWStr.h"

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A name (a file's, a tool's title) as a menu caption: "&" marks the next letter's access key there, so
// the name's own "&" is doubled.
CKWStr KWMenuCaptionOf(std::u16string_view name);

// What shows the model: the window's menu bar and toolbars. The model tells it when its tree or a
// toolbar's visibility changed; states are read when a menu opens.
class IKWMenuView {
public:
    virtual ~IKWMenuView() = default;
    virtual void Rebuild() = 0;
    // Enabled, checked or captioned items changed: toolbar buttons follow at once.
    virtual void StatesChanged() = 0;
    virtual void ShowToolBar(const CKWStr& name, bool visible) = 0;
};

struct KWMenuEntry {
    int32_t node = 0;
    bool separator = false;
    bool popup = false;
    CKWStr caption;
    int32_t id = 0; // the command id; 0 for popups, separators and items outside the range
};

// An entry of a toolbar button's own drop-down menu.
struct KWDropDownEntry {
    int32_t id;
    CKWStr caption;
};

struct KWMenuItemState {
    bool enabled = true;
    int32_t checked = 0; // 0 no mark handling, 1 unchecked, 2 checked
    bool changedCaption = false;
    CKWStr caption;
};

struct KWToolButtonEntry {
    int32_t id = 0; // the command id of its node; 0 for separators and buttons naming no item
    bool separator = false;
    bool dropDown = false;
    int32_t node = 0;
    int32_t image = -1; // index into the image table; -1: none
};

// A toolbar button image: the enabled and the disabled bitmap (16 x 16, the key colour 0xFF00FF
// transparent).
struct KWButtonImage {
    CKWStr enabled;  // full paths
    CKWStr disabled; // empty: greyed by the view
};

class CKWMenuModel {
public:
    // A button image is a 16 x 16, 24-bit bitmap: exactly this many bytes.
    static constexpr qint64 kButtonImageBytes = 822;
    // Command items live in this id range: at most 1,023 of them.
    static constexpr int32_t kFirstCommandId = 3072;
    static constexpr int32_t kLastCommandId = 4094;

    enum class Place { LastChild, Before, After };
    struct NewItem {
        CKWStr name;
        CKWStr caption; // a dictionary name
        CKWStr command; // "<cmd> <param>"
        bool literalCaption = false; // the caption is shown as it stands (a file name)
    };

    static CKWMenuModel& Instance();

    // Loads the menu file into an emptied \DB_Menu. A file that does not load leaves the menu empty and
    // answers the message naming file, line and column; empty when loaded (or when there is no file).
    CKWStr LoadMenuFile(const CKWStr& path);
    // Numbers every node and toolbar name (depth first, then toolbars), makes the display captions and
    // the id table, and gives the toolbar buttons their menu ids. Answers the duplicate names it skipped.
    std::vector<CKWStr> Number();
    void Clear();

    // The id of a name, assigned when new; the node of a command id (0 when none).
    int32_t IdOf(const CKWStr& name);
    int32_t NodeOfId(int32_t id) const;
    // The node named name (0 when none).
    int32_t NodeNamed(const CKWStr& name) const;
    CKWStr NameOf(int32_t node) const;

    // An item added beside or below anchor; 0 when the anchor is unknown, the name is taken or no id is
    // left. A parent that was a command item becomes a popup.
    int32_t AddItem(Place place, const CKWStr& anchor, const NewItem& item);
    bool Delete(const CKWStr& name);
    // A push button for the node appended to the toolbar, showing image (the node's own "img" when
    // empty); false when the toolbar, the node or the image is unknown.
    bool AddToolButton(const CKWStr& node, const CKWStr& toolBar, const CKWStr& image, const CKWStr& hint);
    // The node's buttons show another image of the table.
    bool ChangeImage(const CKWStr& node, const CKWStr& image);
    bool Change(const CKWStr& name, const CKWStr& caption, const CKWStr& command);
    bool SetEnabled(const CKWStr& name, bool enable);
    // The check state after applying word ("ON", "OFF", "INVERT", or none to only ask): true for ON.
    std::optional<bool> CheckMark(const CKWStr& name, const CKWStr& word);
    // The names of a popup's items, comma-separated; nothing for an unknown node.
    std::optional<CKWStr> SubMenuList(const CKWStr& parent) const;
    // Whether /enable may enable the node now: its phase list admits the current phase, a group is
    // open and a project is current, and a connected target is in the node's "TargetState", if it has one.
    bool PhaseAdmits(int32_t node) const;
    // The phase pass: every numbered item with a phase list gets "enable" recomputed.
    void RecomputePhases();
    // The project-dependent File items enabled or disabled by what is open, and the phase pass.
    void Update();

    // The command line an item sends when picked ("$caption" stands for its caption); nothing for an id
    // without a node.
    std::optional<CKWStr> PickedLine(int32_t id) const;
    // The item picked (from its menu, its button or its shortcut): its line sent as the host. A refusal
    // that says why is shown in the status bar's first pane as an error, for a pick has no other place to
    // answer; a refusal without a text (a question the user cancelled) shows nothing.
    void Pick(int32_t id) const;

    // The image table: every "<name>.bmp" of exactly 822 bytes in folder, in name order, its
    // "<name>_d.bmp" twin as the disabled image. Images added later extend it; answers the index.
    void LoadButtonImages(const CKWStr& folder);
    int32_t AddButtonImage(const CKWStr& enabled, const CKWStr& disabled);
    const std::vector<KWButtonImage>& ButtonImages() const { return m_images; }
    // The index of the image whose enabled (or disabled) file has this name, ignoring case; -1.
    int32_t FindButtonImage(const CKWStr& file, bool disabled) const;

    std::vector<CKWStr> ToolBarNames() const;
    bool HasToolBar(const CKWStr& name) const;
    bool ToolBarVisible(const CKWStr& name) const;
    // Shown or hidden, its entry "ViewToolbar_<name>" in View > Toolbars ticked or unticked.
    void SetToolBarVisible(const CKWStr& name, bool visible);

    bool Refreshing() const { return m_refresh; }
    // Turning refreshing on shows what changed while it was off.
    void SetRefreshing(bool on);

    // For the view: the entries of a level (0: the menu bar), an item's state, a toolbar's buttons.
    std::vector<KWMenuEntry> Entries(int32_t level) const;
    KWMenuItemState StateOf(int32_t node) const;
    // The current shortcuts of an item that declares them ("SCut": window, caption, defaults), from the
    // shortcut table, as Qt key codes (the menu shows the first); none otherwise.
    std::vector<int> ShortcutsOf(int32_t node) const;
    std::vector<KWToolButtonEntry> Buttons(const CKWStr& toolBar) const;
    // The entries of a drop-down button's menu: the download button's three ways to load (ids 3001 to
    // 3003); none for other nodes.
    std::vector<KWDropDownEntry> DropDownEntries(int32_t node) const;
    void SetView(IKWMenuView* view) { m_view = view; }

private:
    // parentCaption: the caption path of the level ("File", "Edit - Find"), for the shortcut table.
    void NumberLevel(int32_t level, std::vector<CKWStr>& duplicates, const CKWStr& parentCaption = {});
    void Register(int32_t node, const CKWStr& name);
    void Unregister(int32_t node);
    void AddToolBarList();
    int32_t ImageOf(int32_t node) const;
    // Tells the view the tree changed (at once while refreshing, else when refreshing is on again).
    void Changed();
    void StatesChanged();

    std::array<int32_t, kLastCommandId + 1> m_slots{}; // id -> node key
    std::unordered_map<std::u16string, int32_t> m_nodes; // name -> node key
    std::unordered_map<std::u16string, bool> m_toolBarVisible;
    std::vector<KWButtonImage> m_images;
    bool m_refresh = true;
    bool m_pendingRebuild = false;
    IKWMenuView* m_view = nullptr;
};
