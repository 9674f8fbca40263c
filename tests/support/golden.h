// SPDX-License-Identifier: MIT
// Golden files: what a test leaves (a screen, a trace, a picture, a print file) compared with
// the copy under tests/golden that a person reviewed. They are written only by
// tools/regenerate-goldens.sh, never edited by hand.
#pragma once

#include <filesystem>
#include <string>

namespace vtest {

// Compares `actual` with the golden file NAME (a path under the golden folder, such as
// "app/start.screen"). A NAME ending in .png holds an indexed PNG and is compared by its
// colour numbers, not by the bytes of its compression; anything else is compared as bytes,
// and a difference is shown as the first differing line.
//
// On a difference the test fails with the first difference and the path of NAME.actual, a
// copy of `actual` kept in the build folder (ActualPath); a match removes a NAME.actual
// left by an earlier run. With VEKTARIS_UPDATE_GOLDEN=1 in the environment the golden file
// is written from `actual` instead.
void ExpectGolden(const std::string& name, const std::string& actual);

// The folder of the golden files: VEKTARIS_GOLDEN_DIR when it is set (the regenerate
// script's own test rewrites a scratch copy), tests/golden of the repository otherwise.
std::filesystem::path GoldenDir();

// Where a result that differs from golden NAME is kept: BUILD/tests/golden/NAME.actual,
// never in the source tree.
std::filesystem::path ActualPath(const std::string& name);

}  // namespace vtest
