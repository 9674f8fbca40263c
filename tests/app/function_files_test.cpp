// SPDX-License-Identifier: MIT
// F2 and F3: saving the form to NAME.fce with a NAME.old backup, loading it back, the file
// screen with its listing, and what a failed save leaves on disk.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/function_files.h"
#include "tests/app/app_test_support.h"
#include "tests/support/golden.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using apptest::Snap;
using apptest::Text;

std::string CrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::vector<std::string> DirectoryListing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != ".headless-output" && name.find(".screen") == std::string::npos)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void MakeReadOnly(const fs::path& file) {
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
}

const std::vector<std::string> Typed = {
    "2x^2-sin(x y)", "-1", "1E1", "-2", "2", "10", "20", "1", "-1", "0.5"};

TEST(FunctionFiles, SaveWritesTenLinesAndKeepsOneBackup) {
  vtest::ScratchDir dir;
  // Three saves under one name, each with a different formula.
  const std::string script = apptest::FillFields({"Sin(x)", "-1", "1", "-1", "1", "5", "5"}) +
                             "F2 \"f\" Enter Home \"A\" F2 \"f\" Enter Home \"B\" "
                             "F2 \"f\" Enter snap form Alt+K";
  ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0);
  const std::vector<std::string> rest = {"-1", "1", "-1", "1", "5", "5", "", "", ""};
  std::vector<std::string> newest = {"BASin(x)"}, older = {"ASin(x)"};
  newest.insert(newest.end(), rest.begin(), rest.end());
  older.insert(older.end(), rest.begin(), rest.end());
  EXPECT_EQ(vtest::ReadFile(dir / "f.fce"), CrLf(newest));
  EXPECT_EQ(vtest::ReadFile(dir / "f.old"), CrLf(older)) << "the oldest is dropped";
  EXPECT_EQ(DirectoryListing(dir.path()), (std::vector<std::string>{"f.fce", "f.old"}));

  const vtest::Screen form = Snap(dir, "form");
  EXPECT_EQ(Text(form, 7, 8, 9), "BASin(x) ") << "the form is back with its texts";
}

TEST(FunctionFiles, SavingMessageAndFileScreen) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "abc.fce", std::string(12, 'x'));
  vtest::WriteFile(dir / "other.txt", "");
  fs::create_directory(dir / "folder.fce");
  const std::string script = "F2 snap ask \"new\" snap typed Enter snap form Alt+K";
  ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0);
  vtest::ExpectGolden("app/file_screen.screen", vtest::ReadFile(dir / "ask.screen"));
  const vtest::Screen ask = Snap(dir, "ask");
  EXPECT_EQ(Text(ask, 1, 1, 17), "Ukladani na disk:");
  EXPECT_EQ(Text(ask, 1, 3, 24), "Soubory na disku   *.fce");
  EXPECT_EQ(ask.AttributeAt(1, 1), 0x1E);
  EXPECT_EQ(Text(ask, 2, 5, 28),
            std::string(5, ' ') + "abc.fce" + std::string(8, ' ') + "12 bytes");
  EXPECT_EQ(ask.AttributeAt(2, 5), 0x3E);
  EXPECT_EQ(ask.AttributeAt(1, 5), 0x1E);
  EXPECT_EQ(Text(ask, 2, 7, 41), "Zadej nazev souboru (bez pripony *.fce): ");
  EXPECT_EQ(ask.cursor_column, 43);
  EXPECT_EQ(ask.cursor_row, 7);
  EXPECT_EQ(Snap(dir, "typed").cursor_column, 46);
  EXPECT_EQ(Text(Snap(dir, "form"), 1, 1, 4), " The");
  EXPECT_TRUE(fs::exists(dir / "new.fce"));
}

TEST(FunctionFiles, SavedThenLoadedGivesTheTextsBack) {
  vtest::ScratchDir dir;
  // Save, change every field, load: the saved texts come back.
  const std::string script =
      apptest::FillFields(Typed) + "F2 \"keep\" Enter snap saved " +
      apptest::FillFields({"1", "2", "3", "4", "5", "6", "7", "8", "9", "9"}) +
      "F3 \"keep\" Enter snap loaded Alt+K";
  ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0);
  const vtest::Screen saved = Snap(dir, "saved"), loaded = Snap(dir, "loaded");
  EXPECT_EQ(loaded.rows, saved.rows);
  // Blanks are not typeable, so "x y" was typed as "xy"; what is stored is what is shown.
  EXPECT_EQ(vtest::ReadLines(dir / "keep.fce")[0], "2x^2-sin(xy)\r");
}

