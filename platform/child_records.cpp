// The records on a child's pipe and the call of a child started anew, alike on both systems.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/child_process.h"

namespace strlenbv {
namespace {

constexpr size_t kRecordHeader = 1 + sizeof(uint32_t);  // the kind and the payload's length

}  // namespace

void AppendRecord(std::string& bytes, char kind, std::string_view payload) {
  const uint32_t size = static_cast<uint32_t>(payload.size());
  char header[kRecordHeader];
  header[0] = kind;
  std::memcpy(header + 1, &size, sizeof size);
  bytes.append(header, sizeof header);
  bytes.append(payload);
}

std::vector<ChildRecord> ParseRecords(std::string_view bytes) {
  std::vector<ChildRecord> records;
  size_t at = 0;
  while (at + kRecordHeader <= bytes.size()) {
    uint32_t size;
    std::memcpy(&size, bytes.data() + at + 1, sizeof size);
    if (size > bytes.size() - at - kRecordHeader) break;
    records.push_back({bytes[at], std::string(bytes.substr(at + kRecordHeader, size))});
    at += kRecordHeader + size;
  }
  return records;
}

std::string ChildOutputNotice(const IsolatedRun& run) {
  if (run.outputBytes == 0) return "";
  constexpr size_t kShown = 200;
  const size_t taken = std::min(run.output.size(), kShown);
  std::string shown;
  for (size_t i = 0; i < taken; ++i) {
    const auto c = static_cast<unsigned char>(run.output[i]);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\\' || c == '"') {
      shown += '\\';
      shown += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return "wrote " + std::to_string(run.outputBytes) + " bytes to its output in its child process: \"" +
         shown + (run.outputBytes > taken ? "\"..." : "\"");
}

bool IsChildWorkCall(int argc, char** argv) {
  return argc >= 2 && std::strcmp(argv[1], kChildWorkArgument) == 0;
}

void ServeChildWork(int argc, char** argv,
                    const std::function<void(std::string_view request, RecordWriter& out)>& serve) {
  char* end = nullptr;
  const long long channel = argc == 4 ? std::strtoll(argv[2], &end, 10) : -1;
  // No last record: the parent reads an exit with 126 as an end without a result.
  if (end == argv[2] || *end != 0 || channel < 0) std::_Exit(126);
  detail::PrepareStartedChild(static_cast<std::intptr_t>(channel));
  RecordWriter out(static_cast<std::intptr_t>(channel));
  try {
    serve(argv[3], out);
  } catch (...) {
    std::_Exit(126);
  }
  // As a forked child ends: what a candidate did to the heap or the runtime cannot fail the exit.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace strlenbv
