// SPDX-License-Identifier: MIT
// What a save leaves on disk when a step of it is refused or the program stops in the
// middle of it, and what it does with entries that others put under its temporary names.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/function_files.h"
#include "platform/os_services.h"
#include "tests/app/app_test_support.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// The ordinary files of a folder with their contents, and its other entries by kind.
std::map<std::string, std::string> Folder(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == ".headless-output" || name.ends_with(".screen")) continue;
    if (entry.is_symlink()) {
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries[name] = vtest::ReadFile(entry.path());
    } else {
      entries[name] = entry.is_directory() ? "folder" : "other";
    }
  }
  return entries;
}

std::string Lines(const std::string& first) {
  std::string bytes = first + "\r\n";
  for (int i = 1; i < 10; ++i) bytes += "\r\n";
  return bytes;
}

FunctionFileImage Image(const std::string& first) {
  FunctionFileImage image;
  image.name = "f";
  image.lines[0] = first;
  return image;
}

// Runs the functions in a scratch folder, on an in-process machine whose OS services the
// test can make fail.
class SaveSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  void TearDown() override { fs::current_path(previous_); }

  // One save; a failure's message waits for a key, which is there.
  bool Save(const std::string& first) {
    pc_.host.SetKeys({pc::KeyCode::Char(' ')});
    return SaveFunctionFile(Image(first));
  }
  void Reset(const std::map<std::string, std::string>& files) {
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
    for (const auto& [name, bytes] : files) vtest::WriteFile(dir_ / name, bytes);
  }

  vtest::ScratchDir dir_;
  fs::path previous_;
  apptest::InProcessMachine pc_;
};

struct StartCase {
  const char* what;
  std::map<std::string, std::string> files;
};

const std::vector<StartCase> Starts = {
    {"a function file and a backup", {{"f.fce", Lines("previous")}, {"f.old", Lines("oldest")}}},
    {"a function file only", {{"f.fce", Lines("previous")}}},
    {"a backup only", {{"f.old", Lines("oldest")}}},
    {"nothing", {}},
};

// Whichever step the disk refuses, the save says so and leaves the folder as it was, or it
// has succeeded: a refusal after the new file took its place cannot undo the save.
TEST_F(SaveSafety, ARefusedStepLeavesTheFolderAsItWas) {
  for (const StartCase& start : Starts) {
    for (const pc::StepFault fault : {pc::StepFault::Refuse, pc::StepFault::Unsupported}) {
      for (int step = 1;; ++step) {
        SCOPED_TRACE(std::string(start.what) + ", step " + std::to_string(step));
        Reset(start.files);
        pc::Dos().FailFileStep(step, fault);
        const bool saved = Save("new");
        const int taken = pc::Dos().FileSteps();
        pc::Dos().FailFileStep(0);
        if (!saved) {
          EXPECT_EQ(Folder(dir_.path()), start.files);
        } else {
          EXPECT_EQ(Folder(dir_.path())["f.fce"], Lines("new"));
          if (start.files.contains("f.fce")) {
            EXPECT_EQ(Folder(dir_.path())["f.old"], Lines("previous"));
          }
        }
        if (taken < step) {
          EXPECT_TRUE(saved) << "no step was refused";
          break;
        }
      }
    }
  }
}

// The program stopped at any step of the save, as if killed: NAME.fce holds the previous or
// the new text, F3 loads it, and the next save leaves exactly NAME.fce and NAME.old.
TEST_F(SaveSafety, AnInterruptedSaveNeverLosesTheFunctionFile) {
  for (const StartCase& start : Starts) {
    int interruptions = 0;
    for (int step = 1;; ++step) {
      SCOPED_TRACE(std::string(start.what) + ", step " + std::to_string(step));
      Reset(start.files);
      pc::Dos().FailFileStep(step, pc::StepFault::Interrupt);
      bool interrupted = false;
      try {
        Save("new");
      } catch (const pc::FileStepInterrupted&) {
        interrupted = true;
      }
      const bool done = pc::Dos().FileSteps() < step;
      pc::Dos().FailFileStep(0);
      if (done) {
        EXPECT_FALSE(interrupted);
        break;
      }
      ++interruptions;
      std::map<std::string, std::string> left = Folder(dir_.path());
      if (start.files.contains("f.fce")) {
        ASSERT_TRUE(left.contains("f.fce"));
        EXPECT_TRUE(left["f.fce"] == Lines("previous") || left["f.fce"] == Lines("new"))
            << left["f.fce"];
        FunctionFileImage loaded;
        loaded.name = "f";
        pc_.host.SetKeys({pc::KeyCode::Char(' ')});
        EXPECT_TRUE(LoadFunctionFile(loaded));
        EXPECT_TRUE(loaded.lines[0] == "previous" || loaded.lines[0] == "new");
      }
      const std::string before_next = left.contains("f.fce") ? left["f.fce"] : "";

      ASSERT_TRUE(Save("next"));
      std::map<std::string, std::string> expected = {{"f.fce", Lines("next")}};
      if (!before_next.empty()) expected["f.old"] = before_next;
      EXPECT_EQ(Folder(dir_.path()), expected) << "leftovers of the interrupted save stay";
    }
    EXPECT_GT(interruptions, 3) << start.what;
  }
}

