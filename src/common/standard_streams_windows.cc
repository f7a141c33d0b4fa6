#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "common/standard_streams.h"

namespace celbind {

void useBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

namespace {

UINT outputCodePageBefore = 0;
UINT inputCodePageBefore = 0;

void giveCodePagesBack() {
  if (outputCodePageBefore != 0) SetConsoleOutputCP(outputCodePageBefore);
  if (inputCodePageBefore != 0) SetConsoleCP(inputCodePageBefore);
}

}  // namespace

// The code pages belong to the console, which outlives the program: they
// are set for the run and given back at its end.
void useUtf8Console() {
  const UINT output = GetConsoleOutputCP();
  const UINT input = GetConsoleCP();
  // 0: no console is attached.
  if (output != 0 && output != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) outputCodePageBefore = output;
  if (input != 0 && input != CP_UTF8 && SetConsoleCP(CP_UTF8)) inputCodePageBefore = input;
  if (outputCodePageBefore != 0 || inputCodePageBefore != 0) std::atexit(giveCodePagesBack);
  // The console takes UTF-8 only in whole characters: unbuffered, standard
  // error would reach it a byte at a time. Buffered, each piece of a message
  // (std::cerr flushes after each) reaches it in one write.
  if (output != 0) std::setvbuf(stderr, nullptr, _IOFBF, 4096);
}

// A write to a closed pipe already fails with an error here: there is no
// signal for it.
void reportBrokenPipesAsWriteErrors() {}

// Any character device counts, the console and also NUL, which then only
// costs the work ahead.
bool standardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

bool isTerminalStandardError(const std::ostream& stream) {
  return &stream == &std::cerr && _isatty(_fileno(stderr)) != 0;
}

}  // namespace celbind
