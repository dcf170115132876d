// What the Wine tests need to read and answer a child's console: the children, the console's
// handles, and an Enter typed into it.
#pragma once

#include <windows.h>

#include <vector>

namespace winetest {

// The processes this one started that are still alive.
std::vector<DWORD> ChildProcesses();
// CONIN$ or CONOUT$ of the console this process is attached to; INVALID_HANDLE_VALUE when none.
HANDLE OpenConsole(const wchar_t* name);
// Types Enter (down and up) into the attached console's input.
void PressEnterInConsole();

}  // namespace winetest
