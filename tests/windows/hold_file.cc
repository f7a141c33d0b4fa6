// celbind-hold-file NAME: holds NAME open as a program that lets no other
// program at it does (an image editor, say: no sharing at all), until its
// standard input ends. It says "holding NAME" once the file is open, so a
// case waits for that line, never for a time.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: celbind-hold-file NAME\n");
    return 2;
  }
  // The manifest makes the ANSI calls take UTF-8.
  const HANDLE file = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "celbind-hold-file: cannot open %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  std::printf("holding %s\n", argv[1]);
  std::fflush(stdout);
  char buffer[256];
  DWORD got = 0;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0) {
  }
  CloseHandle(file);
  return 0;
}
