// SPDX-License-Identifier: MIT
#include "main/headless_driver.h"

#include <array>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/output_file.h"
#include "platform/headless/printer_file.h"
#include "platform/headless/script.h"
#include "platform/headless/snapshot.h"
#include "platform/machine.h"
#include "platform/os_services.h"
#include "platform/printer.h"
#include "platform/program_files.h"

namespace headless_driver {

namespace {

namespace fs = std::filesystem;

// Turns a command line into one run of a program on an in-memory PC. ParseOptions walks the
// arguments and hands each value to a store function found in a table, which fills the shared
// Options or says what it expected. HeadlessMain then checks the outputs against the script, reads
// and parses the script, and only after that creates the snapshot folder, the trace and the
// machine. The program takes its keys from the parsed script until it returns or the script runs
// out, and both ways out settle the trace file before the exit status is returned.
constexpr const char* Usage =
    "usage: vektaris-headless [OPTIONS] SCRIPT\n"
    "       vektaris-headless [OPTIONS] --keys TEXT\n"
    "options:\n"
    "  --adapter ega|herc          adapter that detection reports (default ega)\n"
    "  --printer STATUS            ready, busy, nopaper, none or a byte such as 0xD0\n"
    "  --printer cups[:QUEUE]      the spooler's default destination or QUEUE, sent the page\n"
    "                              as a picture\n"
    "  --printer cups-raw:QUEUE    the spooler's QUEUE, sent the printer's bytes unchanged\n"
    "  --printer-out FILE          file that receives the bytes sent to the printer\n"
    "  --free-disk BYTES           free space of the current drive\n"
    "  --free-heap BYTES           largest free heap block (default 655360)\n"
    "  --trace FILE                write the graphics trace\n"
    "  --snap-dir DIR              folder for snapshots (default the current directory)\n"
    "  --keys TEXT                 the script as an argument\n"
    "  --open NAME.fce             start with the form filled from that function file,\n"
    "                              its folder being the current folder\n";

// A non-negative number, decimal or 0x-prefixed hexadecimal, at most `max`.
bool ParseUnsigned(const std::string& text, std::int64_t max, std::int64_t& value) {
  std::string_view digits = text;
  int base = 10;
  // A bare "0x" is too short to count as a prefix, so it is read as decimal and refused at the
  // 'x'.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return false;
  std::int64_t v = 0;
  for (char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    if (d < 0) return false;
    // Tests before multiplying, so v never passes max and cannot overflow. With max 255, "256"
    // reaches v = 25 and d = 6, and 25 > (255 - 6) / 10 = 24 refuses it; "255" has d = 5, the
    // limit is 25, and it passes.
    if (v > (max - d) / base) return false;
    v = v * base + d;
  }
  // Written only on success, so a refused text leaves the caller's value as it was.
  value = v;
  return true;
}

// The options that take a value, each with how it stores one. A store that refuses the
// value says in `expected` what it should have been.
using StoreValue = bool (*)(const std::string& value, Options& options, std::string_view& expected);

// Like the other stores, it sets the expected text first, whatever the outcome; ParseOptions reads
// it only after a refusal.
bool StoreAdapter(const std::string& value, Options& options, std::string_view& expected) {
  expected = "ega or herc";
  if (value == "ega") {
    options.adapter = pc::Adapter::EgaVga;
  } else if (value == "herc") {
    options.adapter = pc::Adapter::Hercules;
  } else {
    return false;
  }
  return true;
}

bool StorePrinter(const std::string& value, Options& options, std::string_view& expected) {
  expected = "ready, busy, nopaper, none, a number 0-255, cups, cups:QUEUE or cups-raw:QUEUE";
  // The last --printer decides between spooler and status printer: "--printer cups --printer busy"
  // must not leave the queue chosen.
  options.spooler.reset();
  // Every value that begins with "cups" is settled here, so a misspelt one is refused and never
  // tried as a status name or number.
  if (value.starts_with("cups")) {
    options.spooler = pc::spooler::ParsePrinterSetting(value);
    return options.spooler.has_value();
  }
  constexpr std::pair<std::string_view, std::uint8_t> Named[] = {
      {"ready", pc::headless::PrinterReady},
      {"busy", pc::headless::PrinterBusy},
      {"nopaper", pc::headless::PrinterNoPaper},
      {"none", pc::headless::PrinterNone}};
  for (const auto& [name, status] : Named) {
    if (value == name) {
      options.printer_status = status;
      return true;
    }
  }
  // Parsed in a wide type and bounded by 255, so the narrowing below loses nothing: 0xD0 is stored
  // as 208.
  std::int64_t status = 0;
  if (!ParseUnsigned(value, 255, status)) return false;
  options.printer_status = static_cast<std::uint8_t>(status);
  return true;
}

bool StoreFreeDisk(const std::string& value, Options& options, std::string_view& expected) {
  expected = "a number of bytes";
  std::int64_t bytes = 0;
  if (!ParseUnsigned(value, std::numeric_limits<std::int64_t>::max(), bytes)) return false;
  options.free_disk = bytes;
  return true;
}

bool StoreFreeHeap(const std::string& value, Options& options, std::string_view& expected) {
  expected = "a number of bytes 0-2147483647";
  std::int64_t bytes = 0;
  // The bound is the largest value of the field's 32-bit type, which keeps the cast below exact.
  if (!ParseUnsigned(value, std::numeric_limits<std::int32_t>::max(), bytes)) return false;
  options.free_heap = static_cast<std::int32_t>(bytes);
  return true;
}

// A file name, which must not be empty.
template <auto Member>
bool StoreFileName(const std::string& value, Options& options, std::string_view& expected) {
  expected = "a file name";
  if (value.empty()) return false;
  // Member is a pointer to an Options field, so one template serves both --trace and
  // --printer-out.
  options.*Member = value;
  return true;
}

bool StoreSnapDir(const std::string& value, Options& options, std::string_view& expected) {
  expected = "a folder";
  if (value.empty()) return false;
  options.snap_dir = value;
  return true;
}

// Accepts any text, even an empty one: "--keys=" still counts as giving a script, because later
// checks ask whether keys is set and not what it holds.
bool StoreKeys(const std::string& value, Options& options, std::string_view&) {
  options.keys = value;
  return true;
}

bool StoreOpenFile(const std::string& value, Options& options, std::string_view& expected) {
  expected = "a function file";
  if (value.empty()) return false;
  options.open_file = value;
  return true;
}

struct ValueOption {
  std::string_view name;
  StoreValue store;
};
// A new option that takes a value needs a row here and a store function. --help takes none, so
// ParseOptions handles it before the lookup.
constexpr ValueOption ValueOptions[] = {
    {"--adapter", StoreAdapter},
    {"--printer", StorePrinter},
    {"--printer-out", StoreFileName<&Options::printer_out>},
    {"--free-disk", StoreFreeDisk},
    {"--free-heap", StoreFreeHeap},
    {"--trace", StoreFileName<&Options::trace>},
    {"--snap-dir", StoreSnapDir},
    {"--keys", StoreKeys},
    {"--open", StoreOpenFile},
};

// The pointer refers into the constant table and stays valid for the whole run; null means the
// name is unknown.
const ValueOption* FindValueOption(std::string_view name) {
  for (const ValueOption& option : ValueOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Exactly one of a script file and --keys, unless only the usage is asked for.
bool CheckScriptGiven(const Options& options, std::string& error) {
  if (options.help) return true;
  if (options.keys && options.script_file) {
    error = "give either a script file or --keys, not both";
    return false;
  }
  if (!options.keys && !options.script_file) {
    error = "no script: give a script file or --keys TEXT";
    return false;
  }
  return true;
}

// The script file, read to at most one byte beyond the longest script, so that /dev/zero or
// a huge file is refused without being read whole. A folder, which opens as a stream that
// reads as empty, would pass for an empty script.
bool ReadScript(const fs::path& file, std::string& text, std::string& error) {
  std::error_code ec;
  std::ifstream in;
  // A folder is never opened, so it ends in the same error as a file that cannot be opened. The
  // error_code overload keeps a missing path from throwing.
  if (!fs::is_directory(file, ec)) in.open(file, std::ios::binary);
  if (!in.is_open()) {
    error = "cannot read script " + file.string();
    return false;
  }
  std::array<char, 65536> buffer{};
  // The size is tested before each chunk of up to 65536 bytes, so reading ends with the first
  // chunk that takes the text past the limit.
  while (in && text.size() <= pc::headless::MaxScriptBytes) {
    in.read(buffer.data(), buffer.size());
    // The last read usually comes up short and sets the fail state, yet its bytes belong to the
    // script; gcount says how many there are.
    text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end of the file also sets the fail state, so only bad() tells a real read error
  // from a normal end.
  if (in.bad()) {
    error = "cannot read script " + file.string();
    return false;
  }
  if (text.size() > pc::headless::MaxScriptBytes) {
    error = "script " + file.string() + " is longer than " +
            std::to_string(pc::headless::MaxScriptBytes) + " bytes";
    return false;
  }
  return true;
}

// The outputs written during the run must not be the script they follow, nor one another.
bool CheckOutputs(const Options& options, std::string& error) {
  const std::pair<const char*, const std::optional<fs::path>*> outputs[] = {
      {"--trace", &options.trace}, {"--printer-out", &options.printer_out}};
  for (const auto& [option, path] : outputs) {
    if (!*path) continue;
    if (options.script_file && pc::headless::SamePlace(**path, *options.script_file)) {
      error = std::string(option) + " names the script " + options.script_file->string();
      return false;
    }
  }
  if (options.trace && options.printer_out &&
      pc::headless::SamePlace(*options.trace, *options.printer_out)) {
    error = "--trace and --printer-out name the same file " + options.trace->string();
    return false;
  }
  return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  bool script_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i];
    // Parsing goes on after --help, so a bad option further along is still reported instead of the
    // usage being printed as asked.
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    // A lone "-" gets past this test and is taken as the name of a script file.
    if (option.size() > 1 && option[0] == '-' && !option.starts_with("--")) {
      error = "unknown option " + option;
      return false;
    }
    if (!option.starts_with("--")) {
      if (script_given) {
        error = "more than one script: \"" + option + "\"";
        return false;
      }
      options.script_file = option;
      script_given = true;
      continue;
    }
    std::optional<std::string> value;
    // Splits at the first '=' only, so "--keys=a=b" gives the name "--keys" and the value "a=b".
    // The split comes before the lookup, which needs the bare name.
    if (const std::size_t eq = option.find('='); eq != std::string::npos) {
      value = option.substr(eq + 1);
      option.resize(eq);
    }
    const ValueOption* known = FindValueOption(option);
    if (known == nullptr) {
      error = "unknown option " + option;
      return false;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        error = "option " + option + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like: "--trace --help" names a trace file
      // "--help". Advancing i keeps it from being parsed again as an option.
      value = args[++i];
    }
    std::string_view expected;
    if (!known->store(*value, options, expected)) {
      error = "bad value \"" + *value + "\" for " + option + " (" + std::string(expected) + ")";
      return false;
    }
  }
  // Checked after the loop because the two options may come in either order and a later --printer
  // can still undo the spooler choice.
  if (options.spooler && options.printer_out) {
    error = "--printer-out records a status printer, not a spooler queue";
    return false;
  }
  return CheckScriptGiven(options, error);
}

int HeadlessMain(int argc, char** argv, int (*program)(), std::string (*print_title)()) {
  // With argc 0 there is no program name to skip, and the range is empty.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    std::cerr << "vektaris-headless: " << error << "\n" << Usage;
    return ExitBadUsage;
  }
  if (options.help) {
    std::cout << Usage;
    return 0;
  }

  std::error_code ec;
  if (options.open_file) {
    // The files the options name stay where the command line meant them when the program
    // changes into the function file's folder.
    options.snap_dir = fs::absolute(options.snap_dir, ec);
    if (options.printer_out) options.printer_out = fs::absolute(*options.printer_out, ec);
  }
  // Comes before any output is opened, so a command line that names the script as an output is
  // refused with the script untouched.
  if (!CheckOutputs(options, error)) {
    std::cerr << "vektaris-headless: " << error << "\n";
    return ExitBadUsage;
  }
  std::string script_text;
  // ParseOptions has made sure that exactly one source is set, which is why the other branch may
  // dereference script_file without a test.
  if (options.keys) {
    script_text = *options.keys;
  } else if (!ReadScript(*options.script_file, script_text, error)) {
    std::cerr << "vektaris-headless: " << error << "\n";
    return ExitBadUsage;
  }
  // The whole script is parsed before anything is created, so a bad token ends the run without
  // leaving a folder or a trace file behind.
  pc::headless::ParsedScript script = pc::headless::ParseScript(script_text);
  if (!script.ok()) {
    std::cerr << "vektaris-headless: " << script.error->message << "\n";
    return ExitBadUsage;
  }

  // Only the folder itself, not a path of folders up to it: a mistyped --snap-dir must not
  // leave folders anywhere. A failure shows when a snapshot is written.
  fs::create_directory(options.snap_dir, ec);

  // File, buffer and stream are declared in this order so that they are destroyed in reverse, each
  // before the one it writes through.
  pc::headless::OutputFile trace_file;
  std::unique_ptr<pc::headless::FileStreamBuffer> trace_buffer;
  // A stream without a buffer starts in the bad state; giving it one with rdbuf below also clears
  // that state.
  std::ostream trace(nullptr);
  if (options.trace) {
    std::string reason;
    // A trace that cannot be opened is reported but does not stop the run. trace_buffer then stays
    // null, and the later steps test it to see whether there is a trace.
    if (trace_file.Open(*options.trace, reason)) {
      trace_buffer = std::make_unique<pc::headless::FileStreamBuffer>(trace_file.Stream());
      trace.rdbuf(trace_buffer.get());
    } else {
      std::cerr << "vektaris-headless: cannot write trace " << options.trace->string() << ": "
                << reason << "\n";
    }
  }

  pc::headless::ScriptedPrinter scripted(options.printer_status, options.printer_out, std::cerr);
  std::unique_ptr<pc::PrinterPort> spooler;
  if (options.spooler) {
    spooler = pc::spooler::MakePrinterPort(
        *options.spooler,
        [print_title] { return pc::spooler::JobTitle(print_title ? print_title() : ""); },
        [](std::string_view text) { std::cerr << "vektaris-headless: " << text << "\n"; });
  }
  // Both candidates are declared before the machine and so outlive it.
  pc::PrinterPort& printer = spooler ? *spooler : static_cast<pc::PrinterPort&>(scripted);
  pc::headless::HeadlessHost host(std::move(script.steps), std::move(script.names));
  auto machine = std::make_unique<pc::Machine>(options.adapter, host, printer);
  // The machine's constructor needs the host, so the host can only be given a writer that uses the
  // machine once both exist.
  host.SetSnapshotWriter([&machine, &options](const std::string& name) {
    pc::headless::WriteSnapshot(*machine, options.snap_dir, name, std::cerr);
  });
  if (trace_buffer) machine->graphics.SetTrace(&trace);
  pc::SetUpFileLookup(*machine, pc::ExecutableDir(argc > 0 ? argv[0] : nullptr));
  machine->os.SetDiskFree(options.free_disk);
  machine->os.SetMaxAvail(options.free_heap);

  // The program runs in the function file's folder.
  if (options.open_file) machine->os.SetParams({pc::EnterFolderOf(*options.open_file)});

  // A trace that could not all be written (a full disk) is said once, when the run ends.
  // The trace takes its name only when it was all written.
  auto check_trace = [&] {
    // Also makes a second call harmless, since the buffer is dropped at the end of the first.
    if (!trace_buffer) return;
    trace.flush();
    // The state has to be read here: taking the buffer away below sets the bad state and would
    // make every trace look failed.
    const bool ok = static_cast<bool>(trace);
    // The graphics let go of the stream before it loses its buffer.
    machine->graphics.SetTrace(nullptr);
    trace.rdbuf(nullptr);
    // After a good flush, a failed Finish is what gets reported. After a bad one the file is
    // abandoned, and the comma expression yields true so that the message appears in that case
    // too.
    if (ok ? !trace_file.Finish() : (trace_file.Abandon(), true)) {
      std::cerr << "vektaris-headless: cannot write trace " << options.trace->string() << "\n";
    }
    trace_buffer.reset();
  };
  int code = 0;
  try {
    code = pc::RunProgram(*machine, program);
  } catch (const pc::headless::ScriptExhausted&) {
    // A script that runs out still gets its trace settled, but no "exit" snapshot; that one is
    // taken only when the program returns by itself.
    check_trace();
    return ExitScriptEnded;
  }
  pc::headless::WriteSnapshot(*machine, options.snap_dir, "exit", std::cerr);
  check_trace();
  return code;
}

}  // namespace headless_driver