// The listing ignores case, and so does loading: a name listed loads however it is typed,
// unless two files differ only in case, or the exact name stands for something else.
TEST(FunctionFiles, LoadingFindsTheNameWithoutRegardToCase) {
  struct Case {
    const char* typed;
    bool loads;
  };
  // Of names that differ only by case, the one typed exactly wins (the extension's case
  // aside), so each of them loads by its own name.
  for (const Case c :
       {Case{"CASE", true}, Case{"case", true}, Case{"Twin", true}, Case{"TWIN", true},
        Case{"twin", true}, Case{"tWin", false}, Case{"locked", false}}) {
    vtest::ScratchDir dir;
    vtest::WriteFile(dir / "CASE.FCE", CrLf({"cos(y)"}));
    vtest::WriteFile(dir / "TWIN.FCE", CrLf({"cos(y)"}));
    vtest::WriteFile(dir / "Twin.Fce", CrLf({"cos(y)"}));
    vtest::WriteFile(dir / "twin.fce", CrLf({"cos(y)"}));
    vtest::WriteFile(dir / "LOCKED.FCE", CrLf({"cos(y)"}));
    vtest::WriteFile(dir / "locked.fce", CrLf({"cos(y)"}));
    MakeReadOnly(dir / "locked.fce");
    const std::string script = "F3 " + apptest::Quoted(c.typed) + "Enter snap s Esc Alt+K";
    ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0) << c.typed;
    const vtest::Screen s = Snap(dir, "s");
    if (c.loads) {
      EXPECT_EQ(Text(s, 7, 8, 7), "cos(y) ") << c.typed;
    } else {
      EXPECT_EQ(Text(s, 2, 6, 35), "Lituji, ale tento soubor nexistuje.") << c.typed;
    }
  }
}

TEST(FunctionFiles, LoadRemovesBlanksCutsAndEmptiesMissingLines) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "short.fce",
                   "s i n ( x )\r\n1234567890123456789\n - 1 \r");  // mixed line ends, 3 lines
  const std::string script =
      apptest::FillFields({"old", "1", "2", "3", "4", "5"}) + "F3 \"short\" Enter snap s Alt+K";
  ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0);
  const vtest::Screen s = Snap(dir, "s");
  EXPECT_EQ(Text(s, 7, 8, 8), "sin(x)  ");
  EXPECT_EQ(Text(s, 14, 10, 17), "1234567890123456 ") << "cut to the field's 16 cells";
  EXPECT_EQ(Text(s, 44, 10, 3), "-1 ");
  EXPECT_EQ(Text(s, 14, 12, 3), "   ") << "missing lines empty the fields";
  EXPECT_EQ(Text(s, 8, 15, 6), "      ");
}

TEST(FunctionFiles, LoadIgnoresLinesAfterTheTenthAndOddBytes) {
  vtest::ScratchDir dir;
  std::string bytes;
  for (int i = 0; i < 10; ++i) bytes += std::to_string(i) + "\r\n";
  bytes += "extra\r\nmore";
  vtest::WriteFile(dir / "many.fce", bytes);
  std::string odd("x\0y\x01\xFF\r\r\n\n", 9);
  odd += std::string(400, 'z');  // a line far beyond 128 characters, without line end
  vtest::WriteFile(dir / "odd.fce", odd);
  const std::string script = "F3 \"many\" Enter snap many F3 \"odd\" Enter snap odd Alt+K";
  const vtest::RunResult run = vtest::RunHeadless(dir.path(), script);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const vtest::Screen many = Snap(dir, "many"), odd_screen = Snap(dir, "odd");
  EXPECT_EQ(Text(many, 32, 18, 2), "9 ");
  EXPECT_EQ(Text(many, 7, 8, 2), "0 ");
  EXPECT_EQ(apptest::CellAt(odd_screen, 7, 8), U'x');
  EXPECT_EQ(apptest::CellAt(odd_screen, 9, 8), U'y');
  // A lone CR ends a line, CR LF and LF each end the next empty one.
  EXPECT_EQ(Text(odd_screen, 14, 10, 2), "  ");
  EXPECT_EQ(Text(odd_screen, 14, 12, 17), "zzzzzzzzzzzzzzzz ");
}

