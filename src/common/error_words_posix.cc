#include <cstring>

#include "common/error_words.h"

namespace celbind {

std::string errorWords(int error) { return std::strerror(error); }

std::string errorWords(const std::error_code& error) {
  if (error.category() == std::generic_category() || error.category() == std::system_category()) {
    return errorWords(error.value());
  }
  return error.message();
}

}  // namespace celbind
