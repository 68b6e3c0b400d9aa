// The GUI definitions of the list and tree windows: \DB_GuiDef\KWV5Manifest, whose "GUI" keys hold
// "WINDOW" keys. A window definition is found by its value "NAME", and each of its tables (a sub-key)
// by the table's value "NAME"; names and value names compare without regard to case. Definitions come
// from files in the tree database's XML format, named by the start-up file's "SList" and "DList" lines.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kwguidef {

int32_t ManifestKey();
// Adds the definitions of a file under the manifest. A file that does not load adds nothing and
// answers false, with what is wrong in why.
bool LoadFile(const CKWStr& path, CKWStr& why);
// The files the start-up file names; each that fails is named in the command log and the others load.
void LoadStartupDefinitions();

// Names of windows, tables and values compare ignoring case.
bool SameName(std::u16string_view a, std::u16string_view b);

struct KWWindowDefinition {
    CKWStr name; // its value NAME
    int32_t key = 0;
};
// The named window definitions of the manifest, in order.
std::vector<KWWindowDefinition> Windows();
// The window definition named name; 0 when there is none.
int32_t FindWindow(std::u16string_view name);
// The table of a window definition; 0 when it has none (its feature is then off).
int32_t FindTable(int32_t window, std::u16string_view table);
// A value of a key by its name; empty when absent.
CKWStr Value(int32_t key, std::u16string_view name);
// Whether a switch value is on: set, and neither "false" (any case) nor "0".
bool IsOn(const CKWStr& value);
// The rows of a table: its sub-keys, in order.
std::vector<int32_t> Rows(int32_t table);

// One KWFont /AddList for the targets of a window's FontColorTable (window name, caption, target,
// translated target, font name, size, style, colour, background, fixedPitch, styleOption).
void RegisterFonts(const CKWStr& window, const CKWStr& caption, int32_t fontColorTable);

} // namespace kwguidef
