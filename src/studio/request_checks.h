#ifndef CELBIND_STUDIO_REQUEST_CHECKS_H_
#define CELBIND_STUDIO_REQUEST_CHECKS_H_

// What the studio asks of every request before it answers it: the
// judgements alone, with no server in sight, so that a table of requests
// can test them.

#include <string>

namespace celbind {

// The names the studio answers to on its port: 127.0.0.1, localhost and
// [::1]. Any other Host (a name a DNS rebinding pointed here) is refused.
bool hostAllowed(const std::string& host, int port);

// A request that changes a file must come from the studio's own page: its
// Origin is http:// and an allowed host of the port.
bool originAllowed(const std::string& origin, int port);

// The token compared in a time that does not tell how much of it matched.
bool tokenMatches(const std::string& given, const std::string& token);

// The request's target as it came (before any decoding): refused when it
// holds anything that could lead out of the studio's few addresses: an
// encoded or double-encoded slash, backslash, dot or NUL, a backslash, a
// "..", an absolute form (scheme and host), or a path not starting with one
// '/'. The query (after '?') may hold percent signs: it only carries the
// token.
bool targetAllowed(const std::string& target);

// A file of the folder's settings the page may read or write by name: one
// plain name (no folder, no link is judged here), of a known kind:
// axes.csv, groups.txt, timing.csv, and palette variants (.act, .pal,
// .gpl); never a frame, never a hidden name.
bool settingsName(const std::string& name);

}  // namespace celbind

#endif  // CELBIND_STUDIO_REQUEST_CHECKS_H_
