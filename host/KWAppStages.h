// The stages of the application's life, each a function of the folder that owns the work, walked in
// table order by CKWMainApp: the start-up, the close request and the end of the application. A later
// feature adds its stage as one row in its place. A start-up stage that answers non-zero stops the
// start-up with that exit status; a close stage that answers non-zero keeps the studio open; the
// answers of the end stages are not read.
#pragma once

#include <span>

class CKWMainApp;

struct KWAppStage {
    const char* name;
    int (*run)(CKWMainApp& app);
};

std::span<const KWAppStage> StartupStages();
std::span<const KWAppStage> CloseStages();
std::span<const KWAppStage> EndStages();
