/*
 * Builds and maintains the node tree of one tree window from its definition: each node type's
 * fields are compiled once into scripts (or kept as bare words), and BuildChildren walks the types
 * whose parent type matches, turns each type's readdb result into candidate database keys or
 * groups, and keeps the candidates whose fields (caption, image, mark, dispcond, expand) say they
 * are shown. Built nodes are indexed by serial and by key so scripts can find them. The
 * definition's scripts run inside a Busy guard that counts scriptDepth, and refresh requests made
 * meanwhile are queued and posted through the event loop. RunPendingRefresh then rebuilds the
 * whole tree or only one project's nodes, restoring open nodes and the selection by identity. When
 * a view model exists it is told of every change, and view events (menus, keys, edits, drags,
 * checks) run the definition's scripts with the node's variables set.
 */
#include "TreeViewControl.h"

#include "CommonTreeService.h"
#include "KWGuiDefinitions.h"
#include "KWTreeWindowModel.h"

#include "core/KWText.h"
#include "project/KWProjectManager.h"
#include "services/KWDBAccess.h"
#include "services/KWEventLoop.h"
#include "services/KWHostSock.h"
#include "services/KWPrompt.h"
#include "services/KWScriptEngine.h"
#include "services/KWStrDic.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace {

// The fields that name things (types, menus) are text, never scripts.
bool IsNameField(KWTreeField field) {
    // The constructor skips these fields when it compiles, so their text is never run as a script.
    switch (field) {
    case KWTreeField::NodeId:
    case KWTreeField::Pop:
    case KWTreeField::ParentType:
    case KWTreeField::ParentId:
    case KWTreeField::Id:
    case KWTreeField::Type: return true;
    default: return false;
    }
}

// A field with no blank, no "$", no quote and no bracket is its own text ("true", "\DB_X\Y", "3").
bool IsBareWord(std::u16string_view text) {
    // Any blank, "$", quote or bracket makes the text a script: "true" is bare, "$a" or "x y" is
    // not.
    for (const char16_t c : text)
        if (IsBlank(c) || c == u'$' || c == u'"' || c == u'\'' || c == u'(' || c == u')' || c == u'{' || c == u'}' ||
            c == u'[' || c == u']')
            return false;
    // Empty text is never bare.
    return !text.empty();
}



// The key a readdb result names: "<path>" or "<key id>[\<relative path>]".
int32_t KeyOfReadDb(std::u16string_view text) {
    const CKWDBAccess& db = KWDatabase();
    text = TrimBlanks(text);
    if (text.empty())
        return 0;
    // A leading digit means the key id form. For "12\A\B" the id 12 must name an existing key,
    // then "A" is looked up under 12 and "B" under that result; empty parts from doubled or
    // trailing backslashes are skipped, and a failed lookup (0) ends the walk and is returned.
    if (text[0] >= u'0' && text[0] <= u'9') {
        std::size_t end = text.find(u'\\');
        const CKWStr number(text.substr(0, end));
        int32_t key = ParseWholeNumber(number.c_str(), 10, 0);
        if (key <= 0 || db.GetFullKeyName(key).IsEmpty())
            return 0; // a stale id names nothing
        while (key != 0 && end != std::u16string_view::npos) {
            const std::size_t next = text.find(u'\\', end + 1);
            // When no further backslash follows, npos as the length takes the rest of the text.
            const std::u16string_view part = text.substr(end + 1, next == std::u16string_view::npos ? next : next - end - 1);
            if (!part.empty())
                key = db.GetKeyIdByName(key, CKWStr(part).c_str());
            end = next;
        }
        return key;
    }
    // Otherwise the whole trimmed text is a full key path.
    return db.GetKeyId(CKWStr(text).c_str());
}

// One candidate child: a key, or a group of a "|Value=*" result.
struct Candidate {
    int32_t key = 0;
    CKWStr group;
};

} // namespace

// The values of the sub-keys of one key under one value name, read in one pass.
struct KWTreeFilterCache {
    // order lists each distinct value once in the order the children were read, so "=*" groups
    // come out in database order; byValue holds every child with that value, also in database
    // order.
    std::vector<std::u16string> order; // distinct values, first seen first
    std::unordered_map<std::u16string, std::vector<int32_t>> byValue;
};

// All per-window state that the header does not show: caches, node indexes, menus and the counters
// that guard building.
struct CTreeViewControl::Impl {
    // Caches only scripts run through RunNodeScript; node type fields are compiled in the
    // constructor instead.
    std::map<std::u16string, int32_t> compiled; // script text -> compiled script (-1: did not compile)
    // Keeps the logged failure line so a script that failed to compile reports the same message on
    // each later run without being compiled or logged again.
    std::map<std::u16string, CKWStr> compileFailures;
    // Keyed by database key and lower-case value name; RebuildAll clears it, RebuildProject drops
    // the entries at or below the project.
    std::map<std::pair<int32_t, std::u16string>, KWTreeFilterCache> filters;
    // Holds built nodes only; a candidate still being evaluated has serial 0 and is not in it.
    std::unordered_map<uint32_t, KWTreeNode*> bySerial;
    // The nodes of each key: those in the tree, and the one being evaluated (its fields may ask for it).
    std::unordered_multimap<int32_t, KWTreeNode*> byKey;
    std::map<std::u16string, std::unique_ptr<CKWListWindowMenu>> menus; // by Pop_ (lower case)
    std::vector<std::pair<CKWStr, CKWStr>> keyRows;                       // messageTable "Key" rows: names, script
    std::unique_ptr<CKWTreeWindowModel> model;
    // Empty except during RebuildAll and RebuildProject; EvaluateFields consults it only while it
    // is not empty.
    std::map<std::u16string, bool> keptExpansion; // while rebuilding: node identity -> expanded
    std::set<int32_t> hiddenKeys;
    // A posted refresh task holds a weak_ptr to this; once Impl is destroyed the weak_ptr expires
    // and the task does nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // Pre-incremented before use, so the first serial is 1 and serial 0 always means "not placed
    // in the tree".
    uint32_t nextSerial = 0;
    // These two flags let each limit be logged once; RebuildAll resets them.
    bool depthLogged = false;
    bool countLogged = false;
    // Nesting depth of BuildChildren; while it is above zero, refreshes and model notices for
    // Expand and Collapse wait.
    int32_t building = 0;
    int32_t builtAtOnce = 0; // nodes built since the outermost BuildChildren began

    void Know(KWTreeNode& node) {
        // Keyless nodes are not indexed; the duplicate check lets an already known node be
        // evaluated again without a second entry.
        if (node.key == 0)
            return;
        const auto [first, last] = byKey.equal_range(node.key);
        if (std::none_of(first, last, [&](const auto& entry) { return entry.second == &node; }))
            byKey.emplace(node.key, &node);
    }
    // Removes only this node's entry, leaving other nodes with the same key; a keyless node has no
    // entry and an unknown serial erases nothing.
    void Forget(KWTreeNode& node) {
        bySerial.erase(node.serial);
        const auto [first, last] = byKey.equal_range(node.key);
        for (auto it = first; it != last; ++it)
            if (it->second == &node) {
                byKey.erase(it);
                break;
            }
    }

