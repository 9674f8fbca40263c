// SPDX-License-Identifier: MIT
// The keyboard buffer: the two-read rule for extended keys and how the host is asked.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/fake_pc.h"

namespace {

using pc::KeyCode;

TEST(Keyboard, ExtendedKeyReadsAsZeroThenItsScanCode) {
  vtest::FakeHost host({KeyCode::Scan(pc::scan::Up), KeyCode::Char('a'),
                        KeyCode::Scan(pc::scan::AltK), KeyCode::Char(0xF8)});
  pc::Keyboard keyboard(host);
  std::vector<int> codes;
  for (int i = 0; i < 6; ++i) codes.push_back(keyboard.ReadKey());
  EXPECT_EQ(codes, (std::vector<int>{0, pc::scan::Up, 'a', 0, pc::scan::AltK, 0xF8}));
}

TEST(Keyboard, ScanCodeWaitsInTheBufferAfterTheZero) {
  vtest::FakeHost host({KeyCode::Scan(pc::scan::F1)});
  pc::Keyboard keyboard(host);
  EXPECT_EQ(keyboard.ReadKey(), 0);
  // The second half is already there: no new key is fetched for it.
  const int waits = host.waits, polls = host.polls;
  EXPECT_TRUE(keyboard.KeyPressed());
  EXPECT_EQ(keyboard.ReadKey(), pc::scan::F1);
  EXPECT_EQ(host.waits, waits);
  EXPECT_EQ(host.polls, polls);
}

TEST(Keyboard, KeyPressedPollsWithoutRemovingOrWaiting) {
  vtest::FakeHost host;
  pc::Keyboard keyboard(host);
  EXPECT_FALSE(keyboard.KeyPressed());
  EXPECT_EQ(host.polls, 1);
  EXPECT_EQ(host.waits, 0);

  host.Add(KeyCode::Char('q'));
  EXPECT_TRUE(keyboard.KeyPressed());
  EXPECT_TRUE(keyboard.KeyPressed());  // still there
  EXPECT_EQ(host.polls, 2);            // the second test found the buffer full
  EXPECT_EQ(keyboard.ReadKey(), 'q');
  EXPECT_EQ(host.waits, 0);
  EXPECT_TRUE(keyboard.Empty());
}

TEST(Keyboard, ReadKeyWaitsThroughTheHost) {
  vtest::FakeHost host;
  pc::Keyboard keyboard(host);
  EXPECT_THROW(keyboard.ReadKey(), vtest::KeysUsedUp);
  EXPECT_EQ(host.waits, 1);
}

TEST(Keyboard, DelayIsTheHostsToCarryOut) {
  vtest::FakeHost host;
  pc::Keyboard keyboard(host);
  keyboard.Delay(500);
  keyboard.Delay(1000);
  EXPECT_EQ(host.delays, (std::vector<int>{500, 1000}));
}

}  // namespace
