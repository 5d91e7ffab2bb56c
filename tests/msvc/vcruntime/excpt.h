// Structured exception handling names the toolset's <excpt.h> gives <windows.h>.
#pragma once
#include <vcruntime.h>

// Declares the result codes of an exception handler, the x64 handler itself and the intrinsics
// behind __try/__except, then the macro spellings that calling code writes for them. Nothing has a
// body here; the opening and closing macros give the block C linkage and fixed packing.
_CRT_BEGIN_C_HEADER

typedef enum _EXCEPTION_DISPOSITION {
  ExceptionContinueExecution,
  ExceptionContinueSearch,
  ExceptionNestedException,
  ExceptionCollidedUnwind
} EXCEPTION_DISPOSITION;

struct _EXCEPTION_RECORD;
struct _CONTEXT;
struct _DISPATCHER_CONTEXT;

_VCRTIMP EXCEPTION_DISPOSITION __cdecl __C_specific_handler(struct _EXCEPTION_RECORD* ExceptionRecord,
                                                             void* EstablisherFrame, struct _CONTEXT* ContextRecord,
                                                             struct _DISPATCHER_CONTEXT* DispatcherContext);

unsigned long __cdecl _exception_code(void);
void* __cdecl _exception_info(void);
int __cdecl _abnormal_termination(void);

#define GetExceptionCode _exception_code
#define exception_code _exception_code
// The intrinsic returns void*, so the macro name carries a cast to the type a filter expects.
#define GetExceptionInformation (struct _EXCEPTION_POINTERS*)_exception_info
#define exception_info (struct _EXCEPTION_POINTERS*)_exception_info
#define AbnormalTermination _abnormal_termination
#define abnormal_termination _abnormal_termination

#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_CONTINUE_EXECUTION (-1)

_CRT_END_C_HEADER
