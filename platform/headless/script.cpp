// SPDX-License-Identifier: MIT
#include "platform/headless/script.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pc::headless {

namespace {

using pc::KeyCode;

// Turns script text into the list of steps a host plays back. ParseScript pulls tokens from a
// Lexer one at a time; a quoted token becomes one key per byte, and a bare word is tried as a key
// name, then as a Key: or Scan: code, then as idle or snap, which take the next token as their
// argument. The first error stops the parse: the Lexer reports its own through the optional passed
// to Next, while the word parsers return a message to which ParseScript adds the line number.
struct NamedKey {
  std::string_view name;
  KeyCode key;
};

// Names are compared whole and with case, so "enter" is not a key. F4 to F9 are counted on from
// F1, which relies on their scan codes being consecutive.
constexpr NamedKey NamedKeys[] = {
    {"Enter", KeyCode::Char(13)},
    {"Tab", KeyCode::Char(9)},
    {"Esc", KeyCode::Char(27)},
    {"Backspace", KeyCode::Char(8)},
    {"Space", KeyCode::Char(32)},
    {"Shift+Tab", KeyCode::Scan(pc::scan::ShiftTab)},
    {"Left", KeyCode::Scan(pc::scan::Left)},
    {"Right", KeyCode::Scan(pc::scan::Right)},
    {"Up", KeyCode::Scan(pc::scan::Up)},
    {"Down", KeyCode::Scan(pc::scan::Down)},
    {"Home", KeyCode::Scan(pc::scan::Home)},
    {"End", KeyCode::Scan(pc::scan::End)},
    {"PgUp", KeyCode::Scan(pc::scan::PgUp)},
    {"PgDn", KeyCode::Scan(pc::scan::PgDn)},
    {"Del", KeyCode::Scan(pc::scan::Del)},
    {"F1", KeyCode::Scan(pc::scan::F1)},
    {"F2", KeyCode::Scan(pc::scan::F2)},
    {"F3", KeyCode::Scan(pc::scan::F3)},
    {"F4", KeyCode::Scan(pc::scan::F1 + 3)},
    {"F5", KeyCode::Scan(pc::scan::F1 + 4)},
    {"F6", KeyCode::Scan(pc::scan::F1 + 5)},
    {"F7", KeyCode::Scan(pc::scan::F1 + 6)},
    {"F8", KeyCode::Scan(pc::scan::F1 + 7)},
    {"F9", KeyCode::Scan(pc::scan::F1 + 8)},
    {"F10", KeyCode::Scan(pc::scan::F10)},
};

struct Token {
  std::string text;  // as written, or the decoded bytes of a string
  bool quoted = false;
  int line = 0;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits the script into tokens, skipping blanks and comments and decoding strings.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // False at the end of the script or on an error (then `error` is set).
  bool Next(Token& token, std::optional<ScriptError>& error) {
    SkipBlanksAndComments();
    if (pos_ >= text_.size()) return false;
    // Clears what the caller's token held from the round before, since the text is built by
    // appending.
    token = Token{};
    token.line = line_;
    if (text_[pos_] == '"') {
      token.quoted = true;
      return ReadString(token, error);
    }
    // Only a blank or # ends a word, so a quote inside one is part of it: Enter"a" is a single
    // unknown token.
    while (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != '#') {
      token.text += text_[pos_++];
    }
    return true;
  }

  int line() const { return line_; }

