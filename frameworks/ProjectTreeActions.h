// What the project tree does for its menus, keys, check boxes and drops: each action becomes the
// command lines of the project, source-file and build commands (names in double quotes, options
// separated by commas), each change followed by KWMainMenu /Update and a redraw of what it touched.
// Names the user types are trimmed and refused when they hold "/", "\", a double quote or a control
// character, or are "." or "..". A failed command shows its result; the project and group commands
// get "/Win" and show their own.
#pragma once

#include "ProjectTreeNode.h"

#include "core/KWStr.h"
#include "project/KWSourceListWatch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class CProjectTreeActions {
public:
    // The user settings of the tree: "viewtype" and "sort".
    static constexpr char16_t kSettingsPath[] = u"\\DB_Customize\\ProjTree";
    static constexpr char16_t kGroupExtension[] = u".kwgrp5";

    // Told after each change made from the tree: the project key to draw again, 0 for all.
    std::function<void(int32_t projectKey)> redraw;
    // Hears of changes to the source lists made by anyone (a typed command, another window).
    std::unique_ptr<CKWSourceListWatch> sourceWatch;

    // --- Pop-up actions ---
    // Runs the action on the node: the last command's code as text, empty when nothing was sent.
    // "delete" is what the Delete key does (DeleteNode).
    CKWStr Run(std::u16string_view action, const KWProjectNode& node);
    // Whether the menu item of the action is enabled for the node ("make" for "build" and the other
    // menu names accepted too).
    bool Enabled(std::u16string_view action, const KWProjectNode& node);
    // The action a menu name stands for ("make" -> "build" ...), lower case.
    static std::u16string Canonical(std::u16string_view action);

    // --- Editing, keys, check boxes ---
    // A caption edited in place: the rename of the node's kind with that name.
    CKWStr ChangeName(const KWProjectNode& node, const CKWStr& typed);
    // The Delete key: the file, folder (no root), project or make file taken out; a folder that holds
    // files only after the user agreed, as its menu item does.
    CKWStr DeleteNode(const KWProjectNode& node);
    // The make file becomes the current one (unchecking does nothing).
    CKWStr SetCurrentMakeFile(const KWProjectNode& node, bool checked);
    // Sets or clears the file's "ViewFlag".
    CKWStr SetMark(const KWProjectNode& node, bool marked);
    // Adds the files (absolute local names) as "addsrc" does; without files, asks as "addsrc" or
    // "otherfile" do by the node's root.
    CKWStr AddFiles(const KWProjectNode& node, const std::vector<CKWStr>& files);

    // --- View options ---
    static CKWStr ViewType(); // "logical", "compress" or "layer" ("logical" when unset or unknown)
    static CKWStr SortOrder(); // "nosort", "ascend" or "descend" ("nosort" when unset or unknown)
    // "check" or "uncheck".
    CKWStr OptionState(std::u16string_view option, const KWProjectNode& node) const;
    // Stores the option (the word in "viewtype" or "sort", or the check value in the node's
    // "ShowBySelect") and redraws; false for an unknown option.
    bool SetOption(std::u16string_view option, std::u16string_view checkValue, const KWProjectNode& node);
    // Stores "sort" and redraws; false for an unknown word.
    bool SetSort(std::u16string_view word);

    // --- Drops ---
    // The kind of dropping dragged onto target; empty when refused.
    static CKWStr DropKind(const KWProjectNode& dragged, const KWProjectNode& target);
    // Carries out a drop in the logical display; a kind given must be the one the nodes make.
    CKWStr Drop(std::u16string_view kind, const KWProjectNode& dragged, const KWProjectNode& target);

    // --- Captions ---
    static CKWStr TargetCaption(const KWProjectNode& node);
    static CKWStr ExeCaption(const KWProjectNode& node);
    static CKWStr MakeFileCaption(const KWProjectNode& node);
    static bool MakeFileChecked(const KWProjectNode& node);

    // Whether a typed name may be sent (trimmed first).
    static bool ValidName(const CKWStr& name);

private:
    int32_t Send(const CKWStr& line, bool update, bool showsItsOwnBox = false);
    void Redraw(const KWProjectNode& node, bool all = false);
    // The name asked for (the dictionary's question, offered text); nothing when cancelled, empty,
    // unchanged or refused.
    std::optional<CKWStr> AskName(const char16_t* question, const CKWStr& offered);
    std::optional<CKWStr> CheckedName(const CKWStr& typed, const CKWStr& old);
    void ShowBox(const CKWStr& message, bool warning, const CKWStr& caption = {});
    CKWStr Result() const;

    // Whether the folder of the node may be deleted: asked when it takes files out of the project.
    bool FolderMayGo(const KWProjectNode& node);
    bool AllFilesMayGo(const KWProjectNode& node);
    CKWStr AddSources(const KWProjectNode& node, const std::vector<CKWStr>& files, bool other);
    CKWStr Rename(const KWProjectNode& node, const CKWStr& name);

    bool m_sent = false;
    int32_t m_code = 0;
};
