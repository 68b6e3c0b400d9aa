// The start dialog's choices as a model: what it offers (the last project, the recent projects, the
// import of a previous version's project while something serves it) and the command line each choice
// becomes. The dialog itself only shows the offer and hands back the choice.
#pragma once

#include "core/KWStr.h"

#include <optional>
#include <vector>

enum class KWStartChoice { PreviousProject, CreateNew, OpenExisting, SelectProject, ImportV4, Cancel };

struct KWStartOffer {
    CKWStr caption;                    // "welcome"
    std::vector<CKWStr> choiceCaptions; // in the order of KWStartChoice, access keys included
    CKWStr cancelCaption;              // "Cancel"
    CKWStr lastProject;                // empty: none (the first choice is disabled)
    std::vector<CKWStr> recentProjects; // newest first
    bool importAvailable = false;
    CKWStr picture; // the installation's "Image/Splash2.bmp"
};

struct KWStartAnswer {
    KWStartChoice choice = KWStartChoice::Cancel;
    CKWStr chosenFile; // with SelectProject
};

KWStartOffer MakeStartOffer();
// The command line a choice runs; nothing for Cancel and CreateNew (the wizard is asked for later).
std::optional<CKWStr> StartChoiceLine(const KWStartAnswer& answer);
