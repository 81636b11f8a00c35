#pragma once

// Resource identifiers of the quillmarsh executable.
#define IDI_APP_ICON 101
