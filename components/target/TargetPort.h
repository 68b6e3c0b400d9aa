// A TCP port of the loopback that nobody listens on now. Another program may take it before qemu does;
// the session then asks again.
#pragma once

// 0 when the system has none to give.
int FreeLoopbackPort();
