#include "app/function_files.h"

#include "app/form_texts.h"
#include "formula/formula.h"
#include "platform/machine.h"

namespace app {

namespace {

constexpr int ListingPage = 18;  // entries between two pauses of the listing
constexpr int SavedDelay_ms = 1000;

// A readable file already stands under that name (even one we may not overwrite).
bool Occupied(const std::string& name) {
  pc::TextFile probe;
  return probe.OpenRead(name);
}

// A name beside `base` that no file uses yet, for a file that lives only during a save;
// empty when every candidate is taken.
std::string FreeName(const std::string& base) {
  for (int n = 0; n < 100; ++n) {
    const std::string candidate = n == 0 ? base : base + std::to_string(n);
    if (!Occupied(candidate)) return candidate;
  }
  return {};
}

bool WriteImage(const std::string& file_name, const FunctionFileImage& image) {
  pc::TextFile file;
  if (!file.Create(file_name)) return false;
  bool ok = true;
  for (const std::string& line : image.lines)
    ok = file.WriteLine(formula::RemoveBlanks(line)) && ok;
  return file.Close() && ok;
}

// The new contents are written beside the function file first; only when they are safely
// on disk is the old file moved to NAME.old and the new one put in its place. Every step
// that fails undoes the ones before it, so NAME.fce and NAME.old are never lost.
bool ReplaceFunctionFile(const FunctionFileImage& image) {
  pc::OsServices& dos = pc::Dos();
  const std::string fce = image.name + ".fce";
  const std::string old = image.name + ".old";

  const std::string fresh = FreeName(fce + ".new");
  if (fresh.empty()) return false;
  if (!WriteImage(fresh, image)) {
    dos.Erase(fresh);
    return false;
  }

  // The backup that this save drops is only set aside until the save has succeeded.
  std::string dropped;
  if (FileExists(old)) {
    dropped = FreeName(old + ".del");
    if (dropped.empty() || !dos.Rename(old, dropped)) {
      dos.Erase(fresh);
      return false;
    }
  }
  auto undo_backup = [&] {
    if (!dropped.empty()) dos.Rename(dropped, old);
  };

  bool moved_to_backup = false;
  if (FileExists(fce)) {
    // A read-only NAME.old is left alone rather than replaced.
    if (Occupied(old) || !dos.Rename(fce, old)) {
      undo_backup();
      dos.Erase(fresh);
      return false;
    }
    moved_to_backup = true;
  } else if (Occupied(fce)) {
    // A read-only function file is not overwritten.
    undo_backup();
    dos.Erase(fresh);
    return false;
  }

  auto undo_move = [&] {
    if (moved_to_backup) dos.Rename(old, fce);
    undo_backup();
    dos.Erase(fresh);
  };
  if (!dos.Rename(fresh, fce)) {
    undo_move();
    return false;
  }
  // Where the files are kept elsewhere than on this disk, the save counts only once they
  // are stored there; otherwise the files go back to what is still stored.
  if (!dos.StoreFiles()) {
    dos.Rename(fce, fresh);
    undo_move();
    return false;
  }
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
  pc::Keys().Delay(SavedDelay_ms);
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
  const std::string fce = image.name + ".fce";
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
