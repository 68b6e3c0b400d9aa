// A TCP port of the loopback that nobody listens on now. Another program may take it before qemu does;
// the session then asks again.
#pragma once

// 0 when the system has none to give.
int FreeLoopbackPort();
// Whether the process pid itself listens on 127.0.0.1:port (a socket of its own, as /proc tells), so
// that nothing else that took the port is talked to in its place.
bool ListensOnLoopback(int pid, int port);
