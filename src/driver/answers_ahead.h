#ifndef CELBIND_DRIVER_ANSWERS_AHEAD_H_
#define CELBIND_DRIVER_ANSWERS_AHEAD_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace celbind {

// The graphic files the answers in `held` will name, in order, among the
// next `limit` names those `wanted` accepts (all when null), when `held`
// starts just after a graphic file's name
// (with that sprite's four numbers). The dialogue is followed as the sprite
// loop follows it (comments, menus, answers that are no number); only whole
// lines count, and an empty name ends the list as it ends the answers. A
// guess for work done ahead: what the run does with each answer is decided
// when it reads it.
std::vector<std::string> graphicNamesAhead(std::string_view held, size_t limit,
                                           bool (*wanted)(std::string_view name) = nullptr);

}  // namespace celbind

#endif  // CELBIND_DRIVER_ANSWERS_AHEAD_H_