TEST(FunctionFiles, LoadKeeps128CharactersOfALine) {
  // Blanks count while the line is read and go only afterwards, so a character after the
  // 128th never reaches the field, however many blanks came before it.
  vtest::ScratchDir dir;
  const std::string blanks(127, ' ');
  apptest::WriteLinesCrLf(dir / "wide.fce", {blanks + "ab", blanks + "1", blanks + " 2"});
  const std::string script = "F3 \"wide\" Enter snap s Alt+K";
  ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0);
  const vtest::Screen s = Snap(dir, "s");
  EXPECT_EQ(Text(s, 7, 8, 3), "a  ");
  EXPECT_EQ(Text(s, 14, 10, 2), "1 ");
  EXPECT_EQ(Text(s, 44, 10, 2), "  ");
}

TEST(FunctionFiles, TheNameTakesAtMost126Characters) {
  vtest::ScratchDir dir;
  const std::string script = "F2 " + apptest::Quoted(std::string(130, 'n')) + "Enter Alt+K";
  ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0);
  EXPECT_EQ(DirectoryListing(dir.path()),
            (std::vector<std::string>{std::string(126, 'n') + ".fce"}));
}

TEST(FunctionFiles, MissingOrReadOnlyFileIsNotLoaded) {
  for (const std::string kind : {"missing", "readonly", "folder"}) {
    vtest::ScratchDir dir;
    if (kind == "readonly") {
      vtest::WriteFile(dir / "f.fce", CrLf({"cos(y)"}));
      MakeReadOnly(dir / "f.fce");
    }
    if (kind == "folder") fs::create_directory(dir / "f.fce");
    const std::string script =
        apptest::FillFields({"x"}) + "snap before F3 \"f\" Enter snap message Esc snap after Alt+K";
    ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0) << kind;
    const vtest::Screen message = Snap(dir, "message");
    // The message follows the name's line in the file window (rows 5-24 from column 2).
    EXPECT_EQ(Text(message, 2, 6, 35), "Lituji, ale tento soubor nexistuje.") << kind;
    EXPECT_EQ(Text(message, 2, 8, 14), "Press any key ") << kind;
    const vtest::Screen before = Snap(dir, "before"), after = Snap(dir, "after");
    EXPECT_EQ(after.rows, before.rows) << kind;
  }
}

TEST(FunctionFiles, ListingPausesAfterEvery18Entries) {
  struct Case {
    int files;
    bool pauses;
  };
  for (const Case c : {Case{17, false}, Case{18, true}, Case{19, true}}) {
    vtest::ScratchDir dir;
    for (int i = 0; i < c.files; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%02d.fce", i);
      vtest::WriteFile(dir / name, "");
    }
    // The key after the first snapshot answers the pause, if there is one, else it starts
    // the name.
    const std::string script = "F3 snap first \"q\" snap second Enter Esc Alt+K";
    ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0) << c.files;
    const vtest::Screen first = Snap(dir, "first"), second = Snap(dir, "second");
    EXPECT_EQ(Text(first, 2, 5, 12), "     f00.fce");
    if (c.pauses) {
      EXPECT_EQ(Text(first, 2, 24, 15), "Press any key. ") << c.files;
      EXPECT_EQ(Text(first, 2, 23, 5), "     ") << c.files;
      EXPECT_EQ(first.cursor_row, 24);
      // After the pause the line is gone and the listing goes on in the row above it.
      EXPECT_EQ(Text(second, 2, 24, 42), "Zadej nazev souboru (bez pripony *.fce):  ")
          << c.files << ": the key answered the pause";
      if (c.files == 19) {
        EXPECT_EQ(Text(second, 2, 22, 12), "     f18.fce");
      }
    } else {
      EXPECT_EQ(Text(first, 2, 23, 41), "Zadej nazev souboru (bez pripony *.fce): ") << c.files;
      EXPECT_EQ(Text(second, 2, 23, 42), "Zadej nazev souboru (bez pripony *.fce): q");
    }
  }
}

