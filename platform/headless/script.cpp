#include "platform/headless/script.h"

#include <array>
#include <cstdint>

namespace headless {

namespace {

using pc::KeyCode;

struct NamedKey {
  std::string_view name;
  KeyCode key;
};

constexpr NamedKey NamedKeys[] = {
    {"Enter", KeyCode::Char(13)}, {"Tab", KeyCode::Char(9)},
    {"Esc", KeyCode::Char(27)},   {"Backspace", KeyCode::Char(8)},
    {"Space", KeyCode::Char(32)}, {"Shift+Tab", KeyCode::Scan(pc::scan::ShiftTab)},
    {"Left", KeyCode::Scan(75)},  {"Right", KeyCode::Scan(77)},
    {"Up", KeyCode::Scan(72)},    {"Down", KeyCode::Scan(80)},
    {"Home", KeyCode::Scan(71)},  {"End", KeyCode::Scan(79)},
    {"PgUp", KeyCode::Scan(73)},  {"PgDn", KeyCode::Scan(81)},
    {"Del", KeyCode::Scan(83)},   {"F1", KeyCode::Scan(59)},
    {"F2", KeyCode::Scan(60)},    {"F3", KeyCode::Scan(61)},
    {"F4", KeyCode::Scan(62)},    {"F5", KeyCode::Scan(63)},
    {"F6", KeyCode::Scan(64)},    {"F7", KeyCode::Scan(65)},
    {"F8", KeyCode::Scan(66)},    {"F9", KeyCode::Scan(67)},
    {"F10", KeyCode::Scan(68)},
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
    token = Token{};
    token.line = line_;
    if (text_[pos_] == '"') {
      token.quoted = true;
      return ReadString(token, error);
    }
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
        token.text += static_cast<char>(HexValue(text_[pos_ + 1]) * 16 + HexValue(text_[pos_ + 2]));
        pos_ += 3;
      } else {
        std::size_t end = escape_start + 1;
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
    if (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != '#') {
      return Fail(error, token.line, "missing blank after string");
    }
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

enum class NumberResult { Ok, NotANumber, TooLarge };

// Decimal or 0x-prefixed hexadecimal, no sign.
NumberResult ParseNumber(std::string_view text, long max, long& value) {
  int base = 10;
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

}  // namespace

ParsedScript ParseScript(std::string_view text) {
  ParsedScript result;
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
    return std::move(result);
  };
  auto quoted = [](const std::string& t) { return "\"" + t + "\""; };

  while (lexer.Next(token, result.error)) {
    const int line = token.line;
    if (token.quoted) {
      for (char c : token.text) {
        result.steps.push_back(ScriptStep::Key(KeyCode::Char(static_cast<std::uint8_t>(c)), line));
      }
      continue;
    }
    const std::string& t = token.text;

    bool named = false;
    for (const NamedKey& k : NamedKeys) {
      if (t == k.name) {
        result.steps.push_back(ScriptStep::Key(k.key, line));
        named = true;
        break;
      }
    }
    if (named) continue;

    if (t.size() == 5 && t.starts_with("Alt+") && t[4] >= 'A' && t[4] <= 'Z') {
      result.steps.push_back(ScriptStep::Key(KeyCode::Scan(pc::scan::OfLetter(t[4])), line));
      continue;
    }

    if (t.starts_with("Key:") || t.starts_with("Scan:")) {
      const bool scan = t[0] == 'S';
      long value = 0;
      switch (ParseNumber(std::string_view(t).substr(scan ? 5 : 4), 255, value)) {
        case NumberResult::NotANumber:
          return fail(line, "bad number in " + quoted(t));
        case NumberResult::TooLarge:
          return fail(line, quoted(t) + " is out of range (0-255)");
        case NumberResult::Ok:
          break;
      }
      const auto code = static_cast<std::uint8_t>(value);
      result.steps.push_back(
          ScriptStep::Key(scan ? KeyCode::Scan(code) : KeyCode::Char(code), line));
      continue;
    }

    if (t == "idle" || t == "snap") {
      Token argument;
      if (!lexer.Next(argument, result.error)) {
        if (result.error) return result;
        return fail(line, t == "idle" ? "idle needs a count" : "snap needs a name");
      }
      if (t == "idle") {
        long count = 0;
        const NumberResult r = argument.quoted ? NumberResult::NotANumber
                                               : ParseNumber(argument.text, MaxIdleCount, count);
        if (r == NumberResult::NotANumber)
          return fail(line, "bad count " + quoted(argument.text) + " after idle");
        if (r == NumberResult::TooLarge) {
          return fail(line, "idle count " + argument.text + " is out of range (0-" +
                                std::to_string(MaxIdleCount) + ")");
        }
        result.steps.push_back(ScriptStep::Idle(static_cast<std::int32_t>(count), line));
      } else {
        if (argument.quoted || !IsSnapshotName(argument.text)) {
          return fail(line, "bad snapshot name " + quoted(argument.text));
        }
        result.steps.push_back(
            ScriptStep::Snap(static_cast<std::int32_t>(result.names.size()), line));
        result.names.push_back(argument.text);
      }
      continue;
    }

    return fail(line, "unknown token " + quoted(t));
  }
  result.steps.shrink_to_fit();
  return result;
}

std::vector<ScriptStep> KeySteps(std::span<const pc::KeyCode> keys) {
  std::vector<ScriptStep> steps;
  steps.reserve(keys.size());
  for (const pc::KeyCode& key : keys) steps.push_back(ScriptStep::Key(key));
  return steps;
}

}  // namespace headless
