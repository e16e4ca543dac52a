/* The processor state every candidate call starts from and is held to, as numbers: the x87 control
 * word and MXCSR it is given, and the EFLAGS bits it must leave clear. Preprocessor definitions only:
 * the assembler includes this file. */
#ifndef STRLENBV_PLATFORM_PROCESSOR_STATE_H
#define STRLENBV_PLATFORM_PROCESSOR_STATE_H

/* Invalid operation, division by zero and overflow unmasked; 64-bit precision; round to nearest. */
#define STRLENBV_CANDIDATE_CONTROL_WORD 0x1332
/* Every exception masked, round to nearest, no flush to zero. */
#define STRLENBV_DEFAULT_MXCSR 0x1F80

#define STRLENBV_EFLAGS_DF 0x400
#define STRLENBV_EFLAGS_AC 0x40000

#endif
