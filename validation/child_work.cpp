#include "validation/child_work.h"

#include <cstring>
#include <optional>
#include <stdexcept>

#include "validation/isolated_audit.h"
#include "validation/isolated_validation.h"
#include "validation/validation_tests.h"

namespace strlenbv {
namespace {

// The request's records.
constexpr char kTaskRecord = 'K';
constexpr char kRowRecord = 'R';
constexpr char kFileRecord = 'L';
constexpr char kSymbolRecord = 'S';
constexpr char kTestsRecord = 'T';  // one byte per test number
constexpr char kDialogRecord = 'D';
constexpr char kStateRecord = 'G';  // the 32-bit generator state

constexpr char kHexDigits[] = "0123456789abcdef";

std::string Hex(std::string_view bytes) {
  std::string text;
  text.reserve(2 * bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 15];
  }
  return text;
}

int HexDigit(char c) {
  const char* at = std::strchr(kHexDigits, c);
  return c != 0 && at != nullptr ? static_cast<int>(at - kHexDigits) : -1;
}

std::string Bytes(std::string_view hex) {
  if (hex.size() % 2 != 0) throw std::invalid_argument("a child request of an odd length");
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) throw std::invalid_argument("a child request that is not hexadecimal");
    bytes += static_cast<char>(high << 4 | low);
  }
  return bytes;
}

[[noreturn]] void Malformed(const std::string& what) {
  throw std::invalid_argument("a child request with " + what);
}

}  // namespace

std::string EncodeChildRequest(const ChildRequest& request, const CandidateOrigin& origin) {
  std::string bytes;
  AppendRecord(bytes, kTaskRecord, std::string(1, static_cast<char>(request.task)));
  if (origin.row >= 0) {
    AppendRecord(bytes, kRowRecord, std::to_string(origin.row));
  } else {
    AppendRecord(bytes, kFileRecord, origin.file);
    AppendRecord(bytes, kSymbolRecord, origin.symbol);
  }
  std::string tests;
  for (const int number : request.tests) tests += static_cast<char>(number);
  AppendRecord(bytes, kTestsRecord, tests);
  AppendRecord(bytes, kDialogRecord, request.showErrorDialog ? "1" : "0");
  AppendRecord(
      bytes, kStateRecord,
      std::string_view(reinterpret_cast<const char*>(&request.randomState), sizeof request.randomState));
  return Hex(bytes);
}

DecodedChildRequest DecodeChildRequest(std::string_view text) {
  const std::string bytes = Bytes(text);
  const std::vector<ChildRecord> records = ParseRecords(bytes);
  DecodedChildRequest decoded;
  bool hasTask = false, hasCandidate = false;
  for (const ChildRecord& record : records) {
    const std::string& p = record.payload;
    switch (record.kind) {
      case kTaskRecord:
        if (p != "V" && p != "A" && p != "L") Malformed("an unknown task");
        decoded.request.task = static_cast<ChildTask>(p[0]);
        hasTask = true;
        break;
      case kRowRecord: {
        size_t used = 0;
        int row = -1;
        try {
          row = std::stoi(p, &used);
        } catch (const std::exception&) {
        }
        if (used != p.size() || row < 0) Malformed("a row that is no number");
        decoded.origin.row = row;
        hasCandidate = true;
        break;
      }
      case kFileRecord:
        decoded.origin.file = p;
        break;
      case kSymbolRecord:
        decoded.origin.symbol = p;
        hasCandidate = !decoded.origin.file.empty() && !p.empty();
        break;
      case kTestsRecord:
        for (const char c : p) {
          if (c < 1 || c > kValidationTestCount) Malformed("a test number out of range");
          decoded.request.tests.push_back(c);
        }
        break;
      case kDialogRecord:
        decoded.request.showErrorDialog = p == "1";
        break;
      case kStateRecord:
        if (p.size() != sizeof decoded.request.randomState) Malformed("a generator state of the wrong size");
        std::memcpy(&decoded.request.randomState, p.data(), p.size());
        break;
      default:
        Malformed("an unknown record");
    }
  }
  if (!hasTask || !hasCandidate) Malformed("no task or no candidate");
  return decoded;
}

std::optional<CandidateOrigin> OriginOf(const CandidateRow& row) {
  switch (row.source) {
    case RowSource::kBuiltIn:
      // A list made of some of the registry's rows may have numbered them anew: the child finds the
      // routine at its place in the registry.
      for (const CandidateRow& listed : Registry()) {
        if (listed.entry == row.entry) return CandidateOrigin{listed.index, {}, {}};
      }
      break;
    case RowSource::kLoaded:
      return CandidateOrigin{-1, row.library, row.symbol};
    case RowSource::kUnlisted:
      break;
  }
  return std::nullopt;
}

ChildWork MakeChildWork(const ChildRequest& request, const CandidateRow& row) {
  ChildWork work;
  work.here = [request](RecordWriter& out) { RunChildRequest(request, out); };
  if (kChildStartsAnew) {
    const std::optional<CandidateOrigin> origin = OriginOf(row);
    if (!origin)
      throw std::runtime_error(
          "a candidate that is neither built in nor loaded cannot run in a child process");
    work.request = EncodeChildRequest(request, *origin);
  }
  return work;
}

void RunChildRequest(const ChildRequest& request, RecordWriter& out) {
  if (request.task == ChildTask::kLoad) {
    out.Write(kLoadedRecord, "");
  } else if (request.task == ChildTask::kAudit) {
    AuditInChild(request.candidate, out);
  } else {
    ValidateInChild(request, out);
  }
}

}  // namespace strlenbv
