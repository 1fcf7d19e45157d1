/*
 * Overfills a keyboard buffer through PendingKeys and checks that the surplus waits and comes out
 * in the order typed.
 */
#include <gtest/gtest.h>

#include "hosts/pending_keys.h"

namespace {

TEST(PendingKeys, KeepsWhatDoesNotFitAndDeliversInOrder) {
  machine::Keyboard keyboard;
  hosts::PendingKeys pending;
  for (uint16_t k = 1; k <= 20; ++k) pending.Press(keyboard, k);
  EXPECT_EQ(keyboard.Count(), machine::Keyboard::kSlots);
  EXPECT_EQ(pending.Waiting(), 4u);

  uint16_t key = 0;
  ASSERT_TRUE(keyboard.Pop(key));
  EXPECT_EQ(key, 1);
  pending.Press(keyboard, 21);  // still behind the four that wait
  EXPECT_EQ(pending.Waiting(), 4u);
  // MoveInto runs before each Pop, so a waiting key takes the slot that the previous Pop freed.
  for (uint16_t expected = 2; expected <= 21; ++expected) {
    pending.MoveInto(keyboard);
    ASSERT_TRUE(keyboard.Pop(key));
    EXPECT_EQ(key, expected);
  }
  EXPECT_EQ(pending.Waiting(), 0u);
  EXPECT_FALSE(keyboard.HasKey());
}

}  // namespace
