#!/usr/bin/env bash
# Installs the Debian packages the build needs (and any named as arguments), when any is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config lld
  libsdl2-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libpng-dev libfreetype-dev fonts-dejavu-core
  libfluidsynth-dev timgm6mb-soundfont
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev xvfb xauth
)
packages+=("$@")  # what a caller needs besides
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq || true
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
