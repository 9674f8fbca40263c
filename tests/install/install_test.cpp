// SPDX-License-Identifier: MIT
// The installed program: cmake --install into a scratch prefix, the installed headless
// driver started from another folder, and the Debian package made by cpack.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_headless.h"

namespace {

namespace fs = std::filesystem;

// Makes one shell word of any text. Inside single quotes only the quote itself is special: it
// closes the word, adds an escaped quote and opens it again, so it's becomes 'it'\''s'. An empty
// string becomes '' and still counts as an argument.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Command {
  // Stays -1 when the pipe cannot be opened, which no normal exit status can equal.
  int exit_code = -1;
  std::string out;  // standard output and standard error
};

// Joins the quoted arguments into one shell line. The redirection at its end is left unquoted so
// that the shell acts on it, and error messages land in `out` in the order they were written.
Command RunCommand(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) line += Quote(a) + ' ';
  line += "2>&1";
  Command result;
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  // The pipe is read to its end before this call, so a command with much output cannot block on a
  // full pipe. pclose gives a wait status, from which the exit code has to be extracted.
  const int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Runs `program` with `dir` as the current folder.
Command RunIn(const fs::path& dir, const std::vector<std::string>& args) {
  // The word after the script becomes $0, so the folder goes there and "$@" is exactly the
  // command. A failed cd starts nothing and gives a non-zero status; exec makes the program's own
  // status the one returned.
  std::vector<std::string> with_cd = {"sh", "-c", "cd \"$0\" && exec \"$@\"", dir.string()};
  with_cd.insert(with_cd.end(), args.begin(), args.end());
  return RunCommand(with_cd);
}

// The programs expected in every build. The window program is left out, as the tests ask for it
// only when the build folder has it.
const std::vector<std::string> Programs = {"vektaris-headless", "vektaris-prn2png",
                                           "vektaris-screen2png"};
const std::string Id = "org.vektaris.Vektaris";

// F1 and every page of the help, then a graph of x*y.
const std::string HelpAndGraph =
    "F1 snap help Esc Esc Esc Esc Esc Esc Esc Esc \"x*y\" Tab \"-1\" Tab \"1\" Tab \"-1\" Tab "
    "\"1\" "
    "Tab \"6\" Tab \"4\" Tab \"-1\" Tab \"-1\" Tab \"-1\" Alt+G Space snap graph Esc Esc Alt+K";

// Each test gets its own scratch folder and a fresh installation in it, so one test may change the
// installed tree, as the MIME check does, without touching another.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    const Command install =
        RunCommand({VEKTARIS_CMAKE, "--install", vtest::BuildDir().string(), "--prefix", prefix()});
    // A fatal failure in SetUp keeps the test body from running, so a broken installation is
    // reported once with cmake's output and not as a list of absent files.
    ASSERT_EQ(install.exit_code, 0) << install.out;
  }
  std::string prefix() const { return (scratch / "prefix").string(); }

  vtest::ScratchDir scratch;
};

TEST_F(Installed, FilesWhereTheDesktopLooksForThem) {
  const fs::path p = prefix();
  std::vector<fs::path> expected = {
      "share/vektaris/egavga.bgi",
      "share/vektaris/herc.bgi",
      "share/vektaris/help.txt",
      "share/applications/" + Id + ".desktop",
      "share/metainfo/" + Id + ".metainfo.xml",
      "share/mime/packages/" + Id + ".xml",
      "share/icons/hicolor/scalable/apps/" + Id + ".svg",
  };
  for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
    expected.push_back(fs::path("share/icons/hicolor") / size / "apps" / (Id + ".png"));
  for (const std::string& program : Programs) {
    expected.push_back("bin/" + program);
    expected.push_back("share/man/man1/" + program + ".1.gz");
  }
  // The window program and its manual page are expected together, and only if this build made the
  // program.
  if (fs::exists(vtest::BuildDir() / "vektaris")) {
    expected.push_back("bin/vektaris");
    expected.push_back("share/man/man1/vektaris.1.gz");
  }
  expected.push_back("share/doc/vektaris/copyright");
  expected.push_back("share/doc/vektaris/changelog.gz");
  // EXPECT and not ASSERT, so one run names every absent file.
  for (const fs::path& file : expected) EXPECT_TRUE(fs::is_regular_file(p / file)) << file;
  EXPECT_EQ(vtest::ReadFile(p / "share/vektaris/help.txt"),
            vtest::ReadFile(vtest::SourceDir() / "help.txt"));
  // directory_iterator throws on a folder that does not exist, so a source tree without examples
  // skips this check.
  if (fs::is_directory(vtest::SourceDir() / "examples")) {
    for (const auto& entry : fs::directory_iterator(vtest::SourceDir() / "examples")) {
      if (entry.path().extension() != ".fce") continue;
      EXPECT_TRUE(fs::exists(p / "share/vektaris/examples" / entry.path().filename()))
          << entry.path();
    }
  }

  // The validators are outside programs found through the PATH. Where one is not installed the
  // shell returns 127 and the check fails; it is not skipped.
  const Command desktop = RunCommand(
      {"desktop-file-validate", (p / "share/applications" / (Id + ".desktop")).string()});
  EXPECT_EQ(desktop.exit_code, 0) << desktop.out;
  // With --no-net the result does not depend on a network connection.
  const Command appstream = RunCommand({"appstreamcli", "validate", "--no-net",
                                        (p / "share/metainfo" / (Id + ".metainfo.xml")).string()});
  EXPECT_EQ(appstream.exit_code, 0) << appstream.out;
  // The MIME database built from the installed type maps *.fce to it.
  const Command mime = RunCommand({"update-mime-database", (p / "share/mime").string()});
  EXPECT_EQ(mime.exit_code, 0) << mime.out;
  // A line of the generated globs file has the form type:pattern, so this one string proves both
  // the type's name and its extension.
  EXPECT_NE(vtest::ReadFile(p / "share/mime/globs").find("application/x-vektaris-function:*.fce"),
            std::string::npos);
  for (const auto& entry : fs::directory_iterator(p / "share/man/man1")) {
    // With -l, man takes a file path and not a page name, so the installed page is read and not
    // one of the system. Its complaints arrive in `out` through the merged error output, and the
    // text is searched as well as the status.
    const Command man = RunCommand({"man", "--warnings", "-l", entry.path().string()});
    EXPECT_EQ(man.exit_code, 0) << entry.path();
    EXPECT_EQ(man.out.find("warning"), std::string::npos) << entry.path() << ": " << man.out;
  }
}

