#include "platform/os_version.h"

#include <windows.h>
// After windows.h, which it needs.
#include <winternl.h>

#include "platform/os_error.h"

namespace strlenbv {
namespace {

// RtlGetVersion reports the version the system has; GetVersionEx reports the one the compatibility
// shims grant a program without a manifest.
using RtlGetVersionRoutine = LONG(WINAPI*)(OSVERSIONINFOEXW*);

std::string NarrowText(const wchar_t* text) {
  std::string narrow;
  for (; *text != L'\0'; ++text) narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
  return narrow;
}

}  // namespace

OsVersionRecord QueryOsVersion() {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto rtlGetVersion = ntdll != nullptr
                                 ? reinterpret_cast<RtlGetVersionRoutine>(
                                       reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                                 : nullptr;
  if (rtlGetVersion == nullptr) RaiseOsError(static_cast<int>(GetLastError()));
  if (const LONG status = rtlGetVersion(&info); status != 0)
    RaiseOsError(static_cast<int>(RtlNtStatusToDosError(status)));
  OsVersionRecord record;
  record.platformId = static_cast<int>(info.dwPlatformId);
  record.major = static_cast<int>(info.dwMajorVersion);
  record.minor = static_cast<int>(info.dwMinorVersion);
  record.build = static_cast<int>(info.dwBuildNumber);
  record.servicePack = NarrowText(info.szCSDVersion);
  return record;
}

}  // namespace strlenbv
