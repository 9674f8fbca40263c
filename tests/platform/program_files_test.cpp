// SPDX-License-Identifier: MIT
// Finding the program's own files: the installed share folder beside PREFIX/bin, and the
// driver files looked for there when the current folder lacks them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/graphics.h"
#include "platform/os_services.h"
#include "platform/program_files.h"
#include "tests/support/fake_pc.h"
#include "tests/support/run_headless.h"

namespace pc {

namespace {

namespace fs = std::filesystem;

// The third row has the same layout as the first, a share/vektaris folder beside the executable's,
// and differs only in the folder being called build instead of bin. A lookup that merely stepped
// up and into share would pass the first row and fail this one. A bin without a share folder, and
// an empty executable folder, both give an empty path.
TEST(ProgramFiles, InstalledDataDirIsShareBesideBin) {
  vtest::ScratchDir dir;
  fs::create_directories(dir / "prefix/bin");
  fs::create_directories(dir / "prefix/share/vektaris");
  fs::create_directories(dir / "bare/bin");
  fs::create_directories(dir / "build");
  fs::create_directories(dir / "share/vektaris");  // beside the build folder, not installed
  struct Case {
    fs::path executable_dir;
    fs::path expected;
  };
  const Case cases[] = {
      {dir / "prefix/bin", dir / "prefix/share/vektaris"},
      {dir / "bare/bin", {}},
      {dir / "build", {}},
      {{}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InstalledDataDir(c.executable_dir), c.expected) << c.executable_dir;
}

TEST(ProgramFiles, DriversBesideTheExecutableThenInTheShareFolder) {
  vtest::ScratchDir dir;
  fs::create_directories(dir / "prefix/bin/bgi");
  fs::create_directories(dir / "prefix/share/vektaris");
  fs::create_directories(dir / "elsewhere");
  const fs::path built = vtest::BuildDir() / "bgi";
  fs::copy_file(built / "herc.bgi", dir / "prefix/bin/bgi/herc.bgi");
  fs::copy_file(built / "egavga.bgi", dir / "prefix/share/vektaris/egavga.bgi");
  const fs::path old = fs::current_path();
  // An empty current folder makes the try there fail, so a driver that loads must have come from
  // one of the other two places.
  fs::current_path(dir / "elsewhere");
  for (const Adapter adapter : {Adapter::EgaVga, Adapter::Hercules}) {
    vtest::FakeHost host;
    vtest::RecordingPrinter printer;
    Machine machine(adapter, host, printer);
    SetUpFileLookup(machine, dir / "prefix/bin");
    EXPECT_EQ(machine.os.DataDir(), dir / "prefix/share/vektaris");
    // DetectDriver leaves the choice to the adapter, so the same call needs egavga.bgi in the
    // first round and herc.bgi in the second.
    int driver = DetectDriver, mode = 0;
    machine.graphics.InitGraph(driver, mode, "");
    EXPECT_EQ(machine.graphics.GraphResult(), grOk) << static_cast<int>(adapter);
    // Only the last of the program's tries, the current folder, falls back.
    machine.graphics.InitGraph(driver, mode, "bgi\\");
    EXPECT_EQ(machine.graphics.GraphResult(), grFileNotFound) << static_cast<int>(adapter);
  }
  // The current folder belongs to the whole process, so tests that run later in it would otherwise
  // start from this one's.
  fs::current_path(old);
}

// help.txt after the current folder: beside the executable (a build folder), else the
// installed copy.
TEST(ProgramFiles, HelpBesideTheExecutableBeforeTheInstalledCopy) {
  vtest::ScratchDir dir;
  fs::create_directories(dir / "prefix/bin");
  fs::create_directories(dir / "prefix/share/vektaris");
  fs::create_directories(dir / "build");
  fs::create_directories(dir / "bare");
  std::ofstream(dir / "prefix/share/vektaris/help.txt") << "installed\n";
  std::ofstream(dir / "build/help.txt") << "beside\n";
  struct Case {
    bool help_beside_bin;
    fs::path executable_dir;
    fs::path expected;
  };
  // The order of the rows matters: the help.txt that the second row writes stays in prefix/bin, so
  // the first row, which expects the installed copy for the same folder, has to run before it.
  const Case cases[] = {
      {false, dir / "prefix/bin", dir / "prefix/share/vektaris"},
      {true, dir / "prefix/bin", dir / "prefix/bin"},
      {false, dir / "build", dir / "build"},
      {false, dir / "bare", {}},
  };
  for (const Case& c : cases) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the lookup runs.
    if (c.help_beside_bin) std::ofstream(dir / "prefix/bin/help.txt") << "beside\n";
    vtest::FakeHost host;
    vtest::RecordingPrinter printer;
    Machine machine(Adapter::EgaVga, host, printer);
    SetUpFileLookup(machine, c.executable_dir);
    // Runs after SetUpFileLookup because it can change the folder set there: in the second row
    // DataDir moves from the share folder to prefix/bin, while in the first it stays.
    LookForHelpBeside(machine, c.executable_dir);
    EXPECT_EQ(machine.os.DataDir(), c.expected) << c.executable_dir << " " << c.help_beside_bin;
  }
}

// Sets environment variables for one test and puts the old values back.
class Environment {
 public:
  // The old value is saved before the new one is applied. A value of nullopt removes the variable,
  // which is not the same as setting it to an empty text.
  void Set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    // The old text is copied into a string because the pointer from getenv may no longer be valid
    // once the variable is changed.
    saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    Apply(name, value);
  }
  ~Environment() {
    // Newest first, so a name set twice ends at its first value: going from A to B to C saves A,
    // then B, and undoing them backwards finishes on A. Forwards it would finish on B.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first, it->second);
  }

