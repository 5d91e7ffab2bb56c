// The x64 jump buffer of the toolset's <setjmp.h> (clang's <intrin.h> includes it).
#pragma once
#define _INC_SETJMP
#include <vcruntime.h>

_CRT_BEGIN_C_HEADER

typedef struct _VCRT_ALIGN(16) _SETJMP_FLOAT128 {
  unsigned __int64 Part[2];
} SETJMP_FLOAT128;

#define _JBLEN 16
typedef SETJMP_FLOAT128 _JBTYPE;
#ifndef _JMP_BUF_DEFINED
#define _JMP_BUF_DEFINED
typedef _JBTYPE jmp_buf[_JBLEN];
#endif

int __cdecl _setjmp(jmp_buf _Buf);
#define setjmp _setjmp
__declspec(noreturn) void __cdecl longjmp(jmp_buf _Buf, int _Value);

_CRT_END_C_HEADER