TEST(FunctionFiles, ScanCodeAfterTheListingPauseStartsTheName) {
  vtest::ScratchDir dir;
  for (int i = 0; i < 18; ++i) vtest::WriteFile(dir / ('g' + std::to_string(i + 10) + ".fce"), "");
  // Right at the pause leaves its scan code 77, an "M", for the name.
  const std::string script = apptest::FillFields({"x"}) + "F2 Right \"y\" Enter Alt+K";
  ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0);
  EXPECT_TRUE(fs::exists(dir / "My.fce"));
}

// A save that the file system refuses: the program goes on, the form comes back, and
// whatever was on disk under that name is still there.
TEST(FunctionFiles, FailedSaveLosesNothing) {
  struct Case {
    const char* what;
    std::string name;
    std::function<void(const fs::path&)> prepare;
  };
  const auto existing = [](const fs::path& d) {
    vtest::WriteFile(d / "f.fce", "current\r\n");
    vtest::WriteFile(d / "f.old", "previous\r\n");
  };
  const std::vector<Case> cases = {
      {"inside a missing folder", "nowhere/f", existing},
      {"inside a file used as a folder", "plain.txt/f",
       [&](const fs::path& d) {
         existing(d);
         vtest::WriteFile(d / "plain.txt", "data");
       }},
      {"the function file is a folder", "f",
       [](const fs::path& d) {
         fs::create_directory(d / "f.fce");
         vtest::WriteFile(d / "f.fce" / "inside", "x");
         vtest::WriteFile(d / "f.old", "previous\r\n");
       }},
      {"the backup is a folder", "f",
       [](const fs::path& d) {
         vtest::WriteFile(d / "f.fce", "current\r\n");
         fs::create_directory(d / "f.old");
       }},
      {"the function file is read-only", "f",
       [&](const fs::path& d) {
         existing(d);
         MakeReadOnly(d / "f.fce");
       }},
      {"the backup is read-only", "f",
       [&](const fs::path& d) {
         existing(d);
         MakeReadOnly(d / "f.old");
       }},
      {"the function file is a FIFO", "f",
       [](const fs::path& d) {
         ASSERT_EQ(::mkfifo((d / "f.fce").c_str(), 0644), 0);
         vtest::WriteFile(d / "f.old", "previous\r\n");
       }},
      {"the function file is a dead link", "f",
       [](const fs::path& d) {
         fs::create_symlink("nowhere", d / "f.fce");
         vtest::WriteFile(d / "f.old", "previous\r\n");
       }},
  };
  for (const Case& c : cases) {
    vtest::ScratchDir dir;
    c.prepare(dir.path());
    std::vector<std::string> before_names = DirectoryListing(dir.path());
    std::string fce_before, old_before;
    if (fs::is_regular_file(dir / "f.fce")) fce_before = vtest::ReadFile(dir / "f.fce");
    if (fs::is_regular_file(dir / "f.old")) old_before = vtest::ReadFile(dir / "f.old");

    const std::string script = apptest::FillFields({"new"}) + "snap before F2 " +
                               apptest::Quoted(c.name) + "Enter snap told Space snap after Alt+K";
    const vtest::RunResult run = vtest::RunHeadless(dir.path(), script);
    EXPECT_EQ(run.exit_code, 0) << c.what << run.out;
    // The failure is said, and one key brings the form back as it was.
    const vtest::Screen told = Snap(dir, "told");
    EXPECT_EQ(told.Row(5).substr(1, 23), "Ukladam soubor na disk.") << c.what;
    EXPECT_EQ(told.Row(6).substr(1, 32), "Lituji, ale soubor nelze ulozit.") << c.what;
    EXPECT_EQ(told.Row(8).substr(1, 13), "Press any key") << c.what;
    EXPECT_EQ(Snap(dir, "after").rows, Snap(dir, "before").rows) << c.what;

    for (const auto& [file, contents] : {std::pair{"f.fce", fce_before}, {"f.old", old_before}}) {
      if (contents.empty()) continue;
      const bool kept = fs::is_regular_file(dir / file);
      EXPECT_TRUE(kept) << c.what << ": " << file << " lost";
      if (kept) {
        EXPECT_EQ(vtest::ReadFile(dir / file), contents) << c.what << ": " << file;
      }
    }
    EXPECT_EQ(fs::is_directory(dir / "f.fce"),
              c.what == std::string("the function file is a folder"));
    EXPECT_EQ(DirectoryListing(dir.path()), before_names) << c.what << ": no file added or lost";
    if (fs::is_directory(dir / "f.fce")) {
      EXPECT_EQ(vtest::ReadFile(dir / "f.fce" / "inside"), "x");
    }
  }
}

