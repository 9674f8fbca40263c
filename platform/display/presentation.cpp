// SPDX-License-Identifier: MIT
// The presentation policy shared by the window and the web page.
#include "platform/display/presentation.h"

#include <algorithm>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace pc::display {

Presentation::Presentation(DisplayPort& port, const TextScreen& screen,
                           const GraphicsDevice& graphics)
    : port_(port), screen_(screen), graphics_(graphics) {
  Reset();
}

void Presentation::Reset() {
  graphics_before_change_ = graphics_.GraphicsShown();
  page_before_change_ = graphics_.VisualPage();
}

View Presentation::CurrentView(std::uint64_t now_ms) const {
  View view;
  view.picture = ShownNow(screen_, graphics_, BlinkVisible(now_ms));
  view.overlay = port_.Overlay(now_ms);
  return view;
}

bool Presentation::PresentIfChanged() {
  View view = CurrentView(port_.NowMs());
  if (shown_valid_ && view == shown_) return false;
  Present(view);
  return true;
}

void Presentation::Present(const View& view) {
  shown_ = view;
  shown_valid_ = true;
  port_.Show(shown_);
}

int Presentation::TimeToNextChange(std::uint64_t now_ms) const {
  std::uint64_t next = now_ms + MaxWaitMs;
  // A wait that ends at the blink's boundary itself may wake a moment early on a coarse
  // timer and find nothing changed; a millisecond more makes it wake once.
  if (!graphics_.GraphicsShown())
    next = std::min(next, (now_ms / BlinkHalfMs + 1) * BlinkHalfMs + 1);
  if (const std::uint64_t change = port_.OverlayChangesAt(now_ms); change > now_ms)
    next = std::min(next, change);
  return static_cast<int>(std::clamp<std::uint64_t>(next - now_ms, 1, MaxWaitMs));
}

bool Presentation::Pump() {
  const bool pushed = port_.PumpEvents();
  if (pushed) ++keys_since_image_;
  return pushed;
}

bool Presentation::Wait(int timeout_ms, bool for_key) {
  const bool pushed = port_.WaitForEvent(timeout_ms, for_key);
  if (pushed) ++keys_since_image_;
  return pushed;
}

void Presentation::FetchKeys(Keyboard& keyboard, bool wait) {
  const bool pushed = Pump();
  PresentIfChanged();

  const bool graphics_shown = graphics_.GraphicsShown();
  const std::uint64_t generation = graphics_shown ? graphics_.Generation() : screen_.Generation();
  const bool drew_since_test =
      generation != tested_generation_ || graphics_shown != tested_graphics_;

  // A test that finds no key and nothing new to show waits for one, as long as nothing
  // changes by itself; a program that draws between its tests (automatic turning) runs on.
  if (wait || (!pushed && !drew_since_test)) {
    while (keyboard.Empty()) {
      Wait(TimeToNextChange(port_.NowMs()), true);
      PresentIfChanged();
      if (!wait) break;
    }
  }
  tested_generation_ = generation;
  tested_graphics_ = graphics_shown;
}

void Presentation::Delay(int delay_ms) {
  const std::uint64_t deadline = port_.NowMs() + static_cast<std::uint64_t>(std::max(delay_ms, 0));
  for (;;) {
    Pump();
    PresentIfChanged();
    const std::uint64_t now = port_.NowMs();
    if (now >= deadline) return;
    Wait(std::min(static_cast<int>(deadline - now), TimeToNextChange(now)), false);
  }
}

// The page that was on view stays, with what the program wrote on it while it drew the new
// image, until the image's turn comes. A key ends the wait: the program then answers it
// with an image of its own, which no longer waits, and the held one is never shown.
bool Presentation::HoldUnpromptedImage(int previous_page) {
  View before = CurrentView(port_.NowMs());
  before.picture.visual_page = previous_page;
  if (!shown_valid_ || before != shown_) Present(before);
  const std::uint64_t due = last_image_ms_ + UnpromptedImageMs;
  for (;;) {
    if (Pump()) return false;
    const std::uint64_t now = port_.NowMs();
    if (now >= due) return true;
    if (Wait(static_cast<int>(due - now), false)) return false;
  }
}

void Presentation::DisplayChanged() {
  const bool graphics = graphics_.GraphicsShown();
  const bool was_graphics = graphics_before_change_;
  const int page = graphics_.VisualPage();
  const int previous_page = page_before_change_;
  graphics_before_change_ = graphics;
  page_before_change_ = page;
  if (!graphics || !was_graphics) {
    // A mode switch is shown at the next key test, once the new screen is drawn, so that a
    // half-built screen never flashes up; keys before it were no turning keys.
    port_.ModeSwitched();
    last_image_ms_ = 0;
    return;
  }
  // A page flip. An image no key asked for waits for its turn; one that answers a key goes
  // on view at the next refresh.
  port_.FlipDrawn();
  const bool paced = keys_since_image_ == 0 && last_image_ms_ != 0 && previous_page != page;
  if (paced && !HoldUnpromptedImage(previous_page)) return;
  port_.WaitForRefresh();
  // Keys read from here on come after this image: they are answered by the next one.
  keys_since_image_ = 0;
  Present(CurrentView(port_.NowMs()));
  last_image_ms_ = port_.NowMs();
  port_.FlipShown(paced);
}

}  // namespace pc::display
