/* StrLen_RTL, the reference candidate: a byte scan with REPNE SCASB.
 * The scan examines n + 1 bytes of a string of length n, so ECX ends at 0xFFFFFFFF - (n + 1) and
 * the length is 0xFFFFFFFE - ECX. EDI, which the scan uses, is kept in EDX meanwhile. */
#include "platform/asm.h"

  .text
ENTRY_ALIGNED(StrLen_RTL)
  ARG_TO_PAX
  mov PDX, PDI          /* keep EDI */
  mov PDI, PAX
  mov PCX, -1
  xor eax, eax          /* AL = 0, the byte to find */
  repne scasb
  mov eax, 0xFFFFFFFE
  sub eax, ecx
  mov PDI, PDX          /* restore EDI */
  ret
END(StrLen_RTL)

NO_EXEC_STACK
