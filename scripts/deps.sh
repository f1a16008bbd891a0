#!/usr/bin/env bash
# Installs with apt-get whatever the build and the tests need and is missing;
# "scripts/deps.sh fuzz" adds clang with its libFuzzer runtime.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config ccache qt6-base-dev libgl-dev libsqlite3-dev
      libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev fonts-wqy-microhei
      qt6-translations-l10n poppler-utils)
[[ ${1:-} == fuzz ]] && pkgs+=(clang libclang-rt-14-dev)
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # Another apt or dpkg run (an unattended upgrade, a second checkout
    # installing) holds the lock for a while: wait for it instead of failing.
    lock=(-o DPkg::Lock::Timeout=600)
    apt-get "${lock[@]}" update -qq
    apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
