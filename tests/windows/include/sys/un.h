// sockaddr_un on Windows (see sys/socket.h beside this file).
#pragma once
#include <winsock2.h>
#include <afunix.h>
