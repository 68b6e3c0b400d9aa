// The new-project wizard's rules, apart from its dialog: the template catalogue of the installation's
// "conf/" (items "conf/template/<item>.kwp5", captions "conf/<item>.caption"), the checks of the OK
// button and the command lines it sends to create the project.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kwwizard {

struct KWWizardItem {
    CKWStr name;    // "template_Sample_KM32": the item's file name without ".kwp5"
    CKWStr series;  // its third "_" field
    CKWStr caption; // in the current language, else "JPN", else the name
    CKWStr picture; // "bmp": a file below the installation folder, empty when none
    CKWStr attributes;
    bool isDefault = false; // a "default" line in its caption file
};

// The lines of a caption file's bytes: UTF-8 or UTF-16LE by their byte-order mark, else code page 932,
// each trimmed of blanks, tabs and line ends.
std::vector<CKWStr> CaptionLines(std::string_view bytes);

// The catalogue of the installation's "conf/" folder, grouped by series, each series' items by name.
std::vector<KWWizardItem> Catalogue(const CKWStr& confFolder, std::u16string_view language);
std::vector<KWWizardItem> InstalledCatalogue();

// The template an item passes on: "New" when its second field holds "Sample", else "Empty"; nothing
// when the item's name has fewer than three fields.
std::optional<CKWStr> TemplateOf(const KWWizardItem& item);

enum class KWWizardMode { NewProject, AddToGroup, NewGroup };

struct KWWizardRequest {
    KWWizardItem item;
    CKWStr name;
    CKWStr folder;
    KWWizardMode mode = KWWizardMode::NewProject;
    CKWStr group; // the new group's name
};

// Why the request cannot be sent (a dictionary name), before anything is sent; nothing when it can.
std::optional<const char16_t*> Problem(const KWWizardRequest& request);

// What the OK button does after its checks, through the bus as the host: /CreateCheck (an answer other
// than "true" or "overwrite" stops it: "false" quietly, any other shown under the wizard's title), the
// folder remembered in the folder group NewProject, then the creation the mode asks for; a new group's
// missing folder is made once the user agreed, as the project's own creation does. A project made
// remembers its location for the next start. The code of the last command sent; negative when the
// dialog should stay open.
int32_t Run(const KWWizardRequest& request);

// Where the wizard places new projects: the location used last while it is a folder, else the user's
// folder of projects ("<UserDir>project").
CKWStr StartLocation();
// The folder proposed for a project of that name: a folder of its own name in location.
CKWStr ProposedFolder(const CKWStr& location, const CKWStr& name);
// The location a project made in folder leaves for the next one: the folder around it when the folder
// bears the project's name, else the folder itself.
CKWStr LocationOf(const CKWStr& folder, const CKWStr& name);

// Whether a group with projects is open, so that "add to the current group" can be offered.
bool CanAddToCurrentGroup();

} // namespace kwwizard
