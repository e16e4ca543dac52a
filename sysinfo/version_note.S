/* The program's version block: an ELF note in every program of the tool, read back from the
 * program file at run time. The build defines the four parts of the version. */
#include "platform/asm.h"
#include "platform/own_file.h"

#define VERSION_MS ((VERSION_MAJOR << 16) | VERSION_MINOR)
#define VERSION_LS ((VERSION_RELEASE << 16) | VERSION_BUILD)

  .section .note.strlenbv.version, "a", @note
  .balign 4
  .long .Lversion_name_end - .Lversion_name  /* name size, with its zero byte */
  .long .Lversion_desc_end - .Lversion_desc  /* description size */
  .long STRLENBV_VERSION_NOTE_TYPE
.Lversion_name:
  .asciz STRLENBV_VERSION_NOTE_NAME
.Lversion_name_end:
  .balign 4
.Lversion_desc:
  .long VERSION_MS             /* file version */
  .long VERSION_LS
  .long VERSION_MS             /* product version */
  .long VERSION_LS
.Lversion_desc_end:

NO_EXEC_STACK
