// SPDX-License-Identifier: MIT
// What the spooler port asks of the system's print scheduler. A build without the
// scheduler's library (a cross build, say) has no scheduler to ask: every queue is missing,
// which the port reports as no printer attached, and no job is taken.
#pragma once

#include <string>

namespace pc::spooler {

// The document format of a job passed to the printer unchanged.
inline constexpr const char* RawFormat = "application/vnd.cups-raw";

// The scheduler's library the build talks through ("libcups 2.4"); empty in a build
// without it.
std::string SchedulerLibrary();

// Sends `document` as one job of `queue`, with the job options `options` ("name=value
// ..."); false when the scheduler did not take it all within a few seconds.
bool SubmitJob(const std::string& queue, const std::string& title, const std::string& document,
               const char* document_format, const std::string& options);

}  // namespace pc::spooler