 private:
  void SkipBlanksAndComments() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      // Words and strings stop before a newline, so each one is counted here; CR LF counts once.
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (IsBlank(c)) {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        return;
      }
    }
  }

  bool Fail(std::optional<ScriptError>& error, int line, std::string message) {
    error = ScriptError{line, "script line " + std::to_string(line) + ": " + std::move(message)};
    return false;
  }

  // A string ends on its line: a missing closing quote is reported where it is missing
  // rather than swallowing the rest of the script.
  bool ReadString(Token& token, std::optional<ScriptError>& error) {
    ++pos_;  // opening quote
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') {
        return Fail(error, token.line, "unterminated string");
      }
      const char c = text_[pos_++];
      if (c == '"') break;
      if (c != '\\') {
        token.text += c;
        continue;
      }
      const std::size_t escape_start = pos_ - 1;
      if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') {
        return Fail(error, token.line, "unterminated string");
      }
      const char e = text_[pos_];
      if (e == '"' || e == '\\') {
        token.text += e;
        ++pos_;
      } else if (e == 'x' && pos_ + 2 < text_.size() && HexValue(text_[pos_ + 1]) >= 0 &&
                 HexValue(text_[pos_ + 2]) >= 0) {
        // With pos_ at the x, the digits are the next two characters: \x41 gives 4 * 16 + 1 = 65,
        // the letter A, and pos_ then moves past all three.
        token.text += static_cast<char>(HexValue(text_[pos_ + 1]) * 16 + HexValue(text_[pos_ + 2]));
        pos_ += 3;
      } else {
        std::size_t end = escape_start + 1;
        // The message shows at most the length of a full escape, four characters for \x and two
        // for others, and stops before a quote or a line end: \xG12 is shown as \xG1.
        const std::size_t shown = e == 'x' ? 4 : 2;
        while (end < text_.size() && end < escape_start + shown && text_[end] != '"' &&
               text_[end] != '\n' && text_[end] != '\r') {
          ++end;
        }
        return Fail(error, token.line,
                    "bad escape \"" + std::string(text_.substr(escape_start, end - escape_start)) +
                        "\" in string");
      }
    }
    // Rejects text stuck to the closing quote, as in "ab"Enter, which would otherwise read as two
    // tokens.
    if (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != '#') {
      return Fail(error, token.line, "missing blank after string");
    }
    return true;
  }

  // A view, not a copy: the script text must outlive the Lexer.
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

enum class NumberResult { Ok, NotANumber, TooLarge };

// Decimal or 0x-prefixed hexadecimal, no sign.
NumberResult ParseNumber(std::string_view text, long max, long& value) {
  int base = 10;
  // A bare 0x is too short to count as a prefix and is refused because x is no decimal digit.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return NumberResult::NotANumber;
  long long v = 0;
  bool too_large = false;
  for (char c : text) {
    const int digit = HexValue(c);
    if (digit < 0 || digit >= base) return NumberResult::NotANumber;
    // Past max, v stops growing so that it cannot overflow, but the loop still checks the
    // remaining characters: with a max of 255, 2560 is too large while 256z is not a number. The
    // caller's value is set only when the result is Ok.
    if (!too_large) {
      v = v * base + digit;
      if (v > max) too_large = true;
    }
  }
  if (too_large) return NumberResult::TooLarge;
  value = static_cast<long>(v);
  return NumberResult::Ok;
}

bool IsSnapshotName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // A snapshot stays inside the snapshot folder.
    if (c == '/' || c == '\\' || c == '"' || c == '\0') return false;
  }
  return true;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// A key by its name, or Alt with a capital letter; nothing for any other word.
std::optional<KeyCode> NamedKeyOf(const std::string& word) {
  for (const NamedKey& k : NamedKeys)
    if (word == k.name) return k.key;
  // Exactly five characters: Alt+A matches, Alt+a and Alt+AB do not.
  if (word.size() == 5 && word.starts_with("Alt+") && word[4] >= 'A' && word[4] <= 'Z')
    return KeyCode::Scan(pc::scan::OfLetter(word[4]));
  return std::nullopt;
}

bool IsCodeWord(const std::string& word) {
  return word.starts_with("Key:") || word.starts_with("Scan:");
}

// Key:N is the character N, Scan:N the extended key N; false with a message when N is not
// a byte.
bool ParseCodeWord(const std::string& word, KeyCode& key, std::string& error) {
  // IsCodeWord must have accepted the word, so its first letter is enough to tell the prefixes
  // apart. Key:0x0D gives character 13, the same key as Enter.
  const bool scan = word[0] == 'S';
  long value = 0;
  switch (ParseNumber(std::string_view(word).substr(scan ? 5 : 4), 255, value)) {
    case NumberResult::NotANumber:
      error = "bad number in " + Quoted(word);
      return false;
    case NumberResult::TooLarge:
      error = Quoted(word) + " is out of range (0-255)";
      return false;
    case NumberResult::Ok:
      break;
  }
  const auto code = static_cast<std::uint8_t>(value);
  key = scan ? KeyCode::Scan(code) : KeyCode::Char(code);
  return true;
}

