// The online tests' https test server, built into this program as well: the theme packages
// are downloaded from it.
#include "../online/TestHttpServer.cpp"
