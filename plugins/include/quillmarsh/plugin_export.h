/*
 * Sets how plugin functions are exported from or imported into binaries.
 */
#pragma once

#if defined(_WIN32)
#if defined(QM_PLUGIN_BUILD)
#define QM_PLUGIN_API __declspec(dllexport)
#else
#define QM_PLUGIN_API __declspec(dllimport)
#endif
#else
#define QM_PLUGIN_API __attribute__((visibility("default")))
#endif
