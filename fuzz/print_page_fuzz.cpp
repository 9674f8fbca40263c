// Feeds arbitrary bytes to the print-file reader of vektaris-prn2png. It may refuse them
// with a ParseError and nothing else; a page it accepts has every dot inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/print_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const printpage::Page page =
        printpage::ReadPage(std::string_view(reinterpret_cast<const char*>(data), size));
    if (page.width <= 0 || page.height <= 0 || page.width > printpage::MaxPageSide ||
        page.height > printpage::MaxPageSide ||
        page.dots.size() != static_cast<std::size_t>(page.width) * page.height) {
      std::abort();
    }
    for (const unsigned char dot : page.dots) {
      if (dot > 1) std::abort();
    }
  } catch (const printpage::ParseError&) {
    // Refused: what the tool reports with exit code 2.
  }
  return 0;
}
