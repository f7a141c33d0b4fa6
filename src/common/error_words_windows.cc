// Windows' words for the failures of file calls. The file calls turn each
// Windows error into an errno value (platform_files_windows.cc); a sharing
// or lock violation becomes EBUSY, so that a file another program holds
// open is told apart from one this user may not open.
#include <cerrno>
#include <cstring>

#include "common/error_words.h"

namespace celbind {

std::string errorWords(int error) {
  switch (error) {
    case ENOENT:
      return "No such file or folder";
    case EBUSY:
      return "In use by another program";
    case EACCES:
      return "Access is denied";
    case ENAMETOOLONG:
      return "Path too long for the system";
    case ENOSPC:
      return "There is not enough space on the disk";
    case EEXIST:
      return "The file exists";
    case ENOTDIR:
      return "Not a folder";
    case EISDIR:
      return "A folder";
    case EPIPE:
      return "The pipe has been ended";
    case ENOMEM:
      return "Not enough memory";
    case EIO:
      return "A device error";
    default:
      return std::strerror(error);
  }
}

std::string errorWords(const std::error_code& error) {
  if (error.category() == std::generic_category()) return errorWords(error.value());
  return error.message();
}

}  // namespace celbind