 private:
  static void Apply(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // Holds the name pointers themselves, not copies, so the names passed to Set must outlive the
  // object, as string literals do.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(ProgramFiles, DocumentsFolderFollowsTheUsersDirectories) {
  vtest::ScratchDir dir;
  const fs::path home = dir / "home";
  fs::create_directories(home / ".config");
  fs::create_directories(home / "Dokumenty");
  // This folder exists so that the row with the relative name "Documents" has something to find by
  // mistake: resolved against the home it would give home/Documents/Vektaris instead of
  // home/Vektaris.
  fs::create_directories(home / "Documents");
  fs::create_directories(dir / "elsewhere");
  fs::create_directories(dir / "config");
  // The comment and the desktop entry come first, so the reader has to pass over both to reach the
  // documents line. There $HOME stands for the row's home, which makes the second row's answer
  // home/Dokumenty/Vektaris.
  std::ofstream(dir / "config/user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Plocha\"\n"
      << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n";
  // Read when XDG_CONFIG_HOME is unset. The trailing slash means the value is not letter for
  // letter the home path, yet it has to count as the home.
  std::ofstream(dir / "home/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/\"\n";
  struct Case {
    std::optional<std::string> home, documents, config;
    fs::path expected;
  };
  const Case cases[] = {
      {home.string(), (dir / "elsewhere").string(), std::nullopt, dir / "elsewhere/Vektaris"},
      {home.string(), std::nullopt, (dir / "config").string(), home / "Dokumenty/Vektaris"},
      // The documents folder set to the home itself: there is none.
      {home.string(), std::nullopt, std::nullopt, home / "Vektaris"},
      // Named but not there, or not absolute: none either.
      {home.string(), (dir / "missing").string(), std::nullopt, home / "Vektaris"},
      {home.string(), "Documents", std::nullopt, home / "Vektaris"},
      {std::nullopt, std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that each row's variables are put back before the next row sets
    // its own.
    Environment environment;
    environment.Set("HOME", c.home);
    environment.Set("XDG_DOCUMENTS_DIR", c.documents);
    environment.Set("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(DocumentsFolder(), c.expected)
        << c.documents.value_or("-") << " " << c.config.value_or("-");
  }
}

// The first start makes the folder and copies the examples in, none over a file of the
// user's; later starts copy nothing (an example the user deleted stays deleted).
TEST(ProgramFiles, DocumentsFolderMadeOnFirstUseWithTheExamples) {
  vtest::ScratchDir dir;
  const fs::path documents = dir / "docs";
  const fs::path data = dir / "share/vektaris";
  fs::create_directories(documents);
  // A folder with the examples' extension: matching on .fce alone would pick it up, so the entry's
  // kind has to count too.
  fs::create_directories(data / "examples/sub.fce");
  std::ofstream(data / "examples/sedlo.fce") << "example sedlo\n";
  std::ofstream(data / "examples/zvon.fce") << "example zvon\n";
  std::ofstream(data / "examples/notes.txt") << "not a function file\n";
  Environment environment;
  environment.Set("HOME", dir.path().string());
  environment.Set("XDG_DOCUMENTS_DIR", documents.string());
  const fs::path old = fs::current_path();
  const fs::path folder = documents / "Vektaris";

  std::string error;
  ASSERT_TRUE(EnterDocumentsFolder(data, error)) << error;
  EXPECT_EQ(fs::current_path(), folder);
  EXPECT_EQ(vtest::ReadFile(folder / "sedlo.fce"), "example sedlo\n");
  EXPECT_EQ(vtest::ReadFile(folder / "zvon.fce"), "example zvon\n");
  EXPECT_FALSE(fs::exists(folder / "notes.txt"));
  EXPECT_FALSE(fs::exists(folder / "sub.fce"));

  // One example is deleted and the other changed because they catch different mistakes. A second
  // start that copied whatever is missing would keep the changed sedlo.fce but bring zvon.fce
  // back.
  fs::remove(folder / "zvon.fce");
  std::ofstream(folder / "sedlo.fce") << "mine\n";
  fs::current_path(old);
  ASSERT_TRUE(EnterDocumentsFolder(data, error)) << error;
  EXPECT_EQ(vtest::ReadFile(folder / "sedlo.fce"), "mine\n");
  EXPECT_FALSE(fs::exists(folder / "zvon.fce"));
  fs::current_path(old);
}

TEST(ProgramFiles, DocumentsFolderNeverOverAUsersFile) {
  vtest::ScratchDir dir;
  const fs::path data = dir / "share/vektaris";
  fs::create_directories(data / "examples");
  std::ofstream(data / "examples/sedlo.fce") << "example\n";
  // A file where the folder should be, and a home that is not there.
  std::ofstream(dir / "Vektaris") << "a file of the user's\n";
  const fs::path old = fs::current_path();
  // In the first round the name Vektaris is taken by a file; in the second even the parents of the
  // home are missing.
  for (const fs::path& home : {dir.path(), dir / "no/such/home"}) {
    Environment environment;
    environment.Set("HOME", home.string());
    environment.Set("XDG_DOCUMENTS_DIR", std::nullopt);
    // Points at a folder that does not exist, so the settings of whoever runs the tests cannot
    // supply a documents folder and the home is what remains.
    environment.Set("XDG_CONFIG_HOME", (dir / "none").string());
    std::string error;
    EXPECT_FALSE(EnterDocumentsFolder(data, error)) << home;
    EXPECT_NE(error.find((home / "Vektaris").string()), std::string::npos) << error;
    EXPECT_EQ(fs::current_path(), old);
  }
  EXPECT_EQ(vtest::ReadFile(dir / "Vektaris"), "a file of the user's\n");
  // Shows that the missing home was not created on the way to the folder, as making all parents at
  // once would have done.
  EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST(ProgramFiles, EnterFolderOf) {
  vtest::ScratchDir dir;
  fs::create_directories(dir / "plots");
  const fs::path old = fs::current_path();
  fs::current_path(dir.path());
  struct Case {
    std::string file;
    std::string name;
    fs::path folder;
  };
  // A name is split only when its folder can be entered: plots/wave.fce moves into plots and
  // returns wave.fce. With no file name after the slash, as in the last row, both the text and the
  // current folder stay unchanged.
  const Case cases[] = {
      {"plots/wave.fce", "wave.fce", dir / "plots"},
      {(dir / "plots/a.fce").string(), "a.fce", dir / "plots"},
      {"here.fce", "here.fce", dir.path()},
      {"missing/x.fce", "missing/x.fce", dir.path()},  // stays, so that opening fails
      {"plots/", "plots/", dir.path()},
  };
  for (const Case& c : cases) {
    // Earlier rows may have moved into plots, and relative names count from the current folder, so
    // each row starts again from the scratch folder.
    fs::current_path(dir.path());
    EXPECT_EQ(EnterFolderOf(c.file), c.name) << c.file;
    EXPECT_EQ(fs::current_path(), c.folder) << c.file;
  }
  fs::current_path(old);
}

}  // namespace

}  // namespace pc
