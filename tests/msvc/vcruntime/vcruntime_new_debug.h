// The debug-heap placement forms of operator new and delete that <crtdbg.h> expects from the
// toolset; the ordinary forms come from the standard library's <new>.
#pragma once
#include <vcruntime.h>

#ifdef __cplusplus
extern "C++" {
void* __CRTDECL operator new(size_t _Size, int _BlockUse, char const* _FileName, int _LineNumber);
void* __CRTDECL operator new[](size_t _Size, int _BlockUse, char const* _FileName, int _LineNumber);
void __CRTDECL operator delete(void* _Block, int _BlockUse, char const* _FileName, int _LineNumber) noexcept;
void __CRTDECL operator delete[](void* _Block, int _BlockUse, char const* _FileName, int _LineNumber) noexcept;
}
#endif
