// The online tests' https test server, built into this program as well: the downloads of the
// library run against it.
#include "../online/TestHttpServer.cpp"
