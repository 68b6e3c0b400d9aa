#include "AsmChange.h"

CAsmChange::CAsmChange(Kind kind, uint32_t address) : m_kind(kind), m_address(address) {}

bool CAsmChange::Read() { return false; }

CKWStr CAsmChange::Caption() const { return {}; }

CKWStr CAsmChange::Label() const { return {}; }

bool CAsmChange::Confirm(const CKWStr&) { return false; }
