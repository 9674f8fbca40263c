// SPDX-License-Identifier: MIT
#include "app/function_files.h"

#include "app/form_texts.h"
#include "formula/formula.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/os_services.h"

namespace app {

namespace {

constexpr int ListingPage = 18;  // entries between two pauses of the listing
constexpr int SavedDelayMs = 1000;

// The save's temporaries live beside the function file under names no function file or
// backup can have (those end in .fce and .old): NAME.fce.new for the new text and
// NAME.old.del for the backup that the save drops, each with a number 1-99 added when the
// plain name is taken. So an ordinary file under such a name is a save's leftover.
constexpr int TemporaryNames = 100;
constexpr const char* NewTextSuffix = ".new";
constexpr const char* DroppedSuffix = ".del";

std::string TemporaryName(const std::string& base, int n) {
  return n == 0 ? base : base + std::to_string(n);
}

// What a save that was cut short left behind. Only ordinary files go: a link, a FIFO or a
// folder under such a name was not made by a save and stays as it is.
void RemoveLeftovers(const std::string& base) {
  pc::OsServices& dos = pc::Dos();
  for (int n = 0; n < TemporaryNames; ++n) {
    const std::string name = TemporaryName(base, n);
    if (dos.Inspect(name) == pc::Entry::File) dos.Erase(name);
  }
}

// The first temporary name under which nothing at all stands; empty when all are taken.
std::string FreeName(const std::string& base) {
  for (int n = 0; n < TemporaryNames; ++n) {
    const std::string candidate = TemporaryName(base, n);
    if (pc::Dos().Inspect(candidate) == pc::Entry::None) return candidate;
  }
  return {};
}

// The new text in a file of its own, on the disk itself before anything is replaced by it.
// A failure removes the file again, which the save has just created.
bool WriteImage(const std::string& file_name, const FunctionFileImage& image) {
  pc::TextFile file(pc::Dos());
  if (!file.CreateNew(file_name)) return false;
  bool ok = true;
  for (const std::string& line : image.lines)
    ok = file.WriteLine(formula::RemoveBlanks(line)) && ok;
  ok = file.Sync() && ok;
  ok = file.Close() && ok;
  if (!ok) pc::Dos().Erase(file_name);
  return ok;
}

// Saving so that NAME.fce is there at every moment, with the previous text or the new one,
// whenever the save stops: the new text is written and flushed beside it, the previous
// text gets the second name NAME.old, and only then does the new file take the place of
// NAME.fce in one step. A step that fails undoes the ones before it, so that a refused save
// leaves NAME.fce and NAME.old as they were.
bool ReplaceFunctionFile(const FunctionFileImage& image) {
  pc::OsServices& dos = pc::Dos();
  const std::string fce = image.name + ".fce";
  const std::string old = image.name + ".old";

  // What stands under the two names is looked at before anything changes. A function file
  // or a backup that may not be written (read-only, a folder, a device, a dead link) is left
  // alone and the save refused; a backup that may is dropped, as every save keeps one.
  const bool fce_present = dos.Inspect(fce) != pc::Entry::None;
  if (fce_present && !FileExists(fce)) return false;
  const bool old_present = dos.Inspect(old) != pc::Entry::None;
  const bool drop_old = old_present && FileExists(old);
  if (fce_present && old_present && !drop_old) return false;

  RemoveLeftovers(fce + NewTextSuffix);
  RemoveLeftovers(old + DroppedSuffix);
  const std::string fresh = FreeName(fce + NewTextSuffix);
  if (fresh.empty() || !WriteImage(fresh, image)) return false;

  // The backup that this save drops is only set aside until the save has succeeded.
  std::string dropped;
  if (drop_old) {
    dropped = FreeName(old + DroppedSuffix);
    if (dropped.empty() || !dos.Rename(old, dropped)) {
      dos.Erase(fresh);
      return false;
    }
  }
  auto undo = [&] {
    if (!dropped.empty()) dos.Rename(dropped, old);
    dos.Erase(fresh);
    return false;
  };

  if (fce_present) {
    if (!dos.LinkOrCopy(fce, old)) return undo();
    if (!dos.Replace(fresh, fce)) {
      dos.Erase(old);  // the second name just given to the function file
      return undo();
    }
  } else if (!dos.Rename(fresh, fce)) {
    return undo();
  }
  // Where the files are kept elsewhere than on this disk, the save counts only once they
  // are stored there; otherwise the files go back to what is still stored: the previous
  // text under NAME.fce (or no NAME.fce), the previous backup under NAME.old.
  if (!dos.StoreFiles()) {
    if (fce_present) {
      dos.Replace(old, fce);
    } else {
      dos.Erase(fce);
    }
    return undo();
  }
  // The files are in place; the flush of the folder only makes the renames last through a
  // power cut, and its failure does not undo a save that has happened.
  dos.SyncFolder(fce);
  if (!dropped.empty()) {
    dos.Erase(dropped);
    // The dropped backup was only set aside; whether its removal is stored at once or with
    // the next save changes nothing the user sees.
    dos.StoreFiles();
  }
  return true;
}

}  // namespace

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  pc::TextFile file;
  return file.OpenReadWrite(name);
}

