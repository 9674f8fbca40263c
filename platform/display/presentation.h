// SPDX-License-Identifier: MIT
// When a front end shows the screens and how long it lets the program wait: one policy for
// the window and the web page. A front end is a DisplayPort that pumps its events, waits,
// shows a picture and reads a clock; everything else is decided here, once.
//
// The picture is brought up to date whenever the program tests for a key, waits for one or
// pauses. A page flip that answers a key goes on view at once, at the next display refresh.
// Images that come without a key (automatic turning) are shown about ten a second, each for
// long enough to be seen, with the page that was on view, and what the program last wrote
// on it ("Prepocitavam", "Auto"), kept on view in between. A key test that finds nothing,
// with nothing new drawn since the previous test, waits for the next event until the
// picture changes by itself (the cursor's next blink, a message ending), so that an idle
// program sleeps.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/presenter.h"

namespace pc {
class GraphicsDevice;
class Keyboard;
class TextScreen;
}  // namespace pc

namespace pc::display {

// Half a blink cycle of the text screen: characters with the blink bit and the cursor blink
// at about 2 Hz.
inline constexpr std::uint64_t BlinkHalfMs = 250;
// Longest single wait for an event when nothing on view is due to change; events end it at
// once, so it only bounds how long a missed one could wait.
inline constexpr int MaxWaitMs = 500;
// The shortest time an image that came without a key stays on view: ten images a second,
// a pace at which each view of automatic turning can be seen, on any machine.
inline constexpr std::uint64_t UnpromptedImageMs = 100;

// The blink's phase at `now_ms`.
constexpr bool BlinkVisible(std::uint64_t now_ms) {
  return (now_ms / BlinkHalfMs) % 2 == 0;
}

// What is on view: the screens' picture and the front end's own line over it.
struct View {
  Shown picture;
  std::string overlay;
  friend bool operator==(const View&, const View&) = default;
};

// What a front end does for the policy.
class DisplayPort {
 public:
  virtual ~DisplayPort() = default;
  // Handles every queued event; true when a key went into the program's keyboard.
  virtual bool PumpEvents() = 0;
  // Waits up to `timeout_ms` for an event, then handles it and every one queued after it;
  // true when a key went into the keyboard. `for_key`: the program waits for input (not a
  // pause or an image's turn), having dealt with every key so far.
  virtual bool WaitForEvent(int timeout_ms, bool for_key) = 0;
  // Draws `view` of the screens.
  virtual void Show(const View& view) = 0;
  // Returns at the display's next refresh, the moment to show a page flip.
  virtual void WaitForRefresh() = 0;
  // Milliseconds of a steady clock.
  virtual std::uint64_t NowMs() const = 0;

  // The front end's line over the picture at `now_ms` (empty for none), and when it next
  // changes by itself (0: it does not).
  virtual std::string Overlay(std::uint64_t /*now_ms*/) const { return {}; }
  virtual std::uint64_t OverlayChangesAt(std::uint64_t /*now_ms*/) const { return 0; }

  // A page flip is finished and about to be shown (or held for its turn).
  virtual void FlipDrawn() {}
  // A page flip went on view; `paced` when it waited for its turn.
  virtual void FlipShown(bool /*paced*/) {}
  // The screen switched between text and graphics: keys before it answer no image.
  virtual void ModeSwitched() {}
};

class Presentation {
 public:
  Presentation(DisplayPort& port, const TextScreen& screen, const GraphicsDevice& graphics);

  // The Host's calls (host.h), for the front end to pass on.
  void FetchKeys(Keyboard& keyboard, bool wait);
  void Delay(int delay_ms);
  void DisplayChanged();
  // The machine's screens are as the program starts, before it runs.
  void Reset();

  // What is on view now, as the port would show it.
  View CurrentView(std::uint64_t now_ms) const;
  // Draws the view again when it differs from the one shown; true when it did.
  bool PresentIfChanged();
  // The next chance to present draws again (the window was uncovered or resized).
  void Invalidate() { shown_valid_ = false; }
  // Milliseconds until the view changes by itself (blink, overlay); at least 1, at most
  // MaxWaitMs.
  int TimeToNextChange(std::uint64_t now_ms) const;

 private:
  bool Pump();
  bool Wait(int timeout_ms, bool for_key);
  void Present(const View& view);
  // Holds an image that came without a key until its turn; false when a key came first.
  bool HoldUnpromptedImage(int previous_page);

  DisplayPort& port_;
  const TextScreen& screen_;
  const GraphicsDevice& graphics_;
  View shown_;
  bool shown_valid_ = false;
  std::uint64_t tested_generation_ = 0;  // drawing state at the previous key test
  bool tested_graphics_ = false;
  bool graphics_before_change_ = false;  // to tell page flips from mode switches
  int page_before_change_ = 0;           // the page on view before a flip
  std::uint64_t last_image_ms_ = 0;      // when the last page flip went on view; 0: none
  // Keys handed to the program since that flip went on view. An image is unprompted only
  // when this is 0: every key the program could be answering was counted before its flip.
  int keys_since_image_ = 0;
};

}  // namespace pc::display
