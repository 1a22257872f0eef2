// The online tests' test server, built into this program as well: the window's usage event
// goes to it.
#include "../online/TestHttpServer.cpp"