TEST_F(Installed, StartedFromAnotherFolderFindsHelpAndDrivers) {
  const fs::path elsewhere = scratch / "elsewhere";
  fs::create_directory(elsewhere);
  for (const char* adapter : {"ega", "herc"}) {
    // The trace and the snapshots have relative names, so they land in the folder RunIn changes
    // to. The program is called by its full path and gets no option that says where its data is.
    const Command run = RunIn(elsewhere, {prefix() + "/bin/vektaris-headless", "--adapter", adapter,
                                          "--trace", "t.trace", "--keys", HelpAndGraph});
    ASSERT_EQ(run.exit_code, 0) << adapter << ": " << run.out;
    const vtest::Screen help = vtest::ReadScreen(elsewhere / "help.screen");
    EXPECT_NE(help.Row(1).find("N A P O V E D A"), std::string::npos) << adapter;
    EXPECT_EQ(vtest::ReadScreen(elsewhere / "graph.screen").mode, "graphics") << adapter;
    EXPECT_TRUE(fs::exists(elsewhere / "graph.png")) << adapter;
    const std::string trace = vtest::ReadFile(elsewhere / "t.trace");
    // The drivers came from the share folder, on the program's try in the current folder.
    const std::string found = adapter == std::string("ega") ? "InitGraph 9 2 \"\"\nGraphResult 0"
                                                            : "InitGraph 7 0 \"\"\nGraphResult 0";
    // The two lines must follow each other directly: the InitGraph with an empty path is the try
    // that succeeds, as graphics result 0 means no error.
    EXPECT_NE(trace.find(found), std::string::npos) << adapter << ": " << trace.substr(0, 200);
  }
  // The current folder's own help comes first.
  vtest::WriteFile(elsewhere / "help.txt", "our own help\r\n");
  ASSERT_EQ(
      RunIn(elsewhere, {prefix() + "/bin/vektaris-headless", "--keys", "F1 snap own Esc Alt+K"})
          .exit_code,
      0);
  // The help text starts in the second column, so the 12 characters of the file and one space
  // before them make 13.
  EXPECT_EQ(vtest::ReadScreen(elsewhere / "own.screen").Row(1).substr(0, 13), " our own help");
}

