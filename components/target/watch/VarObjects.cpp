#include "components/target/watch/VarObjects.h"

namespace kwtarget {

void ForgetVariableObjects() {}

void CWatchBatch::Open() {}

void CWatchBatch::Close() {}

} // namespace kwtarget
