// SPDX-License-Identifier: MIT
#include "app/help_viewer.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/form_texts.h"
#include "app/function_files.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/os_services.h"

namespace app {

namespace {

constexpr int PageLines = 20;
constexpr std::size_t HelpLineLength = 255;
constexpr const char* HelpFile = "help.txt";
// A help file larger than this is taken for a broken one rather than read for ever.
constexpr std::uint64_t MaxHelpBytes = 1 << 20;

// The help of the current folder, else the copy installed with the program.
bool OpenHelp(pc::TextFile& file) {
  if (FileExists(HelpFile) && file.OpenRead(HelpFile)) return true;
  const std::filesystem::path& data = pc::Dos().DataDir();
  if (data.empty()) return false;
  const std::string installed = (data / HelpFile).string();
  return file.OpenRead(installed);
}

}  // namespace

void ShowHelp() {
  pc::Console& crt = pc::Crt();
  pc::Keyboard& keys = pc::Keys();
  crt.Window(1, 1, pc::TextColumns, pc::TextRows);
  crt.SetTextAttr(0x07);
  crt.ClrScr();
  crt.GotoXY(25, 25);
  crt.Write(form::HelpPrompt);
  // The prompt row stays below the scrolling page.
  crt.SetTextAttr(0x30);
  crt.Window(1, 1, pc::TextColumns, 21);
  crt.ClrScr();

  pc::TextFile file;
  file.SetReadLimit(MaxHelpBytes);
  if (!OpenHelp(file)) {
    crt.GotoXY(15, 15);
    crt.Write(form::HelpMissing);
    keys.ReadKey();
    return;
  }
  int line_count = 0;
  std::string line;
  // A read error ends the listing like the end of the file.
  while (!file.Eof() && file.ReadLine(line, HelpLineLength)) {
    ++line_count;
    crt.Write(' ');
    crt.WriteLn(line);
    if (line_count % PageLines == 0 && !file.Eof()) keys.ReadKey();
  }
  file.Close();
  keys.ReadKey();
  crt.Window(1, 1, pc::TextColumns, pc::TextRows);
}

}  // namespace app