    // The first request for a key and value name reads every child's value once. Children 5, 6, 7
    // with values "a", "b", "a" give order [a, b], byValue a -> [5, 7], b -> [6]. The name is
    // lowered only for the map key, not for reading.
    KWTreeFilterCache& Filter(int32_t key, std::u16string_view valueName) {
        auto [it, fresh] = filters.try_emplace({key, ToLowerAscii(valueName)});
        if (fresh) {
            const CKWDBAccess& db = KWDatabase();
            const CKWStr name(valueName);
            for (const int32_t child : db.GetKeyIdList(key)) {
                std::u16string value = db.GetStr(child, name.c_str()).Text();
                auto& keys = it->second.byValue[value];
                if (keys.empty())
                    it->second.order.push_back(value);
                keys.push_back(child);
            }
        }
        return it->second;
    }
};

// While the window's own scripts or menus run, refreshes wait.
class CTreeViewControl::Busy {
public:
    // This form only counts; its end never posts a refresh.
    explicit Busy(CTreeViewSpecData& state) : m_control(nullptr), m_state(state) { ++m_state.scriptDepth; }
    explicit Busy(CTreeViewControl& control) : m_control(&control), m_state(control.m_state) { ++m_state.scriptDepth; }
    // Only the outermost guard's end posts the refreshes that were asked for while it was held.
    ~Busy() {
        if (--m_state.scriptDepth == 0 && m_control != nullptr)
            m_control->PostPendingRefresh();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    CTreeViewControl* m_control;
    CTreeViewSpecData& m_state;
};

namespace {

// Sends the line to the host's command log.
void Log(const CKWStr& line) { SendAsHost(u"KWAddCmdLog", line.c_str()); }

// Who a node is across a rebuild: its type and key, or for a keyless node its type, the key above it
// and its caption.
std::u16string Identity(const KWTreeNode& node) {
    // A keyed node is "type:key", e.g. a node of type "Folder" with key 42 gives "folder:42".
    std::u16string id = ToLowerAscii(node.TypeId().View());
    id += u':';
    if (node.key != 0) {
        id += CKWStr(node.key).Text();
        return id;
    }
    const KWTreeNode* above = node.parent;
    // Climbs past keyless ancestors to the nearest keyed one, stopping at the root when none has a
    // key.
    while (above != nullptr && above->key == 0 && above->parent != nullptr)
        above = above->parent;
    id += u"~";
    if (above != nullptr)
        id += CKWStr(above->key).Text() + u"~" + ToLowerAscii(above->TypeId().View());
    id += u"~";
    // A keyless node is named by its group or, if it has none, its caption, so renaming that
    // caption changes its identity.
    id += node.group.IsEmpty() ? node.caption.Text() : node.group.Text();
    return id;
}

// Counts ancestors: the root is 0, top-level nodes 1.
int32_t Depth(const KWTreeNode& node) {
    int32_t depth = 0;
    for (const KWTreeNode* n = node.parent; n != nullptr; n = n->parent)
        ++depth;
    return depth;
}

} // namespace

CTreeViewControl::CTreeViewControl(const CKWStr& windowName)
    : m_impl(std::make_unique<Impl>()), m_name(windowName),
      m_definition(std::make_unique<CKWTreeDefinition>(windowName.View())), m_scope(windowName),
      m_root(std::make_unique<KWTreeNode>()) {
    const CKWTreeDefinition& definition = *m_definition;
    // Missing() not empty means the definition could not be used fully: with no window at all a
    // different line is logged than when only some part is absent.
    if (!definition.Missing().IsEmpty()) {
        CKWStr line;
        if (definition.Window() == 0) {
            line = u"The tree window ";
            line += m_name.View();
            line += u" has no definition.";
        } else {
            line = m_name;
            line += u": the definition has no ";
            line += definition.Missing().View();
            line += u"; the tree stays empty.";
        }
        Log(line);
    }
    // Registers the common service's functions in this window's scope before any field is compiled
    // or run.
    CCommonTreeService::For(m_name.View()).AddFunctions(*this);
    // Every field that is a script is compiled now, once; one that does not compile is left out.
    for (KWTreeNodeType& type : m_definition->Types())
        for (std::size_t f = 0; f < kTreeFieldCount; ++f) {
            // Fields are compiled once here in place; RunField then only runs them, while name
            // fields, empty fields and bare words are never compiled.
            KWTreeFieldScript& field = type.fields[f];
            if (field.text.IsEmpty() || IsNameField(KWTreeField(f)))
                continue;
            // A bare word is used as its own text by RunField, without the engine.
            if (IsBareWord(field.text.View())) {
                field.bare = true;
                continue;
            }
            // Without an engine handle the field is switched off, so RunField gives empty text for
            // it.
            if (m_scope.Handle() < 0) {
                field.off = true; // no engine: scripts do nothing
                continue;
            }
            field.script = m_scope.Compile(field.text.c_str());
            // A failed compile switches the field off and logs the row number, type id, field name
            // and engine error.
            if (field.script < 0) {
                field.off = true;
                CKWStr line = m_name;
                line += u" TreeNodeTable row ";
                line.AppendInt(type.row);
                line += u" (";
                line += type.id.View();
                line += u") ";
                line += TreeFieldName(KWTreeField(f));
                line += u": ";
                line += CKWScriptEngine::Instance().GetErrStr().View();
                Log(line);
            }
        }
    // One menu per Pop_ the node types name.
    for (const KWTreeNodeType& type : m_definition->Types()) {
        if (type.popupMenu.IsEmpty())
            continue;
        // Menus are keyed in lower case, so types naming "Edit" and "edit" share one menu object.
        auto [it, fresh] = m_impl->menus.try_emplace(ToLowerAscii(type.popupMenu.View()));
        if (fresh)
            it->second = std::make_unique<CKWListWindowMenu>(m_definition->MenuTable(), type.popupMenu, 0, 0);
    }
    m_toolButtons = ReadToolButtons(m_definition->ToolBarTable(), Property(u"ToolBarID"));
    // Only rows of Type "Key" are kept; RunKeyRow matches keyboard and double-click events against
    // their names.
    for (const int32_t row : kwguidef::Rows(m_definition->MessageTable()))
        if (EqualsNoCase(kwguidef::Value(row, u"Type").c_str(), u"Key"))
            m_impl->keyRows.emplace_back(kwguidef::Value(row, u"MessageName"), kwguidef::Value(row, u"Script"));
    if (m_definition->FontColorTable() != 0)
        kwguidef::RegisterFonts(m_name, Caption(), m_definition->FontColorTable());
}

// Marks the control dead for any posted refresh, then releases the model before the nodes it shows
// and the functions last.
CTreeViewControl::~CTreeViewControl() {
    *m_impl->alive = false;
    m_impl->model.reset();
    m_root.reset();
    m_functions.clear();
}

CKWStr CTreeViewControl::Property(std::u16string_view name) const { return m_definition->Value(name); }

CKWStr CTreeViewControl::Caption() const {
    const CKWStr id = Property(u"captionid");
    // Without a captionid the window name is the caption; otherwise the id is translated.
    return id.IsEmpty() ? m_name : CKWStr(CKWStrDic::Instance().Translate(id.View()));
}

CKWStr CTreeViewControl::CustomValue(const char16_t* name) const {
    // Both customize accessors do nothing (or give empty text) when the definition has no
    // customizedb path.
    const CKWStr path = Property(u"customizedb");
    if (path.IsEmpty())
        return {};
    const CKWDBAccess& db = KWDatabase();
    return db.GetStr(db.GetKeyId(path.c_str()), name);
}

void CTreeViewControl::SetCustomValue(const char16_t* name, const CKWStr& value) const {
    const CKWStr path = Property(u"customizedb");
    if (path.IsEmpty())
        return;
    const CKWDBAccess& db = KWDatabase();
    db.SetValue(db.GetKeyId(path.c_str(), true), name, value.c_str());
}

// --- Scripts ---

void CTreeViewControl::AddFunction(std::unique_ptr<CMSFunc> function) {
    // A null function is ignored. The scope gets "$" plus its name with the function as callback
    // data, so m_functions must own it for as long as the scope may call it.
    if (!function)
        return;
    CKWStr name(u"$");
    name += function->Name().View();
    m_scope.SetCallBack(name.c_str(), &CMSFunc::Trampoline, function.get());
    m_functions.push_back(std::move(function));
}

namespace {

void SetNodeVariables(const CKWScriptScope& scope, const KWTreeNode* node) {
    // The root (no type) or no node sets all five variables to empty, so values from the previous
    // node never leak into a script.
    if (node == nullptr || node->type == nullptr) {
        for (const char16_t* name : {u"$index", u"$ItemCaption", u"$KeyID", u"$ParentKeyID", u"$NodeType"})
            scope.SetVar(name, u"");
        return;
    }
    const KWTreeNode* above = node->parent;
    // $ParentKeyID is the nearest keyed ancestor, skipping keyless groups; it is empty when none
    // above has a key.
    while (above != nullptr && above->key == 0)
        above = above->parent;
    scope.SetVar(u"$index", CKWStr(node->index).c_str());
    scope.SetVar(u"$ItemCaption", node->caption.c_str());
    scope.SetVar(u"$KeyID", node->key != 0 ? CKWStr(node->key).c_str() : u"");
    scope.SetVar(u"$ParentKeyID", above != nullptr ? CKWStr(above->key).c_str() : u"");
    scope.SetVar(u"$NodeType", node->type->id.c_str());
}

} // namespace

CKWStr CTreeViewControl::RunNodeScript(const CKWStr& text, KWTreeNode* node, const char16_t* place,
                                       const std::map<std::u16string, CKWStr>& variables) {
    // Empty text or no engine gives empty text with m_lastFailure cleared.
    m_lastFailure.Clear();
    if (text.IsEmpty() || m_scope.Handle() < 0)
        return {};
    // Compiled once per distinct text; -1 is stored first so a failed compile stays cached as a
    // failure.
    auto [compiled, fresh] = m_impl->compiled.try_emplace(text.Text(), -1);
    if (fresh) {
        compiled->second = m_scope.Compile(text.c_str());
        if (compiled->second < 0) {
            CKWStr line = m_name;
            line += u" ";
            line += place;
            line += u": ";
            line += CKWScriptEngine::Instance().GetErrStr().View();
            Log(line);
            m_impl->compileFailures[text.Text()] = line;
        }
    }
    // A script that never compiled returns empty and repeats its stored failure line.
    if (compiled->second < 0) {
        m_lastFailure = m_impl->compileFailures[text.Text()];
        return {};
    }
    // Refreshes asked for while the script runs wait until it ends, so the nodes it works on stay
    // in place.
    Busy busy(*this);
    SetNodeVariables(m_scope, node);
    // Extra variables are set after the node's, so they can override them.
    for (const auto& [name, value] : variables)
        m_scope.SetVar(name.c_str(), value.c_str());
    CKWStr result = m_scope.RunForText(compiled->second);
    // Whatever error the engine reports after the run, possibly empty, becomes m_lastFailure.
    m_lastFailure = CKWScriptEngine::Instance().GetErrStr();
    return result;
}

bool CTreeViewControl::Truth(const CKWStr& text, KWTreeNode* node, const char16_t* place, bool empty) {
    // Empty text or no engine gives the caller's default: true for menu and tool conditions, false
    // for ReadScript and dropkind.
    if (text.IsEmpty() || m_scope.Handle() < 0)
        return empty;
    return IsSwitchOn(RunNodeScript(text, node, place).View());
}

// A field's value with the variables already set: its text when it is a bare word.
static CKWStr RunField(const CKWScriptScope& scope, const KWTreeNodeType& type, KWTreeField which) {
    const KWTreeFieldScript& field = type.Field(which);
    if (field.text.IsEmpty() || field.off)
        return {};
    if (field.bare)
        return field.text;
    return scope.RunForText(field.script);
}

int32_t CTreeViewControl::SendAndReport(const CKWStr& line, bool update) {
    CKWStr result;
    // A negative code is a failure: it is logged and shown in an error box, with the host's result
    // or, when that is empty, a translated generic message followed by the command line.
    const int32_t code = SendLineAsHost(line.c_str(), &result);
    if (code < 0) {
        CKWStr text = result;
        if (text.IsEmpty()) {
            text = CKWStrDic::Instance().Translate(u"Tree_Command_Failed");
            text += u"\n";
            text += line.View();
        }
        CKWStr logLine = m_name;
        logLine += u": ";
        logLine += line.View();
        logLine += u": ";
        logLine += text.View();
        Log(logLine);
        if (IKWPrompt* prompt = KWPrompt()) {
            KWMessageBoxRequest request;
            request.message = text;
            request.plain = true;
            request.icon = KWMessageBoxRequest::Icon::Error;
            prompt->AskMessageBox(request);
        }
    }
    // The main menu is updated when asked, whether or not the command succeeded.
    if (update)
        SendAsHost(u"KWMainMenu", u"/Update");
    return code;
}

// --- Nodes ---

const std::vector<std::unique_ptr<KWTreeNode>>& CTreeViewControl::Roots() {
    // Builds the top level on the first call; later calls return the built children.
    BuildChildren(*m_root);
    return m_root->children;
}

KWTreeNode* CTreeViewControl::FindBySerial(uint32_t serial) const {
    const auto found = m_impl->bySerial.find(serial);
    return found != m_impl->bySerial.end() ? found->second : nullptr;
}

// Found through the index of keys, so that a field asking for a node costs the same in a tree of ten
// nodes or a hundred thousand.
KWTreeNode* CTreeViewControl::FindByKey(int32_t key, std::u16string_view typeId) const {
    if (key == 0)
        return nullptr;
    const auto [first, last] = m_impl->byKey.equal_range(key);
    KWTreeNode* found = nullptr;
    // The oldest node in the tree, as a walk from the top finds it first; one still being evaluated
    // (no serial yet) only when the tree has none.
    const auto age = [](const KWTreeNode* node) { return node->serial != 0 ? node->serial : UINT32_MAX; };
    for (auto it = first; it != last; ++it)
        if ((typeId.empty() || it->second->IsType(typeId)) && (found == nullptr || age(it->second) < age(found)))
            found = it->second;
    return found;
}

void CTreeViewControl::Release(KWTreeNode& node) {
    // Depth first: each child's subtree is released before the child leaves the indexes. The node
    // itself stays indexed; built false makes the next BuildChildren build it again.
    for (auto& child : node.children) {
        Release(*child);
        m_impl->Forget(*child);
    }
    node.children.clear();
    node.built = false;
}

// The children rows of a parent: each row whose parenttype names the parent's type (top rows have
// none), in table order.
void CTreeViewControl::BuildChildren(KWTreeNode& parent) {
    if (parent.built)
        return;
    parent.built = true;
    parent.children.clear();
    // Past kMaxDepth the node is marked built with no children, so it is not retried until
    // released; the line is logged once per rebuild.
    if (Depth(parent) >= kMaxDepth) {
        if (!m_impl->depthLogged) {
            m_impl->depthLogged = true;
            CKWStr line = m_name;
            line += u": nodes nest deeper than ";
            line.AppendInt(kMaxDepth);
            line += u" levels below ";
            line += parent.TypeId().View();
            line += u" (";
            line += parent.caption.View();
            line += u"); the nodes below are left out.";
            Log(line);
        }
        parent.childCount = 0;
        return;
    }
    // Scripts run below hold refreshes, so no rebuild can free nodes while this loop uses them.
    Busy busy(*this);
    // builtAtOnce counts across the whole recursive build and is reset only by the outermost call.
    if (m_impl->building == 0)
        m_impl->builtAtOnce = 0;
    ++m_impl->building;
    const bool scripts = m_scope.Handle() >= 0;
    for (const KWTreeNodeType& type : m_definition->Types()) {
        // The root takes the types with no parent type; any other node takes the types listing its
        // type as a parent.
        if (parent.type == nullptr ? !type.parentTypes.empty() : !type.IsChildOf(parent.TypeId().View()))
            continue;
        // viewchg, readdb, sort: with the parent's variables.
        if (scripts)
            SetNodeVariables(m_scope, &parent);
        if (type.HasField(KWTreeField::ViewChg) && !IsSwitchOn(RunField(m_scope, type, KWTreeField::ViewChg).View()))
            continue;
        std::vector<Candidate> candidates;
        // A virtual folder yields exactly one keyless, groupless candidate and no readdb is run.
        if (kwguidef::IsOn(RunField(m_scope, type, KWTreeField::VtFolder))) {
            candidates.push_back({});
        } else if (type.HasField(KWTreeField::ReadDb)) {
            const CKWStr result = RunField(m_scope, type, KWTreeField::ReadDb);
            const std::u16string_view text = result.View();
            // "\DB\Files|Kind=*" gives one group candidate per distinct Kind among the children of
            // \DB\Files; "|Kind=src" the children whose Kind is "src"; "|Kind" with no "=" the
            // children whose Kind is empty. The name is trimmed, the wanted value is not.
            const std::size_t bar = text.find(u'|');
            const int32_t key = KeyOfReadDb(text.substr(0, bar));
            if (key != 0) {
                if (bar == std::u16string_view::npos) {
                    for (const int32_t child : KWDatabase().GetKeyIdList(key))
                        candidates.push_back({child, {}});
                } else {
                    const std::u16string_view filter = text.substr(bar + 1);
                    const std::size_t equals = filter.find(u'=');
                    const std::u16string_view name = TrimBlanks(filter.substr(0, equals));
                    const std::u16string_view wanted = equals == std::u16string_view::npos ? std::u16string_view() : filter.substr(equals + 1);
                    KWTreeFilterCache& cache = m_impl->Filter(key, name);
                    if (wanted == u"*") {
                        for (const std::u16string& value : cache.order)
                            candidates.push_back({0, CKWStr(value)});
                    } else if (const auto found = cache.byValue.find(std::u16string(wanted)); found != cache.byValue.end()) {
                        for (const int32_t child : found->second)
                            candidates.push_back({child, {}});
                    }
                }
            }
        }
        // The sort field runs now, before Evaluate replaces the parent's variables with each
        // candidate's.
        const CKWStr sort = RunField(m_scope, type, KWTreeField::Sort);
        // Only this type's children, from index first on, are sorted, so types stay in table
        // order.
        const std::size_t first = parent.children.size();
        for (const Candidate& candidate : candidates) {
            auto node = std::make_unique<KWTreeNode>();
            node->type = &type;
            node->key = candidate.key;
            node->group = candidate.group;
            node->parent = &parent;
            // Provisional: $index during evaluation is the count of nodes kept so far; indexes are
            // set again after sorting.
            node->index = int32_t(parent.children.size());
            // A candidate that is not shown is discarded, and Evaluate has already dropped it from
            // the key index.
            if (Evaluate(*node))
                parent.children.push_back(std::move(node));
        }
        // Any sort value other than ascend or descend keeps the readdb order. Captions compare in
        // lower case; equal captions order by key name read as a number, ascending even for
        // descend; stable_sort keeps the rest in order.
        const bool ascend = EqualsNoCase(sort.c_str(), u"ascend");
        if (ascend || EqualsNoCase(sort.c_str(), u"descend")) {
            const CKWDBAccess& db = KWDatabase();
            std::vector<std::pair<int32_t, std::u16string>> names; // key name as a number, lower caption
            auto begin = parent.children.begin() + std::ptrdiff_t(first);
            std::stable_sort(begin, parent.children.end(), [&](const auto& a, const auto& b) {
                const std::u16string ca = ToLowerAscii(a->caption.View()), cb = ToLowerAscii(b->caption.View());
                if (ca != cb)
                    return ascend ? ca < cb : cb < ca;
                const int32_t na = ParseWholeNumber(db.GetKeyName(a->key).c_str(), 10, 0);
                const int32_t nb = ParseWholeNumber(db.GetKeyName(b->key).c_str(), 10, 0);
                return na < nb;
            });
        }
    }
    // Serials are given after all types are sorted, in final order, so within a parent a lower
    // serial is higher up.
    for (std::size_t i = 0; i < parent.children.size(); ++i) {
        KWTreeNode& child = *parent.children[i];
        child.index = int32_t(i);
        child.serial = ++m_impl->nextSerial;
        m_impl->bySerial[child.serial] = &child;
        m_impl->Know(child);
    }
    m_impl->builtAtOnce += int32_t(parent.children.size());
    // Children opened by their expand field or kept expansion are built now, depth first, until
    // kMaxNodesAtOnce nodes have been built in this outermost pass.
    for (auto& child : parent.children) {
        if (!child->expanded)
            continue;
        if (m_impl->builtAtOnce >= kMaxNodesAtOnce) {
            LeaveClosed(*child);
            continue;
        }
        BuildChildren(*child);
    }
    parent.childCount = int32_t(parent.children.size());
    --m_impl->building;
}

// A node that would open by itself after too many were built at once: closed, its children built when
// it is opened.
void CTreeViewControl::LeaveClosed(KWTreeNode& node) {
    // The node gets childCount -1, as EvaluateFields gives an expanded node, rather than a count;
    // the line is logged once per rebuild.
    node.expanded = false;
    node.childCount = -1;
    if (m_impl->countLogged)
        return;
    m_impl->countLogged = true;
    CKWStr line = m_name;
    line += u": more than ";
    line.AppendInt(kMaxNodesAtOnce);
    line += u" nodes open by themselves at once (does a node type nest in itself?); ";
    line += node.TypeId().View();
    line += u" (";
    line += node.caption.View();
    line += u") and the nodes after it are left closed until they are opened.";
    Log(line);
}

// caption ($ItemCaption for the rest), imageid, mark, visual, dispcond, expand; then what the node's
// children would be (count, or a look at their candidates). False when the node is not shown.
bool CTreeViewControl::Evaluate(KWTreeNode& node) {
    // Known while its fields run, so that they find it (as "$GetParentID($KeyID, ...)" does); a node
    // not shown is forgotten again.
    const bool known = node.serial != 0;
    m_impl->Know(node);
    const bool shown = EvaluateFields(node);
    if (!shown && !known)
        m_impl->Forget(node);
    return shown;
}

bool CTreeViewControl::EvaluateFields(KWTreeNode& node) {
    const KWTreeNodeType& type = *node.type;
    const CKWDBAccess& db = KWDatabase();
    // Keys hidden through SetKeyVisible are never shown.
    if (node.key != 0 && m_impl->hiddenKeys.count(node.key) != 0)
        return false;
    const bool scripts = m_scope.Handle() >= 0;
    if (scripts) {
        // Cleared first so $ItemCaption is empty while the caption field of a re-evaluated node
        // runs.
        node.caption.Clear();
        SetNodeVariables(m_scope, &node);
    }
    node.caption = RunField(m_scope, type, KWTreeField::Caption);
    // Only without a caption field does a default apply: the group, else the key's name, else the
    // type id. A caption field giving empty leaves the caption empty.
    if (node.caption.IsEmpty() && !type.HasField(KWTreeField::Caption))
        node.caption = !node.group.IsEmpty() ? node.group : node.key != 0 ? db.GetKeyName(node.key) : type.id;
    if (scripts)
        m_scope.SetVar(u"$ItemCaption", node.caption.c_str());
    node.image = RunField(m_scope, type, KWTreeField::ImageId);
    const CKWStr mark = RunField(m_scope, type, KWTreeField::Mark);
    // An empty mark means the node has no check box at all.
    if (mark.IsEmpty())
        node.mark.reset();
    else
        node.mark = IsSwitchOn(mark.View());
    node.bold = EqualsNoCase(RunField(m_scope, type, KWTreeField::Visual).c_str(), u"bold");
    // dispcond runs after caption, image and mark, so it can use $ItemCaption; a hidden node stops
    // here.
    if (type.HasField(KWTreeField::DispCond) && !IsSwitchOn(RunField(m_scope, type, KWTreeField::DispCond).View()))
        return false;
    node.expanded = type.HasField(KWTreeField::Expand) && IsSwitchOn(RunField(m_scope, type, KWTreeField::Expand).View());
    // During a rebuild, how the node was left open or closed overrides its expand field.
    if (!m_impl->keptExpansion.empty())
        if (const auto kept = m_impl->keptExpansion.find(Identity(node)); kept != m_impl->keptExpansion.end())
            node.expanded = kept->second;
    // An open node's children are about to be built, so they are not counted.
    node.childCount = node.expanded ? -1 : CountChildren(node);
    return true;
}

// Before the first expansion: the sum of the child rows' counts, or when one is not a number, how
// many candidates their rows name (no dispcond asked).
int32_t CTreeViewControl::CountChildren(KWTreeNode& node) {
    int32_t total = 0;
    bool variablesSet = false;
    for (const KWTreeNodeType& type : m_definition->Types()) {
        if (!type.IsChildOf(node.TypeId().View()))
            continue;
        // Variables are set once, and only if some child type matches.
        if (!variablesSet && m_scope.Handle() >= 0) {
            SetNodeVariables(m_scope, &node);
            variablesSet = true;
        }
        if (type.HasField(KWTreeField::ViewChg) && !IsSwitchOn(RunField(m_scope, type, KWTreeField::ViewChg).View()))
            continue;
        if (type.HasField(KWTreeField::Count)) {
            const CKWStr count = RunField(m_scope, type, KWTreeField::Count);
            // A count field giving a whole number >= 0 is used as is (e.g. "3" adds 3); anything
            // else gives -1 and falls through to the candidates.
            const int32_t n = ParseWholeNumber(count.c_str(), 10, -1);
            if (n >= 0) {
                total += n;
                continue;
            }
        }
        if (kwguidef::IsOn(RunField(m_scope, type, KWTreeField::VtFolder))) {
            ++total;
            continue;
        }
        if (!type.HasField(KWTreeField::ReadDb))
            continue;
        const CKWStr result = RunField(m_scope, type, KWTreeField::ReadDb);
        const std::u16string_view text = result.View();
        const std::size_t bar = text.find(u'|');
        const int32_t key = KeyOfReadDb(text.substr(0, bar));
        if (key == 0)
            continue;
        if (bar == std::u16string_view::npos) {
            // Without a filter, every child key counts.
            total += KWDatabase().GetKeyCount(key);
            continue;
        }
        const std::u16string_view filter = text.substr(bar + 1);
        const std::size_t equals = filter.find(u'=');
        const std::u16string_view wanted = equals == std::u16string_view::npos ? std::u16string_view() : filter.substr(equals + 1);
        KWTreeFilterCache& cache = m_impl->Filter(key, TrimBlanks(filter.substr(0, equals)));
        if (wanted == u"*")
            total += int32_t(cache.order.size());
        else if (const auto found = cache.byValue.find(std::u16string(wanted)); found != cache.byValue.end())
            total += int32_t(found->second.size());
    }
    return total;
}

void CTreeViewControl::Expand(KWTreeNode& node) {
    // With a model and outside a build, the children are built inside InsertBuiltChildren so the
    // model learns of the new rows; the root and nested builds are built directly.
    if (!node.built) {
        if (m_impl->model && m_impl->building == 0 && &node != m_root.get())
            m_impl->model->InsertBuiltChildren(node, [&] { BuildChildren(node); });
        else
            BuildChildren(node);
    }
    if (!node.expanded) {
        node.expanded = true;
        if (m_impl->model && m_impl->building == 0)
            m_impl->model->NodeChanged(node);
    }
}

void CTreeViewControl::Select(KWTreeNode& node) {
    std::vector<KWTreeNode*> above;
    // Ancestors are gathered upward, then opened top down so each parent is built before its
    // child.
    for (KWTreeNode* parent = node.parent; parent != nullptr && parent != m_root.get(); parent = parent->parent)
        above.push_back(parent);
    for (auto it = above.rbegin(); it != above.rend(); ++it)
        Expand(**it);
    SetHitNode(&node);
    if (m_followSelection)
        m_followSelection(node);
}

void CTreeViewControl::Collapse(KWTreeNode& node) {
    if (!node.expanded)
        return;
    node.expanded = false;
    if (m_impl->model && m_impl->building == 0)
        m_impl->model->NodeChanged(node);
}

void CTreeViewControl::SetKeyVisible(int32_t key, bool visible) {
    if (visible)
        m_impl->hiddenKeys.erase(key);
    else
        m_impl->hiddenKeys.insert(key);
    // Showing or hiding a key rebuilds the whole tree.
    Refresh(0);
}

// --- Refresh ---

int32_t CTreeViewControl::ProjectKeyOf(int32_t projectId) {
    // A non-positive or unknown project id gives key 0.
    if (projectId <= 0)
        return 0;
    const CKWProjectRecord* record = CKWProjectManager::Instance().Find(projectId);
    return record != nullptr ? record->projectKey : 0;
}

void CTreeViewControl::Refresh(int32_t projectKey) {
    // Both Busy and BuildChildren defer the request through the event loop instead of rebuilding
    // now.
    if (m_state.scriptDepth > 0 || m_impl->building > 0) {
        // Not while nodes may be in use: after the outermost script or menu, through the event loop.
        RefreshLater(projectKey);
        return;
    }
    // Key 0 asks for the whole tree; any other key only that project.
    if (projectKey == 0)
        m_state.refreshAll = true;
    else
        m_state.refreshProjects.insert(projectKey);
    RunPendingRefresh();
}

void CTreeViewControl::RefreshLater(int32_t projectKey) {
    if (projectKey == 0)
        m_state.refreshAll = true;
    else
        m_state.refreshProjects.insert(projectKey);
    PostPendingRefresh();
}

void CTreeViewControl::HoldRefreshes(bool hold) {
    // Holding counts as one more running script; a release with nothing held is ignored, and the
    // last release posts what waits.
    if (hold) {
        ++m_state.scriptDepth;
    } else if (m_state.scriptDepth > 0 && --m_state.scriptDepth == 0) {
        PostPendingRefresh();
    }
}

void CTreeViewControl::PostPendingRefresh() {
    // At most one task is posted at a time, and none when nothing waits.
    if (m_state.refreshPosted || !RefreshPending())
        return;
    m_state.refreshPosted = true;
    std::weak_ptr<bool> alive = m_impl->alive;
    KWEventLoop().PostTask([this, alive] {
        if (alive.expired())
            return;
        // Cleared before the check so a later guard's end can post again if the control is still
        // busy.
        m_state.refreshPosted = false;
        // Still busy: the outermost script or menu posts it again when it ends.
        if (m_state.scriptDepth == 0 && m_impl->building == 0)
            RunPendingRefresh();
    });
}

void CTreeViewControl::RunPendingRefresh() {
    if (!RefreshPending())
        return;
    // The node the user had selected stays selected when it is still there (a renamed file keeps its key).
    const KWTreeNode* hit = HitNode();
    const std::optional<std::u16string> selected = hit != nullptr ? std::optional(Identity(*hit)) : std::nullopt;
    const bool all = m_state.refreshAll;
    // The requests are taken and cleared before rebuilding, so requests made during the rebuild
    // wait for the next pass.
    const std::set<int32_t> projects = std::exchange(m_state.refreshProjects, {});
    m_state.refreshAll = false;
    if (all) {
        RebuildAll();
    } else {
        for (const int32_t key : projects)
            if (!RebuildProject(key)) {
                RebuildAll();
                break;
            }
    }
    if (selected)
        if (KWTreeNode* again = FindBuilt([&](const KWTreeNode& node) { return Identity(node) == *selected; })) {
            SetHitNode(again);
            if (m_followSelection)
                m_followSelection(*again);
        }
    if (m_redraw)
        m_redraw();
}

KWTreeNode* CTreeViewControl::FindBuilt(const std::function<bool(const KWTreeNode&)>& wanted) const {
    // Depth first over built children only, root excluded; the last child of each node is visited
    // first, and the first match is returned.
    std::vector<KWTreeNode*> pending{m_root.get()};
    while (!pending.empty()) {
        KWTreeNode* node = pending.back();
        pending.pop_back();
        if (node != m_root.get() && wanted(*node))
            return node;
        for (auto& child : node->children)
            pending.push_back(child.get());
    }
    return nullptr;
}

namespace {

void KeepExpansion(std::map<std::u16string, bool>& kept, const KWTreeNode& node) {
    // Records every built or open node below, with whether it is open, so the rebuild can restore
    // them by identity.
    for (const auto& child : node.children) {
        if (child->built || child->expanded)
            kept[Identity(*child)] = child->expanded;
        KeepExpansion(kept, *child);
    }
}

} // namespace

void CTreeViewControl::RebuildAll() {
    // Filter caches are read again and each limit may be logged once more.
    m_impl->filters.clear();
    m_impl->depthLogged = false;
    m_impl->countLogged = false;
    KeepExpansion(m_impl->keptExpansion, *m_root);
    if (m_impl->model)
        m_impl->model->BeginReset();
    // An unopened window stays unbuilt: the root is rebuilt only if it had been built.
    const bool wasBuilt = m_root->built;
    Release(*m_root);
    if (wasBuilt)
        BuildChildren(*m_root);
    m_impl->keptExpansion.clear();
    if (m_impl->model)
        m_impl->model->EndReset();
}

// The project's nodes get new children, keeping what was open; the other projects' nodes stay as
// they are (their captions and marks are read again). False when the project has no node, or its key
// is gone: then the whole tree is built again.
bool CTreeViewControl::RebuildProject(int32_t projectKey) {
    const CKWDBAccess& db = KWDatabase();
    // A project key that no longer names a database key cannot be rebuilt alone.
    if (db.GetFullKeyName(projectKey).IsEmpty())
        return false;
    std::vector<KWTreeNode*> nodes;
    std::vector<KWTreeNode*> pending{m_root.get()};
    // Collects the project's nodes without descending into them; the root (no type) never counts.
    while (!pending.empty()) {
        KWTreeNode* node = pending.back();
        pending.pop_back();
        if (node->key == projectKey && node->type != nullptr) {
            nodes.push_back(node);
            continue;
        }
        for (auto& child : node->children)
            pending.push_back(child.get());
    }
    if (nodes.empty())
        return false;
    // The filters read below the project are read again.
    for (auto it = m_impl->filters.begin(); it != m_impl->filters.end();) {
        int32_t key = it->first.first;
        bool below = db.GetFullKeyName(key).IsEmpty();
        for (; key != 0 && !below; key = db.GetParentKeyId(key))
            below = key == projectKey;
        it = below ? m_impl->filters.erase(it) : std::next(it);
    }
    for (KWTreeNode* node : nodes) {
        // The node's own state is kept as well, since Evaluate will run its expand field again.
        m_impl->keptExpansion[Identity(*node)] = node->expanded;
        KeepExpansion(m_impl->keptExpansion, *node);
        const auto release = [&] { Release(*node); };
        // With a model, the children are released inside RemoveChildren so the view drops their
        // rows.
        if (m_impl->model)
            m_impl->model->RemoveChildren(*node, release);
        else
            release();
        // The node and its siblings are evaluated again (what is current may have moved). One that is
        // to be hidden now leaves its place only when its parent's children are built again: the
        // whole tree then.
        bool allShown = true;
        for (auto& sibling : node->parent->children) {
            const bool expanded = sibling->expanded;
            const bool built = sibling->built;
            const int32_t count = sibling->childCount;
            // Evaluate runs before the && so every sibling is evaluated even after one is hidden.
            // Siblings keep their open, built and child-count state; only the project's node takes
            // its fresh values.
            allShown = Evaluate(*sibling) && allShown;
            if (sibling.get() != node) {
                sibling->expanded = expanded;
                sibling->built = built;
                if (built)
                    sibling->childCount = count;
            }
            if (m_impl->model && sibling.get() != node)
                m_impl->model->NodeChanged(*sibling);
        }
        // A sibling that is now hidden cannot leave its place here, so the whole tree is rebuilt.
        if (!allShown)
            return false;
        if (node->expanded) {
            if (m_impl->model)
                m_impl->model->InsertBuiltChildren(*node, [&] { BuildChildren(*node); });
            else
                BuildChildren(*node);
        }
        if (m_impl->model)
            m_impl->model->NodeChanged(*node);
    }
    m_impl->keptExpansion.clear();
    return true;
}

// --- Menus ---

const CKWListWindowMenu* CTreeViewControl::Menu(const KWTreeNode* node) const {
    if (node == nullptr || node->type == nullptr || node->type->popupMenu.IsEmpty())
        return nullptr;
    // Menus are looked up in lower case, as the constructor stored them.
    const auto found = m_impl->menus.find(ToLowerAscii(node->type->popupMenu.View()));
    return found != m_impl->menus.end() ? found->second.get() : nullptr;
}

CKWTreeWindowModel& CTreeViewControl::Model() {
    if (!m_impl->model) {
        // The top level is built before the model is made, so the model starts with it.
        Roots();
        m_impl->model = std::make_unique<CKWTreeWindowModel>(*this);
    }
    return *m_impl->model;
}

// --- Events ---

void CTreeViewControl::SelectionChanged(KWTreeNode* node) { SetHitNode(node); }

bool CTreeViewControl::Expanding(KWTreeNode& node) {
    // Always allows the expansion.
    Expand(node);
    return true;
}

void CTreeViewControl::Collapsed(KWTreeNode& node) { Collapse(node); }

void CTreeViewControl::Clicked(KWTreeNode* node) { SetHitNode(node); }

bool CTreeViewControl::RunKeyRow(std::u16string_view key, KWTreeNode* node) {
    // A MessageName may list several names separated by "/", e.g. "Return/DblClick"; case and
    // blanks around each are ignored, and the first matching row runs and the search stops.
    for (const auto& [names, script] : m_impl->keyRows) {
        std::u16string_view rest = names.View();
        while (!rest.empty()) {
            const std::size_t slash = rest.find(u'/');
            if (EqualsNoCase(CKWStr(TrimBlanks(rest.substr(0, slash))).c_str(), CKWStr(key).c_str())) {
                SetHitNode(node);
                CKWStr place(u"messageTable ");
                place += names.View();
                RunNodeScript(script, node, place.c_str());
                return true;
            }
            rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
        }
    }
    return false;
}

void CTreeViewControl::DoubleClicked(KWTreeNode& node) { RunKeyRow(u"DblClick", &node); }

void CTreeViewControl::ReturnPressed(KWTreeNode& node) { RunKeyRow(u"Return", &node); }

bool CTreeViewControl::KeyPressed(KWTreeNode* node, int key, const CKWStr&) {
    switch (key) {
    // Enter and Return both run the Return row; other keys are not handled.
    case Qt::Key_Delete: return RunKeyRow(u"Delete", node);
    case Qt::Key_Return:
    case Qt::Key_Enter: return RunKeyRow(u"Return", node);
    case Qt::Key_F2: return RunKeyRow(u"F2", node);
    default: return false;
    }
}

bool CTreeViewControl::ContextMenu(KWTreeNode* node) {
    // The node becomes the hit node even when its type has no menu.
    SetHitNode(node);
    return Menu(node) != nullptr;
}

bool CTreeViewControl::MenuItemShows(const KWListMenuItem& item) {
    return Truth(item.displayCondition, HitNode(), u"MenuTable dispcond", true);
}

bool CTreeViewControl::MenuItemEnabled(const KWListMenuItem& item) {
    return Truth(item.enableCondition, HitNode(), u"MenuTable EnableCond", true);
}

bool CTreeViewControl::MenuItemChecked(const KWListMenuItem& item) {
    return Truth(item.readScript, HitNode(), u"MenuTable ReadScript", false);
}

bool CTreeViewControl::MenuCommand(int32_t commandId) {
    KWTreeNode* node = HitNode();
    const CKWListWindowMenu* menu = Menu(node);
    // No hit node, no menu or no item for the id gives false.
    const KWListMenuItem* item = menu != nullptr ? menu->ItemOf(commandId) : nullptr;
    if (item == nullptr)
        return false;
    Busy busy(*this);
    // The item and the node's serial are kept so OnClick runs with the node found again by serial,
    // or with null once it is no longer indexed.
    const KWListMenuItem chosen = *item;
    const uint32_t serial = node->serial;
    if (chosen.Is(u"Check") || chosen.Is(u"Radio")) {
        // A radio item always writes "check"; a check item writes the opposite of what its
        // ReadScript says now.
        const bool check = chosen.Is(u"Radio") || !MenuItemChecked(chosen);
        RunNodeScript(chosen.writeScript, node, u"MenuTable WriteScript", {{u"$CheckValue", CKWStr(check ? u"check" : u"uncheck")}});
    }
    RunNodeScript(chosen.onClick, FindBySerial(serial), u"MenuTable OnClickScript");
    return true;
}

bool CTreeViewControl::BeginEdit(KWTreeNode& node) { return node.type != nullptr && node.type->HasField(KWTreeField::WriteDb); }

bool CTreeViewControl::EndEdit(KWTreeNode& node, const CKWStr& text) {
    // No writedb field or an unchanged caption ends the edit without running anything.
    if (!BeginEdit(node) || text == node.caption)
        return false;
    SetHitNode(&node);
    const KWTreeFieldScript& field = node.type->Field(KWTreeField::WriteDb);
    // A bare writedb field is not run.
    if (field.bare)
        return false;
    Busy busy(*this);
    SetNodeVariables(m_scope, &node);
    // The edited text replaces $ItemCaption for the writedb script.
    m_scope.SetVar(u"$ItemCaption", text.c_str());
    m_scope.RunForText(field.script);
    return true;
}

bool CTreeViewControl::BeginDrag(KWTreeNode& node) {
    if (node.type == nullptr)
        return false;
    const CKWStr kind = Property(u"dropkind");
    if (kind.IsEmpty())
        return false;
    // A bare dropkind is read as a switch, anything else runs as a script against the dragged
    // node.
    return IsBareWord(kind.View()) ? kwguidef::IsOn(kind) : Truth(kind, &node, u"TreeTable dropkind", false);
}

KWTreeDropKind CTreeViewControl::CanDrop(KWTreeNode& dragged, KWTreeNode& target) {
    // A node cannot drop onto itself, onto a target without dropIn, or when its own drag is not
    // allowed.
    if (&dragged == &target || target.type == nullptr || !target.type->HasField(KWTreeField::DropIn) || !BeginDrag(dragged))
        return KWTreeDropKind::None;
    for (const KWTreeNode* above = target.parent; above != nullptr; above = above->parent)
        if (above == &dragged)
            return KWTreeDropKind::None; // not into its own subtree
    // Every allowed drop is a move.
    return KWTreeDropKind::Move;
}

bool CTreeViewControl::Drop(KWTreeNode& dragged, KWTreeNode& target) {
    if (CanDrop(dragged, target) == KWTreeDropKind::None)
        return false;
    // dragSerial holds the dragged node's serial only while the dropIn script runs.
    m_state.dragSerial = dragged.serial;
    SetHitNode(&target);
    const CKWStr result = RunNodeScript(target.type->Field(KWTreeField::DropIn).text, &target, u"TreeNodeTable dropIn",
                                        {{u"$DragKind", CKWStr(u"node")},
                                         {u"$DragKeyID", dragged.key != 0 ? CKWStr(dragged.key) : CKWStr()},
                                         {u"$DragNodeType", dragged.TypeId()}});
    m_state.dragSerial = 0;
    return true;
}

bool CTreeViewControl::DropFiles(KWTreeNode* target, const std::vector<CKWStr>& files) {
    // exdropsrc names the service function that takes (key, files...).
    const CKWStr functionName = Property(u"exdropsrc");
    // Without exdropsrc or files nothing runs.
    if (functionName.IsEmpty() || files.empty())
        return false;
    for (const auto& function : m_functions)
        if (EqualsNoCase(function->Name().c_str(), functionName.c_str())) {
            Busy busy(*this);
            SetHitNode(target);
            // The first argument is the target's key, or empty for no target or a keyless one; the
            // files follow in order.
            std::vector<CKWStr> arguments{target != nullptr && target->key != 0 ? CKWStr(target->key) : CKWStr()};
            arguments.insert(arguments.end(), files.begin(), files.end());
            CKWStr result;
            return function->Execute(arguments, result);
        }
    return false;
}

void CTreeViewControl::CheckToggled(KWTreeNode& node, bool checked) {
    if (node.type == nullptr || !node.type->HasField(KWTreeField::SetValue))
        return;
    SetHitNode(&node);
    // The mark follows the click first; a bare setValue field runs nothing and keeps it.
    node.mark = checked;
    const KWTreeFieldScript& field = node.type->Field(KWTreeField::SetValue);
    if (field.bare)
        return;
    Busy busy(*this);
    SetNodeVariables(m_scope, &node);
    m_scope.SetVar(u"$CheckValue", checked ? u"check" : u"uncheck");
    m_scope.RunForText(field.script);
    // The box shows what the node's mark says now, not the click: a change the script did not make
    // springs back.
    if (node.type->HasField(KWTreeField::Mark)) {
        // Variables are set again because the setValue script may have changed them.
        SetNodeVariables(m_scope, &node);
        m_scope.SetVar(u"$ItemCaption", node.caption.c_str());
        const CKWStr mark = RunField(m_scope, *node.type, KWTreeField::Mark);
        node.mark = mark.IsEmpty() ? std::nullopt : std::optional(IsSwitchOn(mark.View()));
        if (m_impl->model)
            m_impl->model->NodeChanged(node);
    }
}

void CTreeViewControl::Shown(bool shown) { m_shown = shown; }

bool CTreeViewControl::ToolButtonEnabled(std::size_t button) {
    // A button index out of range is never enabled; a button with no condition is.
    return button < m_toolButtons.size() && Truth(m_toolButtons[button].enableCondition, HitNode(), u"toolBarTable EnableCond", true);
}

void CTreeViewControl::ToolButtonClicked(std::size_t button) {
    if (button < m_toolButtons.size())
        RunNodeScript(m_toolButtons[button].onClick, HitNode(), u"toolBarTable OnClickScript");
}

void CTreeViewControl::Notified(const CKWStr& name, const CKWStr& parameter) {
    // Every row whose MessageName matches runs, not only the first.
    for (const int32_t row : kwguidef::Rows(m_definition->MessageTable()))
        if (EqualsNoCase(kwguidef::Value(row, u"MessageName").c_str(), name.c_str())) {
            CKWStr place(u"messageTable ");
            place += name.View();
            RunMessageScript(kwguidef::Value(row, u"Script"), place.c_str(), parameter, 0);
        }
}

CKWStr CTreeViewControl::RunMessageScript(const CKWStr& text, const char16_t* place, const CKWStr& param, int32_t projectId) {
    // $ProjectId is empty unless the project id is positive.
    return RunNodeScript(text, HitNode(), place, {{u"$param", param}, {u"$ProjectId", projectId > 0 ? CKWStr(projectId) : CKWStr()}});
}

CKWStr CTreeViewControl::ToolTip(KWTreeNode&) { return {}; }

void CTreeViewControl::MouseMoved(KWTreeNode*) {}
