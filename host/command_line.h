#pragma once

#include <string>
#include <vector>

// The process's command-line arguments after the program path, as UTF-8.
std::vector<std::string> CommandLineArgumentsUtf8();

// UTF-16 to UTF-8; empty for null or for text that does not convert.
std::string ToUtf8(const wchar_t* utf16);
