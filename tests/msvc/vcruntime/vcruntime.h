// The compiler-runtime basics the Windows SDK's C runtime headers (ucrt) expect from the
// Visual C++ toolset, written from their documented names for the syntax check under
// tests/msvc; never used to build anything.
#pragma once
#define _VCRUNTIME_H

#include <sal.h>
#include <vadefs.h>

// Supplies the macros, basic types and stack-cookie declarations that the C runtime headers rely
// on. _CRT_BEGIN_C_HEADER and _CRT_END_C_HEADER must be used in pairs, because the first pushes
// the packing and, in C++, opens an extern "C" block that the second closes. The basic types are
// guarded one by one, so an earlier definition, such as uintptr_t from vadefs.h, stands.
#define _CRT_PACKING 8
#define _VCRT_COMPILER_PREPROCESSOR 1
#define _CRT_FUNCTIONS_REQUIRED 1
#define _HAS_EXCEPTIONS 1

#ifdef __cplusplus
#define _CRT_BEGIN_C_HEADER __pragma(pack(push, _CRT_PACKING)) extern "C" {
#define _CRT_END_C_HEADER } __pragma(pack(pop))
#define _CRT_HAS_CXX17 1
#else
#define _CRT_BEGIN_C_HEADER __pragma(pack(push, _CRT_PACKING))
#define _CRT_END_C_HEADER __pragma(pack(pop))
#define _CRT_HAS_CXX17 0
#endif

#define _CRT_STRINGIZE_(x) #x
// The extra step expands the argument first: _CRT_STRINGIZE(_CRT_PACKING) gives "8", while the
// inner macro alone would give "_CRT_PACKING". The wide and concatenating pairs below work the
// same way.
#define _CRT_STRINGIZE(x) _CRT_STRINGIZE_(x)
#define _CRT_WIDE_(s) L##s
#define _CRT_WIDE(s) _CRT_WIDE_(s)
#define _CRT_CONCATENATE_(a, b) a##b
#define _CRT_CONCATENATE(a, b) _CRT_CONCATENATE_(a, b)
#define _CRT_UNPARENTHESIZE_(...) __VA_ARGS__
// Strips one pair of parentheses: for the argument (a, b) the inner macro name lands in front of
// it, becomes a call and yields a, b.
#define _CRT_UNPARENTHESIZE(...) _CRT_UNPARENTHESIZE_ __VA_ARGS__

#ifndef _VCRTIMP
#define _VCRTIMP __declspec(dllimport)
#endif
#ifndef _CRTIMP
#define _CRTIMP __declspec(dllimport)
#endif
#define _VCRT_NOALIAS __declspec(noalias)
#define _VCRT_RESTRICT __declspec(restrict)
#define _VCRT_ALLOCATOR __declspec(allocator)
#define _VCRT_ALIGN(x) __declspec(align(x))
#define _VCRT_JIT_INTRINSIC
#define _CRTNOALIAS _VCRT_NOALIAS
#define _CRTRESTRICT _VCRT_RESTRICT
#define _CRTALLOCATOR _VCRT_ALLOCATOR
#define _CRT_ALIGN(x) _VCRT_ALIGN(x)
#define _CRT_JIT_INTRINSIC
#define _CRT_GUARDOVERFLOW
#define _CRT_HYBRIDPATCHABLE
#define _UNALIGNED __unaligned

#define __CLRCALL_PURE_OR_CDECL __cdecl
#define __CLR_OR_THIS_CALL
#define __CRTDECL __CLRCALL_PURE_OR_CDECL
#define _VCRT_NODISCARD

#ifdef __cplusplus
#define _CRT_SECURE_CPP_NOTHROW throw()
#else
#define _CRT_SECURE_CPP_NOTHROW
#endif

#define _CRT_DEPRECATE_TEXT(_Text) __declspec(deprecated(_Text))
#if defined _CRT_SECURE_NO_DEPRECATE && !defined _CRT_SECURE_NO_WARNINGS
#define _CRT_SECURE_NO_WARNINGS
#endif
#ifdef _CRT_SECURE_NO_WARNINGS
#define _CRT_INSECURE_DEPRECATE(_Replacement)
#else
// #_Replacement turns the name into a string literal, which joins its neighbours into a single
// deprecation message.
#define _CRT_INSECURE_DEPRECATE(_Replacement) \
  _CRT_DEPRECATE_TEXT("This function or variable may be unsafe. Consider using " #_Replacement " instead.")
#endif
#define _CRT_INSECURE_DEPRECATE_MEMORY(_Replacement)
#define _CRT_OBSOLETE(_NewItem)

#ifndef _CRT_NOEXCEPT
#ifdef __cplusplus
#define _CRT_NOEXCEPT noexcept
#else
#define _CRT_NOEXCEPT
#endif
#endif

#define _CRT_INT_MAX 2147483647
#define _CRT_SIZE_MAX 0xffffffffffffffffui64

#ifdef __cplusplus
#define NULL 0
#else
#define NULL ((void*)0)
#endif

_CRT_BEGIN_C_HEADER

#ifndef _SIZE_T_DEFINED
#define _SIZE_T_DEFINED
typedef unsigned __int64 size_t;
#endif
#ifndef _PTRDIFF_T_DEFINED
#define _PTRDIFF_T_DEFINED
typedef __int64 ptrdiff_t;
#endif
#ifndef _INTPTR_T_DEFINED
#define _INTPTR_T_DEFINED
typedef __int64 intptr_t;
#endif
#ifndef _UINTPTR_T_DEFINED
#define _UINTPTR_T_DEFINED
typedef unsigned __int64 uintptr_t;
#endif

#ifdef __cplusplus
typedef bool __vcrt_bool;
#else
typedef _Bool __vcrt_bool;
#endif

#ifndef _WCHAR_T_DEFINED
#define _WCHAR_T_DEFINED
#ifndef __cplusplus
// Only C needs this, since wchar_t is a built-in type in C++.
typedef unsigned short wchar_t;
#endif
#endif

// Buffer-overrun detection (/GS).
extern uintptr_t __security_cookie;
void __cdecl __security_init_cookie(void);
void __cdecl __security_check_cookie(uintptr_t _StackCookie);
__declspec(noreturn) void __cdecl __report_gsfailure(uintptr_t _StackCookie);

_CRT_END_C_HEADER

#ifdef __cplusplus
extern "C++" {
// Takes an array by reference and returns a pointer to a char array of the same length, so sizeof
// of the dereferenced result is the element count: int[5] gives char[5], hence 5. It is used only
// inside sizeof, which does not evaluate it, so it needs no body. A plain pointer does not match
// the parameter and fails to compile.
template <typename _CountofType, size_t _SizeOfArray>
char (*__countof_helper(_UNALIGNED _CountofType (&_Array)[_SizeOfArray]))[_SizeOfArray];
}
#define __crt_countof(_Array) (sizeof(*__countof_helper(_Array)) + 0)
#else
#define __crt_countof(_Array) (sizeof(_Array) / sizeof(_Array[0]))
#endif
#ifndef _countof
#define _countof __crt_countof
#endif
