#pragma once
// The local site's HTTP/2 side: one TLS connection whose client chose "h2", its requests
// multiplexed, each answered after its own delay.

#include "localsite/sitebackend.h"

// Serves the connection until the client goes away or the site stops.
void ServeHttp2(TSiteStream& stream, TSiteBackend& site, int connection, bool resumed);
