#pragma once

#include "TestHttpServer.h"

// The https server behind the theme and music download addresses of this test program: the
// program reads its address once at start, so it listens before any static initialiser runs.
// Its certificate is trusted by the default TLS configuration once this is first called.
TestHttpServer& themeServer();