// Where the files are kept by the host (the web page's storage), a save that the host
// cannot store is a failed save: it is said, and the files are as the host still has them.
TEST(FunctionFiles, SaveThatTheHostCannotStoreIsUndone) {
  struct Case {
    bool stored;
    bool had_function_file;
  };
  for (const Case c :
       {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    const std::string what = std::string(c.stored ? "stored" : "refused") +
                             (c.had_function_file ? ", replacing f.fce" : ", a new f.fce");
    vtest::ScratchDir dir;
    if (c.had_function_file) vtest::WriteFile(dir / "f.fce", "current\r\n");
    vtest::WriteFile(dir / "f.old", "previous\r\n");
    const std::vector<std::string> before = DirectoryListing(dir.path());
    const fs::path previous_dir = fs::current_path();
    fs::current_path(dir.path());
    apptest::InProcessMachine run;
    run.host.store_files = c.stored;
    run.host.Add(pc::KeyCode::Char(' '));  // for the failure's "Press any key"
    FunctionFileImage image;
    image.name = "f";
    image.lines[0] = "new";
    const bool saved = SaveFunctionFile(image);
    fs::current_path(previous_dir);

    EXPECT_EQ(saved, c.stored) << what;
    EXPECT_GE(run.host.stores, 1) << what;
    EXPECT_EQ(run.host.waits, c.stored ? 0 : 1) << what << ": a failure waits for a key";
    if (!c.stored) {
      EXPECT_EQ(DirectoryListing(dir.path()), before) << what << ": no file added or lost";
      EXPECT_EQ(vtest::ReadFile(dir / "f.old"), "previous\r\n") << what;
      if (c.had_function_file) {
        EXPECT_EQ(vtest::ReadFile(dir / "f.fce"), "current\r\n") << what;
      }
    } else {
      EXPECT_EQ(vtest::ReadLines(dir / "f.fce")[0], "new\r") << what;
      if (c.had_function_file) {
        EXPECT_EQ(vtest::ReadFile(dir / "f.old"), "current\r\n") << what;
      }
    }
  }
}

// A FIFO planted under the save's temporary name held F2 for ever; it is taken as taken,
// and the save goes on beside it.
TEST(FunctionFiles, AFifoUnderTheTemporaryNameDoesNotHoldTheSave) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "f.fce", "current\r\n");
  ASSERT_EQ(::mkfifo((dir / "f.fce.new").c_str(), 0644), 0);
  const std::string script = apptest::FillFields({"new"}) + "F2 \"f\" Enter snap form Alt+K";
  const vtest::RunResult run = vtest::RunHeadless(dir.path(), script);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(vtest::ReadLines(dir / "f.fce")[0], "new\r");
  EXPECT_EQ(vtest::ReadFile(dir / "f.old"), "current\r\n");
  EXPECT_EQ(fs::symlink_status(dir / "f.fce.new").type(), fs::file_type::fifo);
  EXPECT_EQ(DirectoryListing(dir.path()),
            (std::vector<std::string>{"f.fce", "f.fce.new", "f.old"}));
}

TEST(FunctionFiles, SaveWithoutBackupAndAnEmptyName) {
  vtest::ScratchDir dir;
  // With no NAME.fce the stale NAME.old goes, as a save always leaves at most one backup
  // of the file it replaced. An empty name is a file called ".fce".
  vtest::WriteFile(dir / "f.old", "stale\r\n");
  const std::string script =
      apptest::FillFields({"y"}) + "F2 \"f\" Enter F2 Enter Tab \"z\" F3 Enter snap s Alt+K";
  ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0);
  EXPECT_FALSE(fs::exists(dir / "f.old"));
  EXPECT_EQ(vtest::ReadLines(dir / "f.fce")[0], "y\r");
  EXPECT_EQ(vtest::ReadLines(dir / ".fce")[0], "y\r");
  EXPECT_EQ(Text(Snap(dir, "s"), 14, 10, 2), "  ") << "the empty name loads back";
}

}  // namespace

}  // namespace app

