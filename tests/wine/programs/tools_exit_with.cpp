// Exits with the code given as its only argument (decimal, the full 32-bit range).
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 0;
  return static_cast<int>(std::wcstoul(argv[1], nullptr, 10));
}
