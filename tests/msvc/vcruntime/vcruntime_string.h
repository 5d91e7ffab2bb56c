// The memory and string search functions the toolset's runtime declares for <string.h>
// and <wchar.h> (see vcruntime.h here).
#pragma once
#include <vcruntime.h>

// Declares the raw memory functions and the narrow and wide string searches, all with C linkage
// and without bodies. The annotations tie each buffer to the size argument that bounds it, and
// mark the string arguments as null-terminated. memcmp, memcpy and memset carry no import marker,
// unlike the other functions here.
_CRT_BEGIN_C_HEADER

_Check_return_ _VCRTIMP void _CONST_RETURN* __cdecl memchr(_In_reads_bytes_opt_(_MaxCount) void const* _Buf, _In_ int _Val,
                                                          _In_ size_t _MaxCount);
_Check_return_ int __cdecl memcmp(_In_reads_bytes_(_Size) void const* _Buf1, _In_reads_bytes_(_Size) void const* _Buf2,
                                  _In_ size_t _Size);
void* __cdecl memcpy(_Out_writes_bytes_all_(_Size) void* _Dst, _In_reads_bytes_(_Size) void const* _Src, _In_ size_t _Size);
// Source and destination may overlap here, which memcpy above does not allow.
_VCRTIMP void* __cdecl memmove(_Out_writes_bytes_all_opt_(_Size) void* _Dst, _In_reads_bytes_opt_(_Size) void const* _Src,
                               _In_ size_t _Size);
void* __cdecl memset(_Out_writes_bytes_all_(_Size) void* _Dst, _In_ int _Val, _In_ size_t _Size);

// The terminator counts as part of the string, so searching for 0 returns a pointer to the end of
// the string rather than null.
_Check_return_ _VCRTIMP char _CONST_RETURN* __cdecl strchr(_In_z_ char const* _Str, _In_ int _Val);
_Check_return_ _VCRTIMP char _CONST_RETURN* __cdecl strrchr(_In_z_ char const* _Str, _In_ int _Ch);
// Returns null when the substring does not occur; an empty substring matches at the start of _Str.
_Check_return_ _Ret_maybenull_ _VCRTIMP char _CONST_RETURN* __cdecl strstr(_In_z_ char const* _Str,
                                                                           _In_z_ char const* _SubStr);
_Check_return_ _VCRTIMP wchar_t _CONST_RETURN* __cdecl wcschr(_In_z_ wchar_t const* _Str, _In_ wchar_t _Ch);
_Check_return_ _VCRTIMP wchar_t _CONST_RETURN* __cdecl wcsrchr(_In_z_ wchar_t const* _Str, _In_ wchar_t _Ch);
_Check_return_ _Ret_maybenull_ _VCRTIMP wchar_t _CONST_RETURN* __cdecl wcsstr(_In_z_ wchar_t const* _Str,
                                                                              _In_z_ wchar_t const* _SubStr);

_CRT_END_C_HEADER
