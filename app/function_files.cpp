// SPDX-License-Identifier: MIT
#include "app/function_files.h"

#include <cstdint>
#include <utility>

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

// How long a save waits for another program's save of the same folder to end.
constexpr int SaveLockWaitMs = 5000;
// The largest function file read: far above ten lines of 128 characters, and a limit to
// what a huge or endless file makes the program read.
constexpr std::uint64_t MaxFunctionFileBytes = 1 << 20;

// The save's temporaries live beside the function file under names that the OS services
// make unique to the save (NAME.fce.~PID-RANDOM for the new text, NAME.old.~PID-RANDOM
// for the backup set aside or being copied). The save holds the folder's lock, so one
// whose process has ended, or that is this program's own from a save cut short, is a
// leftover. Only ordinary files go: anything else under such a name stays as it is.
void RemoveLeftovers(const std::string& base) {
  pc::OsServices& dos = pc::Dos();
  for (const std::string& name : dos.Temporaries(base)) {
    if (dos.TemporaryAbandoned(base, name) && dos.Inspect(name) == pc::Entry::File) dos.Erase(name);
  }
}

// A temporary name under which nothing at all stands; empty when none is found.
std::string FreeName(const std::string& base) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    const std::string candidate = pc::Dos().TemporaryName(base);
    if (pc::Dos().Inspect(candidate) == pc::Entry::None) return candidate;
  }
  return {};
}

// The names a save of `typed` (without extension) writes: an existing NAME.fce whose name
// differs only in case is the file to update, so that one file keeps one name; its backup
// is found the same way beside it.
std::pair<std::string, std::string> SaveNames(const std::string& typed) {
  pc::OsServices& dos = pc::Dos();
  std::string fce = dos.ResolveName(typed + ".fce");
  if (fce.empty()) fce = typed + ".fce";
  const std::string stem = fce.substr(0, fce.size() - 4);
  std::string old = dos.ResolveName(stem + ".old");
  if (old.empty()) old = stem + ".old";
  return {fce, old};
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
  const std::pair<std::string, std::string> names = SaveNames(image.name);
  const std::string& fce = names.first;
  const std::string& old = names.second;

  // What stands under the two names is looked at before anything changes. A function file
  // or a backup that may not be written (read-only, a folder, a device, a dead link) is left
  // alone and the save refused; a backup that may is dropped, as every save keeps one.
  const bool fce_present = dos.Inspect(fce) != pc::Entry::None;
  if (fce_present && !FileExists(fce)) return false;
  const bool old_present = dos.Inspect(old) != pc::Entry::None;
  const bool drop_old = old_present && FileExists(old);
  if (fce_present && old_present && !drop_old) return false;
  // A link from NAME.fce to NAME.old would lose the previous text: the backup is set
  // aside, and the link then names nothing that a second name could be given to.
  if (fce_present && old_present && dos.Inspect(fce) == pc::Entry::Link && dos.SameFile(fce, old))
    return false;

  RemoveLeftovers(fce);
  RemoveLeftovers(old);
  const std::string fresh = FreeName(fce);
  if (fresh.empty() || !WriteImage(fresh, image)) return false;

  // The backup that this save drops is only set aside until the save has succeeded.
  std::string dropped;
  if (drop_old) {
    dropped = FreeName(old);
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
  // Two programs saving in one folder at once take turns, so that each save's renames
  // find the files as it looked at them.
  bool saved = false;
  if (pc::Dos().LockFolder(image.name + ".fce", SaveLockWaitMs)) {
    try {
      saved = ReplaceFunctionFile(image);
    } catch (...) {
      pc::Dos().UnlockFolder();
      throw;
    }
    pc::Dos().UnlockFolder();
  }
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
  file.SetReadLimit(MaxFunctionFileBytes);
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
