// SPDX-License-Identifier: MIT
// The key script language: every token kind, escapes, comments and each kind of error with
// the line it is reported on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/script.h"

namespace {

using pc::KeyCode;
using pc::headless::ParseScript;
using pc::headless::ScriptStep;

// Feeds script texts to ParseScript and compares the steps, names or error message that come back
// with tables written by hand. Ch and Sc build the expected step for a character and for a scan
// code, so a row reads much like the script beside it. Those tables leave line numbers out:
// WithoutLines clears them on the parsed side, and a separate test checks them. The last tests
// cover the size limit and steps made straight from keys without a script.
ScriptStep Ch(int c) {
  return ScriptStep::Key(KeyCode::Char(static_cast<std::uint8_t>(c)));
}
ScriptStep Sc(int s) {
  return ScriptStep::Key(KeyCode::Scan(static_cast<std::uint8_t>(s)));
}

// Compares kinds, keys, counts and names; lines are checked by their own test.
std::vector<ScriptStep> WithoutLines(std::vector<ScriptStep> steps) {
  // The parameter is a copy, so the caller's steps keep their lines.
  for (ScriptStep& s : steps) s.line = 0;
  return steps;
}

struct GoodCase {
  const char* script;
  std::vector<ScriptStep> steps;
  // The default lets rows without a snap leave the names out and still demand an empty list.
  std::vector<std::string> names = {};
};

TEST(HeadlessScript, TokensDeliverTheirKeys) {
  // A Snap step holds an index into the names, and a repeated name gets an entry of its own: form,
  // end-2.x, form gives 0, 1, 2. Counts and codes may be hexadecimal, so idle 0x10 is 16. A line
  // break may stand between idle or snap and its argument, and # starts a comment anywhere except
  // inside a string.
  const GoodCase cases[] = {
      {"", {}},
      {"  \n\t  ", {}},
      {"\"ab\"", {Ch('a'), Ch('b')}},
      {"\"\"", {}},
      {"\"a b#c\"", {Ch('a'), Ch(' '), Ch('b'), Ch('#'), Ch('c')}},
      {R"("\"\\")", {Ch('"'), Ch('\\')}},
      {R"("\x00\xF8\xfe\x41")", {Ch(0), Ch(0xF8), Ch(0xFE), Ch('A')}},
      {"Enter Tab Esc Backspace Space", {Ch(13), Ch(9), Ch(27), Ch(8), Ch(32)}},
      {"Shift+Tab", {Sc(15)}},
      {"Left Right Up Down Home End PgUp PgDn Del",
       {Sc(75), Sc(77), Sc(72), Sc(80), Sc(71), Sc(79), Sc(73), Sc(81), Sc(83)}},
      {"F1 F2 F3 F4 F5 F6 F7 F8 F9 F10",
       {Sc(59), Sc(60), Sc(61), Sc(62), Sc(63), Sc(64), Sc(65), Sc(66), Sc(67), Sc(68)}},
      {"Alt+A Alt+G Alt+K Alt+M Alt+Q Alt+R Alt+Z",
       {Sc(30), Sc(34), Sc(37), Sc(50), Sc(16), Sc(19), Sc(44)}},
      {"Key:0 Key:65 Key:255 Key:0x1b", {Ch(0), Ch(65), Ch(255), Ch(27)}},
      {"Scan:0 Scan:59 Scan:255", {Sc(0), Sc(59), Sc(255)}},
      {"idle 0 idle 25 idle 0x10",
       {ScriptStep::Idle(0), ScriptStep::Idle(25), ScriptStep::Idle(16)}},
      {"snap form snap end-2.x snap form",
       {ScriptStep::Snap(0), ScriptStep::Snap(1), ScriptStep::Snap(2)},
       {"form", "end-2.x", "form"}},
      {"# a comment Foo \"\nEnter # Bar\n#\nTab", {Ch(13), Ch(9)}},
      {"Enter#glued comment\nEsc", {Ch(13), Ch(27)}},
      {"\"x\"# comment after a string", {Ch('x')}},
      {"idle\n  3 snap\n here", {ScriptStep::Idle(3), ScriptStep::Snap(0)}, {"here"}},
      {"\r\nEnter\r\n", {Ch(13)}},
  };
  for (const GoodCase& c : cases) {
    const pc::headless::ParsedScript parsed = ParseScript(c.script);
    ASSERT_TRUE(parsed.ok()) << c.script << ": " << parsed.error->message;
    EXPECT_EQ(WithoutLines(parsed.steps), c.steps) << c.script;
    EXPECT_EQ(parsed.names, c.names) << c.script;
  }
}

TEST(HeadlessScript, StepsKnowTheirLines) {
  const pc::headless::ParsedScript parsed = ParseScript("Enter\n\n# note\n\"ab\" snap s\nidle\n2");
  ASSERT_TRUE(parsed.ok());
  std::vector<int> lines;
  for (const ScriptStep& s : parsed.steps) lines.push_back(s.line);
  EXPECT_EQ(lines, (std::vector<int>{1, 4, 4, 4, 5}));
}

struct BadCase {
  const char* script;
  const char* message;
};

TEST(HeadlessScript, BadTokensAreReportedWithTheirLine) {
  const BadCase cases[] = {
      {"Enter\nTab\nFoo", "script line 3: unknown token \"Foo\""},
      {"enter", "script line 1: unknown token \"enter\""},  // names are case-sensitive
      {"ENTER", "script line 1: unknown token \"ENTER\""},
      {"alt+k", "script line 1: unknown token \"alt+k\""},
      {"Alt+1", "script line 1: unknown token \"Alt+1\""},
      {"Alt+KK", "script line 1: unknown token \"Alt+KK\""},
      {"F11", "script line 1: unknown token \"F11\""},
      {"F0", "script line 1: unknown token \"F0\""},
      {"Shift+Enter", "script line 1: unknown token \"Shift+Enter\""},
      {"\n\"abc", "script line 2: unterminated string"},
      {"\"abc\nEnter\"", "script line 1: unterminated string"},
      {"Tab\n\"a\\qb\"", "script line 2: bad escape \"\\q\" in string"},
      {"\"\\x4\"", "script line 1: bad escape \"\\x4\" in string"},
      {"\"\\xG0\"", "script line 1: bad escape \"\\xG0\" in string"},
      {"\"\\", "script line 1: unterminated string"},
      {"\"ab\"cd", "script line 1: missing blank after string"},
      {"Key:256", "script line 1: \"Key:256\" is out of range (0-255)"},
      {"\n\nScan:99999999999999999999",
       "script line 3: \"Scan:99999999999999999999\" is out of range (0-255)"},
      {"Key:", "script line 1: bad number in \"Key:\""},
      {"Key:-1", "script line 1: bad number in \"Key:-1\""},
      {"Scan:1x", "script line 1: bad number in \"Scan:1x\""},
      {"Key:0x", "script line 1: bad number in \"Key:0x\""},
      {"Enter\nidle", "script line 2: idle needs a count"},
      {"idle # no count\n", "script line 1: idle needs a count"},
      {"idle Enter", "script line 1: bad count \"Enter\" after idle"},
      {"idle \"5\"", "script line 1: bad count \"5\" after idle"},
      {"idle -1", "script line 1: bad count \"-1\" after idle"},
      {"idle 1000000001", "script line 1: idle count 1000000001 is out of range (0-1000000000)"},
      {"snap", "script line 1: snap needs a name"},
      {"snap ../up", "script line 1: bad snapshot name \"../up\""},
      {"snap ..", "script line 1: bad snapshot name \"..\""},
      {"snap \"x\"", "script line 1: bad snapshot name \"x\""},
      {"snap \"x", "script line 1: unterminated string"},
  };
  for (const BadCase& c : cases) {
    const pc::headless::ParsedScript parsed = ParseScript(c.script);
    // This has to stop the test, because the next line reads an error that exists only after a
    // failed parse.
    ASSERT_FALSE(parsed.ok()) << c.script;
    EXPECT_EQ(parsed.error->message, c.message) << c.script;
  }
}

// A script beyond the limit is refused whole; one at the limit parses, in about twelve bytes
// a key (it took some 75 bytes of memory for each byte of script).
TEST(HeadlessScript, AScriptLongerThanTheLimitIsRefused) {
  const std::string longest(pc::headless::MaxScriptBytes, 'a');
  // Dropping two letters makes room for the two quotes, so the script is exactly 4194304 bytes and
  // gives 4194302 keys.
  const pc::headless::ParsedScript fits = ParseScript("\"" + longest.substr(2) + "\"");
  ASSERT_TRUE(fits.ok());
  EXPECT_EQ(fits.steps.size(), pc::headless::MaxScriptBytes - 2);
  // Capacity is measured instead of size, so that memory reserved by a growing vector but left
  // unused counts too. The bound is 12 * 4194304 = 50331648 bytes.
  EXPECT_LE(fits.steps.capacity() * sizeof(ScriptStep), 12 * pc::headless::MaxScriptBytes);

  // The extra blank would add no step, yet it counts, since the limit is on raw bytes. The letters
  // alone would be an unknown token, so the expected message also shows that length is reported
  // ahead of bad tokens.
  const pc::headless::ParsedScript refused = ParseScript(longest + " ");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error->message, "script of 4194305 bytes is longer than 4194304");
}

TEST(HeadlessScript, KeyStepsDeliverExactlyTheKeys) {
  // The zero character must stay a character step and not be taken for the start of an extended
  // key.
  const std::vector<KeyCode> keys = {KeyCode::Char('a'), KeyCode::Scan(37), KeyCode::Char(0)};
  EXPECT_EQ(pc::headless::KeySteps(keys), (std::vector<ScriptStep>{Ch('a'), Sc(37), Ch(0)}));
}

}  // namespace
