#include "KWSourceFiles.h"

std::optional<CKWStr> FindSourceFile(CKWProjectRecord&, const CKWStr&) { return std::nullopt; }