// Started as the desktop entry starts it, the window program works in the user's own
// folder, made on its first start with the installed examples in it: in the documents
// folder that user-dirs.dirs names, or in the home without one. The in-memory display lets
// it open its window; it is stopped after a while, as it waits for keys.
TEST_F(Installed, DesktopStartWorksInTheUsersOwnFolder) {
  const fs::path program = fs::path(prefix()) / "bin/vektaris";
  if (!fs::exists(program)) GTEST_SKIP() << "built without the window";
  struct Case {
    std::string user_dirs;
    fs::path folder;  // under the home
  };
  // Dokumenty is created in both cases, so its mere presence must not decide: with an empty
  // user-dirs.dirs the folder still has to be made directly in the home.
  const Case cases[] = {{"XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n", "Dokumenty/Vektaris"},
                        {"", "Vektaris"}};
  for (const Case& c : cases) {
    // New folders for each case make every start a first start, the one that creates the folder
    // and copies the examples.
    const vtest::ScratchDir home, cwd;
    fs::create_directories(home / ".config");
    fs::create_directories(home / "Dokumenty");
    vtest::WriteFile(home / ".config/user-dirs.dirs", c.user_dirs);
    // Both XDG variables are removed because a value inherited from the tester's session could
    // point away from the scratch home.
    const Command run =
        RunIn(cwd.path(), {"env", "-u", "XDG_DOCUMENTS_DIR", "-u", "XDG_CONFIG_HOME",
                           "HOME=" + home.path().string(), "SDL_VIDEODRIVER=offscreen", "timeout",
                           "3", program.string(), "--documents"});
    // timeout returns 124 when it had to stop the program after the three seconds. A program that
    // ended or crashed by itself gives another status.
    EXPECT_EQ(run.exit_code, 124) << "stopped while it waits for keys: " << run.out;
    for (const auto& entry : fs::directory_iterator(vtest::SourceDir() / "examples")) {
      if (entry.path().extension() != ".fce") continue;
      const fs::path copy = home / c.folder / entry.path().filename();
      EXPECT_EQ(vtest::ReadFile(copy), vtest::ReadFile(entry.path())) << copy;
    }
    EXPECT_TRUE(fs::is_empty(cwd.path())) << "nothing in the folder it was started from";
  }
}

TEST(DebianPackage, ContentsAndDependencies) {
  vtest::ScratchDir scratch;
  // cpack writes its package to the current folder, so it runs in the scratch folder and leaves
  // the build folder without one.
  const Command pack = RunIn(scratch.path(), {VEKTARIS_CPACK, "-G", "DEB", "--config",
                                              (vtest::BuildDir() / "CPackConfig.cmake").string()});
  ASSERT_EQ(pack.exit_code, 0) << pack.out;
  // The file name ends in parts that depend on the machine, so the package is found by its
  // extension and only the start of the name is checked.
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(scratch.path()))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty()) << pack.out;
  EXPECT_TRUE(deb.filename().string().starts_with("vektaris_1.0_")) << deb;

  const Command contents = RunCommand({"dpkg-deb", "--contents", deb.string()});
  ASSERT_EQ(contents.exit_code, 0) << contents.out;
  std::vector<std::string> files = {"./usr/share/vektaris/help.txt",
                                    "./usr/share/vektaris/egavga.bgi",
                                    "./usr/share/vektaris/herc.bgi",
                                    "./usr/share/applications/" + Id + ".desktop",
                                    "./usr/share/metainfo/" + Id + ".metainfo.xml",
                                    "./usr/share/mime/packages/" + Id + ".xml",
                                    "./usr/share/icons/hicolor/48x48/apps/" + Id + ".png",
                                    "./usr/share/man/man1/vektaris-headless.1.gz",
                                    "./usr/share/doc/vektaris/copyright",
                                    "./usr/share/doc/vektaris/changelog.gz"};
  for (const std::string& program : Programs) files.push_back("./usr/bin/" + program);
  // The newline after the name keeps a longer name with the same beginning from counting as a
  // match.
  for (const std::string& file : files)
    EXPECT_NE(contents.out.find(file + "\n"), std::string::npos) << file;
  // A package has to install under /usr; /usr/local is CMake's default prefix and would show that
  // the package's prefix was not applied.
  EXPECT_EQ(contents.out.find("./usr/local"), std::string::npos);

  const Command depends = RunCommand({"dpkg-deb", "--field", deb.string(), "Depends"});
  ASSERT_EQ(depends.exit_code, 0) << depends.out;
  for (const char* library : {"libc6", "libstdc++6", "libpng16-16", "libcups2"})
    EXPECT_NE(depends.out.find(library), std::string::npos) << library << " in " << depends.out;
  // The window library is a dependency only of the window program, so it is expected under the
  // same condition as that program.
  if (fs::exists(vtest::BuildDir() / "vektaris")) {
    EXPECT_NE(depends.out.find("libsdl2-2.0-0"), std::string::npos) << depends.out;
  }

  // Debian's own check finds no error and no warning (its note on running as root aside).
  const Command lint = RunCommand({"lintian", "--tag-display-limit", "0", deb.string()});
  EXPECT_EQ(lint.exit_code, 0) << lint.out;
  std::string tags;
  // Walks the output line by line. std::min turns "no newline found" into the end of the text, so
  // a last line without one is still read; `at` then passes the size and the loop ends.
  for (std::size_t at = 0; at < lint.out.size();) {
    const std::size_t end = std::min(lint.out.find('\n', at), lint.out.size());
    const std::string line = lint.out.substr(at, end - at);
    if (line.starts_with("E: ") || line.starts_with("W: ")) tags += line + "\n";
    at = end + 1;
  }
  // Comparing the collected text with an empty string makes a failure print the offending lines
  // themselves.
  EXPECT_EQ(tags, "") << lint.out;
}

}  // namespace
