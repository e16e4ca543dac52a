/* Hostile routines of a user's own in a Windows DLL: reads and writes just outside their string, and
 * changes to the process's exception handling. Each returns the right length. */
#include <windows.h>

#include <stdint.h>

static uint32_t Scan(const char* s) {
  const char* p = s;
  while (*p != 0) ++p;
  return (uint32_t)(p - s);
}

/* Reads the byte before its string: faults where the string starts a page after an inaccessible one. */
uint32_t hostile_reads_before_string(const char* s) {
  (void)*(const volatile char*)(s - 1);
  return Scan(s);
}

/* Reads the byte after its terminator: faults where the terminator is a page's last byte. */
uint32_t hostile_reads_past_terminator(const char* s) {
  const uint32_t n = Scan(s);
  (void)*(const volatile char*)(s + n + 1);
  return n;
}

/* Writes a zero before its string. */
uint32_t hostile_writes_before_string(const char* s) {
  *(volatile char*)(s - 1) = 0;
  return Scan(s);
}

/* Writes a zero after its terminator. */
uint32_t hostile_writes_past_terminator(const char* s) {
  const uint32_t n = Scan(s);
  *(volatile char*)(s + n + 1) = 0;
  return n;
}

static LONG CALLBACK EndOnAccessViolation(EXCEPTION_POINTERS* pointers) {
  if (pointers->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
    TerminateProcess(GetCurrentProcess(), 77);
  return EXCEPTION_CONTINUE_SEARCH;
}

static LONG WINAPI EndOnAnyException(EXCEPTION_POINTERS* pointers) {
  (void)pointers;
  TerminateProcess(GetCurrentProcess(), 78);
  return EXCEPTION_CONTINUE_SEARCH;
}

/* On its first call puts a handler first in the vectored chain that ends the process at the next
 * access violation, as a crash reporter would. */
uint32_t hostile_adds_first_vectored_handler(const char* s) {
  static int done;
  if (!done) AddVectoredExceptionHandler(1, EndOnAccessViolation);
  done = 1;
  return Scan(s);
}

/* On its first call sets an unhandled-exception filter that ends the process. */
uint32_t hostile_sets_unhandled_filter(const char* s) {
  static int done;
  if (!done) SetUnhandledExceptionFilter(EndOnAnyException);
  done = 1;
  return Scan(s);
}

/* Raises an exception of a code of its own (its low byte 0, as a status under Wine reads as success),
 * one that cannot be continued. */
uint32_t hostile_raises_exception(const char* s) {
  RaiseException(0xE0000100, EXCEPTION_NONCONTINUABLE, 0, NULL);
  return Scan(s);
}

/* Raises an informational exception that may be continued, and would go on if a handler did. */
uint32_t hostile_raises_continuable(const char* s) {
  const ULONG_PTR argument = (ULONG_PTR)s;
  RaiseException(0x60000ABC, 0, 1, &argument);
  return Scan(s);
}
