// Sanitizer defaults of every fuzz target. The fault guard catches the candidates' faults with its
// own handlers: AddressSanitizer must neither take those signals nor refuse the guard's handlers.
extern "C" const char* __asan_default_options() {
  return "handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:allow_user_segv_handler=1";
}
