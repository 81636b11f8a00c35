/*
 * Allocates a console and points stdout and stderr at it, resyncing the streams only after both
 * are redirected; without a new console it changes nothing.
 */
#include "debug_console.h"

#include <quillmarsh/engine.h>

#include <windows.h>

#ifdef _WIN32
#include <io.h>
#endif

#include <cstdio>
#include <iostream>

void AttachDebugConsole() {
    if (!AllocConsole())
        return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    QmResyncOutputStreams();
}
