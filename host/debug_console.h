#pragma once

// Opens a console for a process that has none and sends the standard
// streams to it.
void AttachDebugConsole();
