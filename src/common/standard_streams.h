#ifndef CELBIND_COMMON_STANDARD_STREAMS_H_
#define CELBIND_COMMON_STANDARD_STREAMS_H_

#include <ostream>

namespace celbind {

// Puts standard input, output and error into binary mode where the system
// has a text mode (Windows): the answers are read byte for byte (a Ctrl-Z
// byte does not end them) and no printed line gains a carriage return.
// Every program calls it first thing.
void useBinaryStandardStreams();

// Has a console the program runs in show its output as UTF-8 and pass
// typed answers on as UTF-8, the encoding of every name and message, so
// that "café" or "日本" show as they are, whatever the console's own code
// page; its code pages are given back when the program ends. Does nothing
// where no console is attached (output to a file or a pipe) and on systems
// whose terminals take the bytes as they are. Every program calls it first
// thing.
void useUtf8Console();

// Makes a write to a pipe that nobody reads any more fail with an error the
// program reports, instead of ending the program at once by a signal (on
// systems that have one): a run whose standard output is gone still
// finishes its archive.
void reportBrokenPipesAsWriteErrors();

// Whether standard input is a terminal, where a person types each answer
// after seeing its prompt.
bool standardInputIsTerminal();

// Whether `stream` is the program's standard error and that a terminal,
// where a person watches long work go on (and no file keeps what it says).
bool isTerminalStandardError(const std::ostream& stream);

}  // namespace celbind

#endif  // CELBIND_COMMON_STANDARD_STREAMS_H_
