// SPDX-License-Identifier: MIT
// Two programs saving one function file at the same moment, and one of them killed in the
// middle: real vektaris-headless runs started together in one folder.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/app_test_support.h"
#include "tests/support/run_headless.h"

namespace app {

namespace {

namespace fs = std::filesystem;

std::string Lines(const std::string& first) {
  std::string bytes = first + "\r\n";
  for (int i = 1; i < 10; ++i) bytes += "\r\n";
  return bytes;
}

// The script of one run: its own formula saved as "foo", then a snapshot that shows
// whether the save said it failed.
std::string SaveScript(const std::string& formula, const std::string& snap) {
  return apptest::Quoted(formula) + "F2 \"foo\" Enter snap " + snap + " Esc Alt+K";
}

bool SaidNotSaved(const fs::path& screen) {
  for (const std::string& row : vtest::ReadScreen(screen).rows) {
    if (row.find("nelze ulozit") != std::string::npos) return true;
  }
  return false;
}

// The entries of the folder other than the runs' own outputs: their output, their
// snapshots, and a snapshot's temporary that a kill cut short between naming it and
// renaming it into place (the driver's, not the save's).
std::vector<std::string> OtherEntries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".headless-output") || name.ends_with(".screen") ||
        name.starts_with(".vektaris-"))
      continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Each of two saves started together lands whole, the other's text becoming the backup,
// or says it failed; a save that said "saved" is never lost.
TEST(ConcurrentSaves, TwoSavesAtOnceEachLandOrSayTheyFailed) {
  constexpr int Rounds = 50;
  std::mt19937 random(2027);
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    vtest::ScratchDir dir;
    vtest::WriteFile(dir / "foo.fce", Lines("previous"));
    const std::string a = "x+" + std::to_string(round), b = "y+" + std::to_string(round);
    const vtest::StartedRun first =
        vtest::StartHeadless(dir.path(), SaveScript(a, "a"), {}, ".headless-output-a");
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 10000));
    const vtest::StartedRun second =
        vtest::StartHeadless(dir.path(), SaveScript(b, "b"), {}, ".headless-output-b");
    ASSERT_EQ(vtest::FinishHeadless(first).exit_code, 0);
    ASSERT_EQ(vtest::FinishHeadless(second).exit_code, 0);
    const bool a_saved = !SaidNotSaved(dir / "a.screen"), b_saved = !SaidNotSaved(dir / "b.screen");
    const std::string fce = vtest::ReadFile(dir / "foo.fce");
    const std::string old = vtest::ReadFile(dir / "foo.old");
    if (a_saved && b_saved) {
      EXPECT_TRUE((fce == Lines(a) && old == Lines(b)) || (fce == Lines(b) && old == Lines(a)))
          << fce << "|" << old;
    } else if (a_saved || b_saved) {
      EXPECT_EQ(fce, Lines(a_saved ? a : b));
      EXPECT_EQ(old, Lines("previous"));
    } else {
      EXPECT_EQ(fce, Lines("previous"));
    }
    EXPECT_EQ(OtherEntries(dir.path()), (std::vector<std::string>{"foo.fce", "foo.old"}));
  }
}

// One of two saves killed at some moment: foo.fce holds a whole text, the other save's text
// is in foo.fce or foo.old when it said "saved", and the next save leaves no leftover.
TEST(ConcurrentSaves, ASaveKilledBesideAnotherLosesNothing) {
  constexpr int Rounds = 50;
  std::mt19937 random(1989);
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    vtest::ScratchDir dir;
    vtest::WriteFile(dir / "foo.fce", Lines("previous"));
    const std::string killed = "x+" + std::to_string(round), kept = "y+" + std::to_string(round);
    const vtest::StartedRun victim =
        vtest::StartHeadless(dir.path(), SaveScript(killed, "a"), {}, ".headless-output-a");
    const vtest::StartedRun survivor =
        vtest::StartHeadless(dir.path(), SaveScript(kept, "b"), {}, ".headless-output-b");
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
    ::kill(victim.pid, SIGKILL);
    vtest::FinishHeadless(victim);
    ASSERT_EQ(vtest::FinishHeadless(survivor).exit_code, 0);
    const std::string fce = vtest::ReadFile(dir / "foo.fce");
    EXPECT_TRUE(fce == Lines("previous") || fce == Lines(killed) || fce == Lines(kept)) << fce;
    if (!SaidNotSaved(dir / "b.screen")) {
      const std::string old = fs::exists(dir / "foo.old") ? vtest::ReadFile(dir / "foo.old") : "";
      EXPECT_TRUE(fce == Lines(kept) || (fce == Lines(killed) && old == Lines(kept)))
          << fce << "|" << old;
    }
    ASSERT_EQ(vtest::RunHeadless(dir.path(), SaveScript("z", "c")).exit_code, 0);
    EXPECT_FALSE(SaidNotSaved(dir / "c.screen"));
    EXPECT_EQ(OtherEntries(dir.path()), (std::vector<std::string>{"foo.fce", "foo.old"}));
    EXPECT_EQ(vtest::ReadFile(dir / "foo.old"), fce);
  }
}

}  // namespace

}  // namespace app
