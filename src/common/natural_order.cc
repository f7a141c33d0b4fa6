#include "common/natural_order.h"

#include <cctype>

namespace celbind {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Compares the digit runs starting at a[i] and b[j] by value, moving both
// past them: negative, zero or positive.
int compareNumbers(const std::string& a, size_t& i, const std::string& b, size_t& j) {
  while (i < a.size() && a[i] == '0' && i + 1 < a.size() && isDigit(a[i + 1])) ++i;
  while (j < b.size() && b[j] == '0' && j + 1 < b.size() && isDigit(b[j + 1])) ++j;
  size_t aEnd = i;
  size_t bEnd = j;
  while (aEnd < a.size() && isDigit(a[aEnd])) ++aEnd;
  while (bEnd < b.size() && isDigit(b[bEnd])) ++bEnd;
  // Without leading zeros, the longer run is the larger number.
  int order = static_cast<int>(aEnd - i) - static_cast<int>(bEnd - j);
  if (order == 0) order = a.compare(i, aEnd - i, b, j, bEnd - j);
  i = aEnd;
  j = bEnd;
  return order;
}

}  // namespace

bool naturalLess(const std::string& a, const std::string& b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      const int order = compareNumbers(a, i, b, j);
      if (order != 0) return order < 0;
    } else if (a[i] != b[j]) {
      return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    } else {
      ++i;
      ++j;
    }
  }
  if ((i < a.size()) != (j < b.size())) return j < b.size();
  return a < b;
}

}  // namespace celbind
