#!/usr/bin/env bash
# Format check: every C++ source in the tree must be as clang-format 14 (the
# Debian 12 version) writes it with the repository's .clang-format. Fix with
#   clang-format-14 -i FILE...
# (clang-tidy is not run here: over the whole tree it takes far longer than
# this stage may.)
set -euo pipefail
cd "$(dirname "$0")/../.."
format=${CLANG_FORMAT:-clang-format-14}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    list_sources() { git ls-files -z -- '*.cpp' '*.h'; }
else
    list_sources() { find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0; }
fi

count=$(list_sources | tr -cd '\0' | wc -c)
if ! list_sources | xargs -0 "$format" --dry-run --Werror; then
    echo "clang-format: the files above are not formatted (run $format -i on them)" >&2
    exit 1
fi
echo "clang-format: $count files formatted"

# No folder includes a header of a layer above it (order and reasons in the script).
bash tools/lint/check_layers.sh

# The vendor dictionary: well-formed, and no keyword fires inside ordinary
# receipt text or another vendor's name under the app's matching rules.
python3 tools/lint/check_vendor_dictionary.py | tail -n 1
