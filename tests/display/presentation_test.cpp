// SPDX-License-Identifier: MIT
// The presentation policy on a clock of the test's own: the pace of images no key asked
// for, and a key at any moment of automatic turning answered at once.
#include "platform/display/presentation.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "tests/platform/graphics_fixture.h"

namespace pc::display {
namespace {

constexpr std::uint64_t DrawMs = 6;     // the time the program takes for one image
constexpr std::uint64_t RefreshMs = 7;  // WaitForRefresh at most this long

// Keys that arrive at given times, a clock that only waits move on, and every picture shown.
class FakePort final : public DisplayPort, public Host {
 public:
  struct Shot {
    std::uint64_t at_ms;
    int page;
  };
  explicit FakePort(GraphicsDevice& graphics)
      : graphics_(graphics), keyboard_(*this), presentation_(*this, screen_, graphics) {}

  bool PumpEvents() override {
    bool pushed = false;
    while (!keys_at_.empty() && keys_at_.front() <= now_) {
      keys_at_.pop_front();
      keyboard_.Push(KeyCode{0x4B, true});
      pushed = true;
    }
    return pushed;
  }
  bool WaitForEvent(int timeout_ms, bool /*for_key*/) override {
    std::uint64_t until = now_ + static_cast<std::uint64_t>(timeout_ms);
    if (!keys_at_.empty() && keys_at_.front() < until) until = std::max(now_, keys_at_.front());
    now_ = until;
    return PumpEvents();
  }
  void Show(const View& view) override {
    shots.push_back({now_, view.picture.graphics ? view.picture.visual_page : -1});
  }
  void WaitForRefresh() override { now_ += RefreshMs - now_ % RefreshMs; }
  std::uint64_t NowMs() const override { return now_; }

  void FetchKeys(Keyboard& keyboard, bool wait) override {
    presentation_.FetchKeys(keyboard, wait);
  }
  void Delay(int delay_ms) override { presentation_.Delay(delay_ms); }
  void DisplayChanged() override { presentation_.DisplayChanged(); }

  // The graph screen's loop: draws an image on the hidden page and flips to it, by itself
  // while no key came, and once more for the first key; returns when that one is shown.
  void TurnUntilKey(int images_at_most) {
    int page = graphics_.VisualPage();
    for (int i = 0; i < images_at_most; ++i) {
      const bool key = keyboard_.KeyPressed();
      if (key) {
        keyboard_.ReadKey();
        keyboard_.ReadKey();
      }
      page = 1 - page;
      graphics_.SetActivePage(page);
      graphics_.PutPixel(i % 600, 10, 1 + i % 15);  // a new image
      now_ += DrawMs;
      graphics_.SetVisualPage(page);
      presentation_.DisplayChanged();
      if (key) return;
    }
  }

  std::uint64_t now_ = 1000;
  std::deque<std::uint64_t> keys_at_;
  std::vector<Shot> shots;
  GraphicsDevice& graphics_;
  TextScreen screen_;
  Keyboard keyboard_;
  Presentation presentation_;
};

GraphicsDevice TwoPages() {
  GraphicsDevice g = graphics_fixture::Ega();
  return g;
}

TEST(Presentation, ImagesNoKeyAskedForComeAtMostTenASecondWithTheOldPageHeldBetween) {
  GraphicsDevice graphics = TwoPages();
  FakePort port(graphics);
  port.presentation_.Reset();
  port.TurnUntilKey(30);
  // The flips as they went on view: each page change in the shots.
  std::vector<std::uint64_t> flips;
  for (std::size_t i = 1; i < port.shots.size(); ++i)
    if (port.shots[i].page != port.shots[i - 1].page) flips.push_back(port.shots[i].at_ms);
  ASSERT_GE(flips.size(), 25u);
  for (std::size_t i = 2; i < flips.size(); ++i)
    EXPECT_GE(flips[i] - flips[i - 1], UnpromptedImageMs) << "image " << i;
  // 30 images in about three seconds: the pace, not the drawing, sets the time.
  EXPECT_GE(port.now_ - 1000, 28 * UnpromptedImageMs);
  EXPECT_LE(port.now_ - 1000, 30 * (UnpromptedImageMs + DrawMs + RefreshMs));
}

// A key at every moment of an image's cycle: while the image is drawn, held, or shown. Its
// answer is never held for the pace.
TEST(Presentation, AKeyAtAnyMomentOfAutomaticTurningIsAnsweredAtOnce) {
  for (std::uint64_t offset = 0; offset < 3 * UnpromptedImageMs; offset += 3) {
    GraphicsDevice graphics = TwoPages();
    FakePort port(graphics);
    port.presentation_.Reset();
    const std::uint64_t key_ms = 1500 + offset;
    port.keys_at_.push_back(key_ms);
    port.TurnUntilKey(1000);
    ASSERT_TRUE(port.keys_at_.empty()) << "the key at " << key_ms << " was never read";
    ASSERT_FALSE(port.shots.empty());
    const FakePort::Shot answer = port.shots.back();
    EXPECT_EQ(answer.page, graphics.VisualPage());
    // Read at the next test at the latest (one image drawn, refresh, and a held image's
    // own draw), then drawn and shown at the next refresh.
    EXPECT_LE(answer.at_ms - key_ms, 2 * (DrawMs + RefreshMs)) << "key at " << key_ms;
  }
}

TEST(Presentation, AnIdleTestWaitsForTheBlinkOrAKey) {
  GraphicsDevice graphics(Adapter::EgaVga);
  FakePort port(graphics);
  port.presentation_.Reset();
  port.keys_at_.push_back(2600);
  port.keyboard_.ReadKey();  // waits, waking for the blink only
  EXPECT_EQ(port.now_, 2600u);
  for (const FakePort::Shot& shot : port.shots) EXPECT_EQ(shot.page, -1);
  // About one picture each half blink: 1.6 s of waiting.
  EXPECT_LE(port.shots.size(), 1 + 1600 / BlinkHalfMs + 1);
  EXPECT_EQ(port.presentation_.TimeToNextChange(2600), static_cast<int>(BlinkHalfMs - 100 + 1));
}

}  // namespace
}  // namespace pc::display
