// SPDX-License-Identifier: MIT
#include "platform/headless/printer_file.h"

namespace pc::headless {

ScriptedPrinter::ScriptedPrinter(std::uint8_t status, std::optional<std::filesystem::path> output,
                                 std::ostream& errors)
    : status_(status), output_(std::move(output)), errors_(errors) {}

void ScriptedPrinter::Fail() {
  if (!failed_) {
    errors_ << "vektaris-headless: cannot write printer output " << output_->string() << "\n";
  }
  failed_ = true;
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

void ScriptedPrinter::Open() {
  if (!output_ || file_ != nullptr || failed_) return;
  // Appending keeps the bytes of an earlier Open/Close cycle of the same run; the file is
  // truncated only the first time.
  file_ = std::fopen(output_->c_str(), opened_before_ ? "ab" : "wb");
  opened_before_ = true;
  if (file_ == nullptr) Fail();
}

void ScriptedPrinter::Write(std::string_view bytes) {
  if (!output_ || failed_) return;
  if (file_ == nullptr) Open();
  if (file_ == nullptr) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
      std::fflush(file_) != 0) {
    Fail();
  }
}

void ScriptedPrinter::Close() {
  if (file_ == nullptr) return;
  if (std::fclose(file_) != 0) {
    file_ = nullptr;
    Fail();
  }
  file_ = nullptr;
}

}  // namespace pc::headless
