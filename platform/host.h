// SPDX-License-Identifier: MIT
// What a front end supplies to the virtual PC: keys, the passing of time and the display.
// The devices (text screen, graphics pages) are shared code; a host only delivers keys and
// shows what the devices hold.
#pragma once

#include <string_view>

namespace pc {

class Keyboard;

class Host {
 public:
  virtual ~Host() = default;

  // The keyboard buffer is empty and the program tests for a key (wait == false) or waits
  // for one (wait == true). The host pushes zero or more keys into `keyboard`. When `wait`
  // is true it returns only after pushing a key, or ends the program by throwing
  // ProgramHalt (machine.h) or an exception of its own that its front end catches.
  virtual void FetchKeys(Keyboard& keyboard, bool wait) = 0;

  // A fixed pause of the program.
  virtual void Delay(int delay_ms) = 0;

  // The graphics device switched between text and graphics mode or changed the visual
  // page: a window shows the new picture at the next display refresh.
  virtual void DisplayChanged() {}

  // Text the program writes to the console, as it is written. A window uses it to show
  // what the program says while graphics mode hides the text screen.
  virtual void ConsoleText(std::string_view /*text*/) {}

  // The program has finished changing its files and needs them kept. Where closing a file
  // is enough (a disk), there is nothing to do. A host that keeps the files elsewhere
  // stores the current state there now, all of it or none, and returns false when it
  // could not: what it stored before is then still there.
  virtual bool StoreFiles() { return true; }

  // The program wrote its print into the file `name` in the current folder, completely.
  // A window says where the print went, as the page itself does not.
  virtual void PrintFileWritten(std::string_view /*name*/) {}

  // What is on view must be read before the program goes on (fault lines it wrote while it
  // computed): a window keeps it on view for at least `min_ms`, and a key, which goes no
  // further, ends the wait at once. A host nobody watches goes on at once.
  virtual void LetBeRead(int /*min_ms*/) {}

  // The program could not write its print into the file `name` in the current folder (the
  // folder cannot be written, the disk is full): the print is lost, and a window says so.
  virtual void PrintFileNotSaved(std::string_view /*name*/) {}
};

}  // namespace pc
