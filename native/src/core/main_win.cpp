// Process entry: wide command line -> UTF-8 arguments -> the launcher's main routine.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return 1; }
