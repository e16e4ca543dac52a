// Clean and Align Check over the report panel's lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace strlenbv {

// The indices, ascending, of the lines whose name equals the name of an earlier line: deleting them
// keeps the first line of each name in its place.
std::vector<int> DuplicateLines(const std::vector<std::string>& lines);

// The stem Align Check groups a line by: the name less its two-character copy suffix when the line
// holds an underscore anywhere, else the whole name.
std::string AlignCheckStem(const std::string& line);

// For each line in order, the alignment digits of the first four lines of its stem from it on; the
// stem of the first line whose four hold one non-empty digit twice. Empty when none does.
std::optional<std::string> SharedAlignment(const std::vector<std::string>& lines);

}  // namespace strlenbv
