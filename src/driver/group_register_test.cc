/*
 * Checks that GroupRegister keeps each 16-bit group number once, in order of first appearance, and
 * has no fixed capacity.
 */
#include "driver/group_register.h"

#include <gtest/gtest.h>

#include "common/coding.h"

namespace celbind {
namespace {

TEST(GroupRegister, KeepsFirstAppearanceOrderOfStoredGroupNumbers) {
  GroupRegister groups;
  for (int64_t answered : {5, 1, 5, 65537, -1, 65535, 1}) groups.add(low16(answered));
  EXPECT_EQ(groups.groups(), (std::vector<int16_t>{5, 1, -1}));  // 65537 is 1, 65535 is -1
  EXPECT_EQ(groups.size(), 3u);
}

TEST(GroupRegister, GrowsPastFourThousandNinetySixGroups) {
  GroupRegister groups;
  for (int i = 0; i < 5000; ++i) groups.add(static_cast<int16_t>(i));
  // The second pass repeats known numbers, so the size must stay at 5000.
  for (int i = 0; i < 5000; ++i) groups.add(static_cast<int16_t>(i));
  EXPECT_EQ(groups.size(), 5000u);
  EXPECT_EQ(groups.groups()[4096], 4096);
}

}  // namespace
}  // namespace celbind
