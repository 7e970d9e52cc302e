#pragma once
// Two quick looks at TCP ports through the system's sockets (the desk links
// no network library): whether a server's port takes a connection, and a
// free port on this machine.
#include <QString>

namespace quadrillo {

// Whether `host` (a name or an address) takes a connection on `port` within
// `timeoutMs` (each of the host's addresses in turn, within the same time).
// The name itself is resolved by the system first.
bool tcpPortAnswers(const QString &host, int port, int timeoutMs);

// `wanted` when it can be listened on at 127.0.0.1 now, otherwise a port the
// system gives for the asking; 0 when neither.
int freeLocalPort(int wanted);

} // namespace quadrillo
