#ifndef CELBIND_SCRIPT_ANSWER_CHECK_H_
#define CELBIND_SCRIPT_ANSWER_CHECK_H_

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace celbind {

// Runs an answer script through celbind's own run, in this process, with
// the archive built in memory and thrown away, and prints every problem as
// "NAME:LINE: message", then the summary the run prints (when it gets that
// far) and "N sprites, M problems". `runArgs` are celbind's options (-c,
// -f, -p). Returns 0 when there are no problems, 1 otherwise.
int checkAnswers(const std::string& answersName, std::istream& answers,
                 const std::vector<std::string>& runArgs, std::ostream& out);

}  // namespace celbind

#endif  // CELBIND_SCRIPT_ANSWER_CHECK_H_
