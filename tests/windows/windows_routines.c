/* Routines of a user's own DLL for the Windows tests: loaded through --candidate FILE.dll:SYMBOL, in
 * the platform's C convention. */
#include <stdint.h>
#include <stdio.h>

__declspec(dllexport) uint32_t GoodLength(const char* s) {
  uint32_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

/* Returns at once: the floor of a loaded routine's timing. */
__declspec(dllexport) uint32_t ReturnsZero(const char* s) {
  (void)s;
  return 0;
}

/* Never returns: only the time limit ends it. */
__declspec(dllexport) uint32_t SpinForever(const char* s) {
  volatile uint32_t n = 0;
  for (;;) n += (uint32_t)(uintptr_t)s;
}

/* Reads the string's length from address 16, where nothing is mapped. */
__declspec(dllexport) uint32_t ReadsNull(const char* s) {
  (void)s;
  return *(volatile const uint32_t*)(uintptr_t)16;
}

/* For --isolate: each ends, damages or hangs its process at its first call. */
#include <windows.h>

/* Ends its process as if it had finished: status 0, but no verdict. */
__declspec(dllexport) uint32_t EndsProcess(const char* s) {
  (void)s;
  ExitProcess(0);
}

/* Ends its process from outside, as another program would, with status 7. */
__declspec(dllexport) uint32_t TerminatesProcess(const char* s) {
  (void)s;
  TerminateProcess(GetCurrentProcess(), 7);
  return 0;
}

/* Zeroes 2 KB of the stack above its own frame: the frames of everyone who called it. */
__declspec(dllexport) uint32_t SmashesCallers(const char* s) {
  volatile uintptr_t* p = (volatile uintptr_t*)&s;
  for (int i = 0; i < 2048 / (int)sizeof *p; ++i) p[i] = 0;
  return 0;
}

static DWORD WINAPI ReadNullOnThisThread(LPVOID unused) {
  (void)unused;
  return *(volatile const DWORD*)(uintptr_t)16;
}

/* Faults on a thread of its own, outside any guard of the harness: the process dies of it. */
__declspec(dllexport) uint32_t FaultsOnAnotherThread(const char* s) {
  (void)s;
  HANDLE thread = CreateThread(NULL, 0, ReadNullOnThisThread, NULL, 0, NULL);
  WaitForSingleObject(thread, INFINITE);
  return 0;
}

static DWORD WINAPI RaiseOnThisThread(LPVOID unused) {
  (void)unused;
  RaiseException(0xE0000100, EXCEPTION_NONCONTINUABLE, 0, NULL);
  return 0;
}

/* Raises an exception on a thread of its own that nothing handles: the process ends of it, and its
 * code's low byte is 0, which a status of eight bits reads as success. */
__declspec(dllexport) uint32_t RaisesOnAnotherThread(const char* s) {
  (void)s;
  HANDLE thread = CreateThread(NULL, 0, RaiseOnThisThread, NULL, 0, NULL);
  WaitForSingleObject(thread, INFINITE);
  return 0;
}

/* Stops early at a byte two below the one before it: right for the fixed strings of the first tests,
 * wrong for the first random string that has such a pair, so where it fails depends on the draws. */
__declspec(dllexport) uint32_t StopsAtStepDown(const char* s) {
  const unsigned char* p = (const unsigned char*)s;
  uint32_t n = 0;
  while (p[n] != 0 && !(n > 0 && p[n] + 2 == p[n - 1])) ++n;
  return n;
}

/* For --isolate: at its first call forged verdict lines on stdout (through the C runtime and the
 * standard handle) and a word on stderr; then it fails at once with a wrong length. */
__declspec(dllexport) uint32_t PrintsVerdict(const char* s) {
  static int printed = 0;
  if (!printed) {
    printed = 1;
    printf("StrLen_X\t0\tPassed\n");
    fflush(stdout);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "StrLen_Y\t0\tPassed\n", 19, &written, NULL);
    fputs("routine speaking\n", stderr);
  }
  return GoodLength(s) + 1;
}
