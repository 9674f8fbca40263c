// SPDX-License-Identifier: MIT
// The graphics trace: one line per operation the program calls, its name and then its
// arguments as passed, integers in decimal and texts in double quotes. Inside quotes a
// double quote is written \", a backslash \\, and a byte below 32 or above 126 as \x with
// two upper-case hex digits (\xF8 for the degree sign).
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/raster.h"

namespace pc {

using PointType = raster::Point;

std::string QuoteTraceText(std::string_view text);

// "NAME A1 A2 ...\n"
void TraceCall(std::ostream& out, std::string_view name, std::initializer_list<long long> args);
// "NAME A1 A2 ... \"TEXT\"\n"
void TraceCallWithText(std::ostream& out, std::string_view name,
                       std::initializer_list<long long> args, std::string_view text);
// "FillPoly N X1 Y1 ... XN YN\n"
void TraceFillPoly(std::ostream& out, int count, const PointType* points);

}  // namespace pc
