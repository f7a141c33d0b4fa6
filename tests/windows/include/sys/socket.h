// The unit tests' sockets on Windows come from Winsock (tests that need POSIX
// sockets are in tests/windows/skipped.txt; this lets their sources build).
#pragma once
#include <winsock2.h>
