#!/usr/bin/env bash
# Makes the distribution image: the world builder's files, then the built
# programs (welcome at the root; client, ks, kspatch and KSUninstall in
# Client/), then everything read-only, as a disc would be.
#   scripts/make-image.sh BIN_DIR IMAGE_DIR [worldbuilder options: --small, --port N, --seed N]
set -euo pipefail
bin="$1" image="$2"
shift 2
if [ -e "$image" ]; then
  chmod -R u+w "$image"
  rm -rf "$image"
fi
"$bin/worldbuilder" --image "$image" "$@" > /dev/null
install -m 0755 "$bin/welcome" "$image/welcome"
for program in client ks kspatch KSUninstall; do
  install -m 0755 "$bin/$program" "$image/Client/$program"
done
chmod -R a-w "$image"
