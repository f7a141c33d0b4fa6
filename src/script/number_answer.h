#ifndef CELBIND_SCRIPT_NUMBER_ANSWER_H_
#define CELBIND_SCRIPT_NUMBER_ANSWER_H_

#include <cstdint>
#include <string>

namespace celbind {

// What is wrong with a numeric answer that the run took as `value` for a
// 16-bit field named `field` ("group"): "" for a plain decimal integer
// (optional sign, digits, then nothing or a remark after a blank) that
// fits the field; otherwise the problem and the value that would be stored.
std::string numberAnswerProblem(const std::string& answer, int32_t value, const char* field);

// Whether `word` is exactly a plain decimal integer that fits a signed
// 16-bit field, and its value.
bool readPlainInt16(const std::string& word, int16_t& value);

}  // namespace celbind

#endif  // CELBIND_SCRIPT_NUMBER_ANSWER_H_