void AskFileName(std::string& name, std::string_view title) {
  pc::Console& crt = pc::Crt();
  pc::Keyboard& keys = pc::Keys();
  crt.Window(1, 1, pc::TextColumns, pc::TextRows);
  crt.SetTextAttr(0x1E);
  crt.ClrScr();
  crt.WriteLn(title);
  crt.WriteLn();
  crt.WriteLn(form::FilesHeading);
  crt.Window(2, 5, 78, 24);
  crt.TextBackground(pc::Cyan);
  crt.ClrScr();

  int count = 0;
  pc::SearchRec rec;
  int status = pc::Dos().FindFirst("*.fce", pc::ArchiveAttr, rec);
  while (status == 0) {
    ++count;
    crt.Write(rec.name, 12);
    crt.Write(static_cast<long long>(rec.size), 10);
    crt.WriteLn(" bytes");
    status = pc::Dos().FindNext(rec);
    if (count % ListingPage == 0) {
      crt.WriteLn();
      crt.Write(form::PressAnyKey);
      keys.ReadKey();
      // The pause line goes away and the next entry takes the empty row above it.
      crt.GotoXY(1, crt.WhereY());
      crt.ClrEol();
      crt.GotoXY(1, crt.WhereY() - 1);
    }
  }
  crt.WriteLn();
  crt.Write(form::NamePrompt);
  name = crt.ReadLn(FileNameInputLength);
  crt.ClrScr();
}

bool SaveFunctionFile(const FunctionFileImage& image) {
  pc::Console& crt = pc::Crt();
  crt.Write(form::Saving);
  const bool saved = ReplaceFunctionFile(image);
  pc::Keys().Delay(SavedDelayMs);
  if (!saved) {
    // A save that did not happen must not pass for one that did: say so and wait for a
    // key, as the program does with every failure it shows.
    crt.WriteLn();
    crt.WriteLn(form::NotSaved);
    crt.WriteLn();
    crt.WriteLn(form::PressAnyKeyShort);
    pc::Keys().ReadKey();
  }
  return saved;
}

bool LoadFunctionFile(FunctionFileImage& image) {
  // The listing ignores case, so whatever it shows must load, as on the PC.
  const std::string fce = pc::Dos().ResolveName(image.name + ".fce");
  pc::TextFile file;
  if (!FileExists(fce) || !file.OpenRead(fce)) {
    pc::Console& crt = pc::Crt();
    crt.WriteLn();
    crt.WriteLn(form::NoSuchFile);
    crt.WriteLn();
    crt.WriteLn(form::PressAnyKeyShort);
    pc::Keys().ReadKey();
    return false;
  }
  // Missing lines leave empty slots; lines after the tenth are not read.
  for (std::string& slot : image.lines) {
    std::string line;
    slot = file.ReadLine(line, FunctionLineLength) ? line : std::string();
  }
  file.Close();
  return true;
}

}  // namespace app
