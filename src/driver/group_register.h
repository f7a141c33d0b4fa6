#ifndef CELBIND_DRIVER_GROUP_REGISTER_H_
#define CELBIND_DRIVER_GROUP_REGISTER_H_

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace celbind {

// The distinct group numbers seen, as stored (16-bit), in order of first
// appearance. It grows without limit.
class GroupRegister {
 public:
  void add(int16_t group) {
    if (seen_.insert(group).second) order_.push_back(group);
  }
  size_t size() const { return order_.size(); }
  const std::vector<int16_t>& groups() const { return order_; }

 private:
  std::unordered_set<int16_t> seen_;
  std::vector<int16_t> order_;
};

}  // namespace celbind

#endif  // CELBIND_DRIVER_GROUP_REGISTER_H_
