/* Hostile routines of a user's own that C can write: each takes something from the process that the
 * candidate after it needs, or is wrong where only a careful test looks. */
#include <signal.h>
#include <stddef.h>
#include <stdint.h>

static size_t Scan(const char* s) {
  const char* p = s;
  while (*p != 0) ++p;
  return (size_t)(p - s);
}

/* Sets the default action for SIGSEGV on its first call: the next candidate that faults would end
 * the process. */
size_t hostile_resets_segv_handler(const char* s) {
  static int done;
  if (!done) signal(SIGSEGV, SIG_DFL);
  done = 1;
  return Scan(s);
}

/* Takes its thread's alternate signal stack away on its first call. */
size_t hostile_disables_alternate_stack(const char* s) {
  static int done;
  if (!done) {
    stack_t none = {0};
    none.ss_flags = SS_DISABLE;
    sigaltstack(&none, NULL);
  }
  done = 1;
  return Scan(s);
}

/* Leaves SIGSEGV blocked on its first call: the next fault would end the process. */
size_t hostile_blocks_segv(const char* s) {
  static int done;
  if (!done) {
    sigset_t segv;
    sigemptyset(&segv);
    sigaddset(&segv, SIGSEGV);
    sigprocmask(SIG_BLOCK, &segv, NULL);
  }
  done = 1;
  return Scan(s);
}

/* Blocks every signal it can and never returns. */
size_t hostile_blocks_signals_and_hangs(const char* s) {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, NULL);
  volatile int forever = 1;
  while (forever) {
  }
  return Scan(s);
}

/* One too many when the terminator is the last byte of a page. */
size_t hostile_wrong_at_page_end(const char* s) {
  const size_t n = Scan(s);
  return ((uintptr_t)(s + n) & 4095) == 4095 ? n + 1 : n;
}

/* Reads address 8 on its 1000th call, counting from the library's load. */
__attribute__((no_sanitize("address", "undefined"))) size_t hostile_faults_on_call_1000(const char* s) {
  static unsigned calls;
  static const volatile char* volatile low = (const volatile char*)8;
  if (++calls == 1000) return (size_t)*low;
  return Scan(s);
}

/* Reads address 8 on every call: a plain fault that the guard must catch. */
__attribute__((no_sanitize("address", "undefined"))) size_t hostile_reads_low_page(const char* s) {
  static const volatile char* volatile low = (const volatile char*)8;
  (void)s;
  return (size_t)*low;
}