// Whatever others put under the save's temporary names is taken as taken and left alone:
// nothing is written through it, removed or followed out of the folder.
TEST_F(SaveSafety, EntriesUnderTheTemporaryNamesAreLeftAlone) {
  const fs::path outside = dir_ / "outside";
  struct Plant {
    const char* what;
    void (*make)(const fs::path& at, const fs::path& outside);
  };
  const std::vector<Plant> plants = {
      {"a FIFO",
       [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
      {"a link to a file outside",
       [](const fs::path& at, const fs::path& out) { fs::create_symlink(out / "target", at); }},
      {"a link to /dev/null",
       [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/null", at); }},
      {"an empty folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
      {"a dead link",
       [](const fs::path& at, const fs::path& out) { fs::create_symlink(out / "nothing", at); }},
  };
  for (const Plant& plant : plants) {
    for (const char* name : {"f.fce.new", "f.old.del"}) {
      SCOPED_TRACE(std::string(plant.what) + " as " + name);
      Reset({{"f.fce", Lines("previous")}, {"f.old", Lines("oldest")}});
      fs::create_directory(outside);
      vtest::WriteFile(outside / "target", "outside text");
      plant.make(dir_ / name, outside);
      std::map<std::string, std::string> expected = Folder(dir_.path());
      ASSERT_TRUE(Save("new"));
      expected["f.fce"] = Lines("new");
      expected["f.old"] = Lines("previous");
      EXPECT_EQ(Folder(dir_.path()), expected);
      EXPECT_EQ(Folder(outside), (std::map<std::string, std::string>{{"target", "outside text"}}));
      EXPECT_EQ(fs::symlink_status(dir_ / "f.fce").type(), fs::file_type::regular);
    }
  }
}

// The number of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A save removes only temporaries of saves whose program has ended; files of the user's
// that look like a save's names (those of earlier versions among them) and temporaries of
// a program that still runs stay.
TEST_F(SaveSafety, OnlyTheLeftoversOfEndedSavesGo) {
  const std::string dead = std::to_string(EndedProcess());
  const std::string live = std::to_string(::getppid());
  const std::map<std::string, std::string> users = {
      {"f.fce.new", "the user's"},
      {"f.fce.new7", "the user's"},
      {"f.old.del", "the user's"},
      {"f.old.del3", "the user's"},
      {"f.fce.~" + live + "-abc123", "a live save's"},
      {"f.fce.~" + dead + "-abc12", "not a name of ours"},
      {"g.fce.~" + dead + "-abc123", "another name's"}};
  std::map<std::string, std::string> start = users;
  start["f.fce"] = Lines("previous");
  start["f.fce.~" + dead + "-abc123"] = Lines("cut");
  start["f.old.~" + dead + "-zz9zz9"] = Lines("dropped");
  Reset(start);
  ASSERT_TRUE(Save("new"));
  std::map<std::string, std::string> expected = users;
  expected["f.fce"] = Lines("new");
  expected["f.old"] = Lines("previous");
  EXPECT_EQ(Folder(dir_.path()), expected);
}

// Where the file system has no hard links, the backup is a copy.
TEST_F(SaveSafety, WithoutHardLinksTheBackupIsACopy) {
  // Refused as unsupported, every step but the link fails the save; the first step that
  // still ends in a saved file is the link, answered by a copy.
  for (int step = 1; step < 40; ++step) {
    Reset({{"f.fce", Lines("previous")}});
    pc::Dos().FailFileStep(step, pc::StepFault::Unsupported);
    const bool saved = Save("new");
    pc::Dos().FailFileStep(0);
    if (!saved) continue;
    EXPECT_EQ(Folder(dir_.path()), (std::map<std::string, std::string>{
                                       {"f.fce", Lines("new")}, {"f.old", Lines("previous")}}));
    struct stat old_info {
    }, fce_info{};
    ASSERT_EQ(::stat("f.old", &old_info), 0);
    ASSERT_EQ(::stat("f.fce", &fce_info), 0);
    EXPECT_EQ(old_info.st_nlink, 1u) << "a copy, not a second name";
    return;
  }
  ADD_FAILURE() << "no refused link ended in a copy";
}

// Without hard links the backup is copied; a program stopped anywhere in the copy leaves
// no partial NAME.old: it holds a complete earlier text or is not there, and the text it
// had is still beside it.
TEST_F(SaveSafety, WithoutHardLinksAnInterruptedCopyLeavesNoPartialBackup) {
  struct Restore {
    ~Restore() { pc::Dos().SetHardLinks(true); }
  } restore;
  pc::Dos().SetHardLinks(false);
  // A backup of several copy blocks, so that the copy has steps to stop between.
  std::string previous = Lines("previous");
  while (previous.size() < 20000) previous += "more text of the previous file\r\n";
  int interruptions = 0;
  for (int step = 1;; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    Reset({{"f.fce", previous}, {"f.old", Lines("oldest")}});
    pc::Dos().FailFileStep(step, pc::StepFault::Interrupt);
    try {
      Save("new");
    } catch (const pc::FileStepInterrupted&) {
      ++interruptions;
    }
    const bool done = pc::Dos().FileSteps() < step;
    pc::Dos().FailFileStep(0);
    if (done) break;
    std::map<std::string, std::string> left = Folder(dir_.path());
    EXPECT_TRUE(left["f.fce"] == previous || left["f.fce"] == Lines("new"));
    if (left.contains("f.old")) {
      EXPECT_TRUE(left["f.old"] == Lines("oldest") || left["f.old"] == previous)
          << left["f.old"].size() << " bytes";
    }
    bool oldest_kept = false, previous_kept = false;
    for (const auto& [name, bytes] : left) {
      oldest_kept = oldest_kept || bytes == Lines("oldest");
      previous_kept = previous_kept || bytes == previous;
    }
    EXPECT_TRUE(oldest_kept || previous_kept);
    EXPECT_TRUE(previous_kept) << "the previous text is somewhere";
  }
  EXPECT_GT(interruptions, 5);
}

// NAME.fce as a link to NAME.old: setting the backup aside would leave the link naming
// nothing, and the previous text would go with the dropped backup. The save is refused.
TEST_F(SaveSafety, AFunctionFileLinkedToItsBackupIsNotSaved) {
  for (const char* target : {"f.old", "./f.old"}) {
    SCOPED_TRACE(target);
    Reset({{"f.old", Lines("previous")}});
    fs::create_symlink(target, dir_ / "f.fce");
    const std::map<std::string, std::string> before = Folder(dir_.path());
    EXPECT_FALSE(Save("new"));
    EXPECT_EQ(Folder(dir_.path()), before);
  }
}

// A name typed in another case than the file's updates that file: one file keeps one name
// (and its backup the backup's), and the exact name wins over one that differs by case.
TEST_F(SaveSafety, ASaveUpdatesTheFileWhoseNameDiffersOnlyInCase) {
  struct Case {
    const char* what;
    std::string typed;
    std::map<std::string, std::string> files, after;
  };
  const std::vector<Case> cases = {
      {"only SEDLO.FCE",
       "sedlo",
       {{"SEDLO.FCE", Lines("previous")}},
       {{"SEDLO.FCE", Lines("new")}, {"SEDLO.old", Lines("previous")}}},
      {"with its backup in capitals",
       "Sedlo",
       {{"SEDLO.FCE", Lines("previous")}, {"SEDLO.OLD", Lines("oldest")}},
       {{"SEDLO.FCE", Lines("new")}, {"SEDLO.OLD", Lines("previous")}}},
      {"the exact name beside another case",
       "a",
       {{"a.fce", Lines("small")}, {"A.FCE", Lines("large")}},
       {{"a.fce", Lines("new")}, {"a.old", Lines("small")}, {"A.FCE", Lines("large")}}},
      {"the name typed, the extension in capitals",
       "A",
       {{"a.fce", Lines("small")}, {"A.FCE", Lines("large")}},
       {{"a.fce", Lines("small")}, {"A.FCE", Lines("new")}, {"A.old", Lines("large")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset(c.files);
    pc_.host.SetKeys({pc::KeyCode::Char(' ')});
    FunctionFileImage image = Image("new");
    image.name = c.typed;
    ASSERT_TRUE(SaveFunctionFile(image));
    EXPECT_EQ(Folder(dir_.path()), c.after);
    pc_.host.SetKeys({pc::KeyCode::Char(' ')});
    FunctionFileImage loaded;
    loaded.name = c.typed;
    ASSERT_TRUE(LoadFunctionFile(loaded));
    EXPECT_EQ(loaded.lines[0], "new");
  }
}

// A save that cannot get the folder's lock from another program is refused, and changes
// nothing.
TEST_F(SaveSafety, ASaveWaitsForTheFolderLockAndGivesUp) {
  Reset({{"f.fce", Lines("previous")}});
  const int held = ::open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Save("new"));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  ::close(held);
  EXPECT_EQ(Folder(dir_.path()),
            (std::map<std::string, std::string>{{"f.fce", Lines("previous")}}));
  EXPECT_TRUE(Save("new"));
}

}  // namespace

}  // namespace app