// The step of "idle COUNT" or "snap NAME"; false with a message when the argument is bad.
// A snapshot's name joins `names`, and its step refers to it by place.
bool ParseCommand(const std::string& command, const Token& argument, int line, ScriptStep& step,
                  std::vector<std::string>& names, std::string& error) {
  if (command == "snap") {
    if (argument.quoted || !IsSnapshotName(argument.text)) {
      error = "bad snapshot name " + Quoted(argument.text);
      return false;
    }
    // The index is taken before the push, so the first name gets 0. A name used twice is stored
    // twice.
    step = ScriptStep::Snap(static_cast<std::int32_t>(names.size()), line);
    names.push_back(argument.text);
    return true;
  }
  long count = 0;
  // A quoted count is refused even when it holds digits, just as snap refuses a quoted name.
  const NumberResult r =
      argument.quoted ? NumberResult::NotANumber : ParseNumber(argument.text, MaxIdleCount, count);
  if (r == NumberResult::NotANumber) {
    error = "bad count " + Quoted(argument.text) + " after idle";
    return false;
  }
  if (r == NumberResult::TooLarge) {
    error =
        "idle count " + argument.text + " is out of range (0-" + std::to_string(MaxIdleCount) + ")";
    return false;
  }
  step = ScriptStep::Idle(static_cast<std::int32_t>(count), line);
  return true;
}

}  // namespace

ParsedScript ParseScript(std::string_view text) {
  ParsedScript result;
  // Checked before the reserve below, which asks for memory in proportion to the text.
  if (text.size() > MaxScriptBytes) {
    result.error = ScriptError{0, "script of " + std::to_string(text.size()) +
                                      " bytes is longer than " + std::to_string(MaxScriptBytes)};
    return result;
  }
  // Every step takes at least one byte of the text, so this is room enough from the start.
  result.steps.reserve(text.size());
  Lexer lexer(text);
  Token token;
  // A refused script keeps no steps: they are not to be used, and not worth a copy.
  auto fail = [&](int line, std::string message) {
    result.error =
        ScriptError{line, "script line " + std::to_string(line) + ": " + std::move(message)};
    result.steps = {};
    result.names = {};
    // result is captured by reference, so without the move this return would copy it.
    return std::move(result);
  };

  // Next returns false both at the end and on a bad string; in the second case it has already
  // filled result.error, which the return after the loop hands on.
  while (lexer.Next(token, result.error)) {
    const int line = token.line;
    const std::string& word = token.text;
    std::string error;
    // Tested first, so that "Up" in quotes types U and p instead of pressing the arrow key.
    if (token.quoted) {
      for (char c : word)
        result.steps.push_back(ScriptStep::Key(KeyCode::Char(static_cast<std::uint8_t>(c)), line));
    } else if (const std::optional<KeyCode> key = NamedKeyOf(word)) {
      result.steps.push_back(ScriptStep::Key(*key, line));
    } else if (IsCodeWord(word)) {
      KeyCode code;
      if (!ParseCodeWord(word, code, error)) return fail(line, error);
      result.steps.push_back(ScriptStep::Key(code, line));
    } else if (word == "idle" || word == "snap") {
      // A separate token, because word still refers to token.text and is needed after the next
      // read.
      Token argument;
      if (!lexer.Next(argument, result.error)) {
        if (result.error) return result;
        return fail(line, word == "idle" ? "idle needs a count" : "snap needs a name");
      }
      ScriptStep step = ScriptStep::Idle(0);
      if (!ParseCommand(word, argument, line, step, result.names, error)) return fail(line, error);
      result.steps.push_back(step);
    } else {
      return fail(line, "unknown token " + Quoted(word));
    }
  }
  // The reserve made room for one step per byte of text, at up to 12 bytes each; this asks for the
  // surplus to be given back.
  result.steps.shrink_to_fit();
  return result;
}

std::vector<ScriptStep> KeySteps(std::span<const pc::KeyCode> keys) {
  std::vector<ScriptStep> steps;
  steps.reserve(keys.size());
  for (const pc::KeyCode& key : keys) steps.push_back(ScriptStep::Key(key));
  return steps;
}

}  // namespace pc::headless
