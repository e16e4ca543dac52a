// Text files of 8-bit lines: loading with any line ends, saving with CR LF by replacing the file whole.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace strlenbv {

// A file that cannot be opened, created, written or replaced; the text names the file and the reason.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's lines; CR LF, LF and CR all end a line, and a last line without an end counts.
std::vector<std::string> LoadTextLines(const std::string& fileName);

// Writes every line ended by CR LF to a temporary file beside `fileName` and renames it over the
// target, so that a crash, a full disk or a kill during the save leaves the old content or the new,
// never a truncated file. On an error the target is untouched and the temporary file is removed.
void SaveTextLines(const std::string& fileName, const std::vector<std::string>& lines);

// Raw text for machine-readable results: the file's bytes as they are, and a save of bytes as they
// are through the same temporary file and rename as SaveTextLines (which is built on it).
std::string LoadText(const std::string& fileName);
void SaveText(const std::string& fileName, const std::string& content);
// End of raw text.

}  // namespace strlenbv
