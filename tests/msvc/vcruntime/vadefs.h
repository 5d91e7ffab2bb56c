// The variable-argument list type and macros of the toolset's <vadefs.h>; clang's own
// <vadefs.h> includes this one and maps the macros onto its builtins.
#pragma once
#define _INC_VADEFS

#ifdef __cplusplus
extern "C" {
#endif

#ifndef _UINTPTR_T_DEFINED
#define _UINTPTR_T_DEFINED
typedef unsigned __int64 uintptr_t;
#endif

#ifndef _VA_LIST_DEFINED
#define _VA_LIST_DEFINED
typedef char* va_list;
#endif

#ifdef __cplusplus
#define _ADDRESSOF(v) (&const_cast<char&>(reinterpret_cast<const volatile char&>(v)))
#else
#define _ADDRESSOF(v) (&(v))
#endif
#define _SLOTSIZEOF(t) (sizeof(t))
#define _APALIGN(t, ap) (__alignof(t))
#define _INTSIZEOF(n) ((sizeof(n) + sizeof(int) - 1) & ~(sizeof(int) - 1))

#define __crt_va_start(ap, x) __builtin_va_start(ap, x)
#define __crt_va_arg(ap, t) __builtin_va_arg(ap, t)
#define __crt_va_end(ap) __builtin_va_end(ap)
#define _crt_va_start __crt_va_start
#define _crt_va_arg __crt_va_arg
#define _crt_va_end __crt_va_end

#ifdef __cplusplus
}
#endif
