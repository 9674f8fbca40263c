// SPDX-License-Identifier: MIT
#include "platform/headless/printer_file.h"

namespace pc::headless {

// Sends printer bytes to an optional output file and answers a fixed status. Write opens the
// output itself when Open was not called, and flushes after each write. The first failure goes
// through Fail, which prints one message, drops the unfinished output and makes later writes do
// nothing.
ScriptedPrinter::ScriptedPrinter(std::uint8_t status, std::optional<std::filesystem::path> output,
                                 std::ostream& errors)
    : status_(status), output_(std::move(output)), errors_(errors) {}

void ScriptedPrinter::Fail(const std::string& reason) {
  if (!failed_) {
    errors_ << "vektaris-headless: cannot write printer output " << output_->string()
            << (reason.empty() ? "" : ": " + reason) << "\n";
  }
  failed_ = true;
  file_.Abandon();
}

void ScriptedPrinter::Open() {
  // opened_ stays set after Finish, so a later Write cannot open the output again and replace the
  // finished one.
  if (!output_ || opened_ || failed_) return;
  // One output for the whole run: the bytes of every Open/Close cycle are kept.
  opened_ = true;
  std::string reason;
  if (!file_.Open(*output_, reason)) Fail(reason);
}

void ScriptedPrinter::Write(std::string_view bytes) {
  if (!output_ || failed_) return;
  Open();
  if (file_.Stream() == nullptr) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.Stream()) != bytes.size() ||
      std::fflush(file_.Stream()) != 0) {
    Fail("");
  }
}

void ScriptedPrinter::Close() {
  if (file_.Stream() != nullptr && std::fflush(file_.Stream()) != 0) Fail("");
}

void ScriptedPrinter::Finish() {
  if (file_.Stream() == nullptr) return;
  if (!file_.Finish()) Fail("");
}

}  // namespace pc::headless