namespace app {
namespace {

TEST(ExampleFiles, EachLoadsAndDrawsItsSurface) {
  // The shipped examples are what a new user tries first: each must load by F3 and pass
  // validation into the graph screen, the degree example with Alt+R pressed first.
  struct Case {
    const char* name;
    const char* before_graph;
  };
  const Case cases[] = {{"sedlo", ""}, {"vlny", ""},         {"zvon", ""},
                        {"plato", ""}, {"stupne", " Alt+R"}, {"body", ""}};
  for (const Case& c : cases) {
    vtest::ScratchDir dir;
    const fs::path file = vtest::SourceDir() / "examples" / (std::string(c.name) + ".fce");
    ASSERT_TRUE(fs::exists(file)) << file;
    fs::copy_file(file, dir / file.filename());
    const std::string script = std::string("F3 \"") + c.name + "\" Enter snap form" +
                               c.before_graph + " Alt+G Space snap graph Esc Esc Alt+K";
    const vtest::RunResult run = vtest::RunHeadless(dir.path(), script);
    ASSERT_EQ(run.exit_code, 0) << c.name << ": " << run.out;
    EXPECT_NE(Text(Snap(dir, "form"), 7, 8, 1), " ") << c.name << ": the formula is loaded";
    EXPECT_EQ(Snap(dir, "graph").mode, "graphics") << c.name << ": no error box";
  }
}

// A function file or help.txt larger than 1 MiB (a sparse file of gigabytes, one endless
// line) is refused at once like an unreadable one, by F3, --open and F1; one just within
// the limit is read.
TEST(FunctionFiles, FilesLargerThanAMebibyteAreRefusedAtOnce) {
  vtest::ScratchDir dir;
  const auto sparse = [](const fs::path& file, long long size) {
    vtest::WriteFile(file, "cos(y)\r\n");
    ASSERT_EQ(::truncate(file.c_str(), size), 0);
  };
  sparse(dir / "huge.fce", 8LL << 30);
  vtest::WriteFile(dir / "long.fce", "cos(y)" + std::string((1 << 20) - 5, 'x'));
  vtest::WriteFile(dir / "edge.fce", "cos(y)\r\n" + std::string((1 << 20) - 8, ' '));
  const auto started = std::chrono::steady_clock::now();
  for (const char* name : {"huge", "long", "edge"}) {
    const bool loads = std::string(name) == "edge";
    const std::string script = "F3 " + apptest::Quoted(name) + "Enter snap s Esc Alt+K";
    ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0) << name;
    const vtest::Screen s = Snap(dir, "s");
    if (loads) {
      EXPECT_EQ(Text(s, 7, 8, 7), "cos(y) ") << name;
    } else {
      EXPECT_EQ(Text(s, 2, 6, 35), "Lituji, ale tento soubor nexistuje.") << name;
    }
  }
  const vtest::RunResult opened =
      vtest::RunHeadless(dir.path(), "snap s Esc Alt+K", {"--open", "huge.fce"});
  ASSERT_EQ(opened.exit_code, 0) << opened.out;
  bool refused = false;
  for (int row = 1; row <= 25; ++row)
    refused = refused || Snap(dir, "s").Row(row).find("nexistuje") != std::string::npos;
  EXPECT_TRUE(refused);

  sparse(dir / "help.txt", 8LL << 30);
  ASSERT_EQ(vtest::RunHeadless(dir.path(), "F1 snap s Esc Alt+K").exit_code, 0);
  EXPECT_EQ(Text(Snap(dir, "s"), 15, 15, 33), "Lituji soubor NAPOVEDY nenalezen.");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

// With a file-size limit of nothing, F2's write fails: the program is not killed, the save
// is not made and leaves nothing, not even an empty temporary.
TEST(FunctionFiles, AFileSizeLimitFailsTheSaveWithoutKillingTheProgram) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "foo.fce", CrLf({"previous"}));
  const vtest::StartedRun run = vtest::StartHeadless(
      dir.path(), "\"x+1\" F2 \"foo\" Enter Esc Alt+K", {}, ".headless-output", [] {
        rlimit none{};
        ::getrlimit(RLIMIT_FSIZE, &none);
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
      });
  EXPECT_EQ(vtest::FinishHeadless(run).exit_code, 0) << "killed by the file-size signal";
  EXPECT_EQ(DirectoryListing(dir.path()), (std::vector<std::string>{"foo.fce"}));
  EXPECT_EQ(vtest::ReadFile(dir / "foo.fce"), CrLf({"previous"}));
}

}  // namespace

}  // namespace app
