#!/usr/bin/env bash
# Installs every Debian 12 package the project needs (as root). The lists live
# in tools/deps/*.txt, one package per line; "#" starts a comment.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=$(sed -e 's/#.*//' tools/deps/*.txt | tr -s ' \n' '\n' | grep -v '^$' | sort -u)
export DEBIAN_FRONTEND=noninteractive
if [ "${QM_SKIP_APT_UPDATE:-0}" != 1 ]; then
    apt-get update -qq
fi
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $packages >/dev/null
