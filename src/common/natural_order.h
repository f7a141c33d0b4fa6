#ifndef CELBIND_COMMON_NATURAL_ORDER_H_
#define CELBIND_COMMON_NATURAL_ORDER_H_

#include <string>

namespace celbind {

// Whether `a` comes before `b` when runs of digits compare by their value
// ("walk2" before "walk10") and everything else byte by byte. Names equal
// that way ("walk01", "walk1") fall back to plain byte order.
bool naturalLess(const std::string& a, const std::string& b);

}  // namespace celbind

#endif  // CELBIND_COMMON_NATURAL_ORDER_H_
