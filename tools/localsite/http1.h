#pragma once
// The local site's HTTP/1.1 side: the requests of one connection, one after the other, with
// keep-alive.

#include "localsite/connection.h"

// Serves the connection until the client goes away, closes it, or the site stops.
void ServeHttp1(TConnectionIo& io, TSiteBackend& site, int connection, bool tls);
