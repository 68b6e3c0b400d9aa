#include "DisasmSearch.h"

CDisasmSearchWin::CDisasmSearchWin() = default;

bool CDisasmSearchWin::Accept(const Request&) { return false; }

std::optional<uint32_t> CDisasmSearchWin::Run(uint32_t from) { return Run(from, m_last.up); }

std::optional<uint32_t> CDisasmSearchWin::Run(uint32_t, bool) { return std::nullopt; }
