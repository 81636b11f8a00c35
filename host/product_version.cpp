// The executable's product version, where the app library's package
// information looks it up (the version block's stand-in on Linux).

#include "qm_version.h"

#include <quillmarsh/app_abi.h>

namespace {
constexpr bool sameName(const char* a, const char* b) {
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}
} // namespace

extern "C" __attribute__((visibility("default"), used)) const char quillmarsh_product_version[] =
    QM_PRODUCT_VERSION;

static_assert(sameName("quillmarsh_product_version", QM_HOST_VERSION_SYMBOL),
              "the exported name must be the one the app library looks up");
