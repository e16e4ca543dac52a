// The fault vocabulary of FaultInfo on Windows: the vectored exception handler files each exception
// under the signal and code a POSIX system gives the same processor fault, so reports, the audit and
// the tests read one set of numbers on every platform. The C runtime defines SIGSEGV, SIGILL and
// SIGFPE already (with these values); the rest take the Linux values.
#pragma once

#include <csignal>

#ifndef SIGTRAP
#define SIGTRAP 5
#endif
#ifndef SIGBUS
#define SIGBUS 7
#endif
#ifndef SIGUSR2
#define SIGUSR2 12
#endif

#ifndef FPE_INTDIV
#define FPE_INTDIV 1
#define FPE_INTOVF 2
#define FPE_FLTDIV 3
#define FPE_FLTOVF 4
#define FPE_FLTUND 5
#define FPE_FLTRES 6
#define FPE_FLTINV 7
#define FPE_FLTSUB 8
#endif

// The code of a fault the watchdog caused (POSIX: a signal sent to one thread).
#ifndef SI_TKILL
#define SI_TKILL (-6)
#endif
