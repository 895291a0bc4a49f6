#!/usr/bin/env bash
# The self-extracting installer on its own, laid out as tools/release.sh lays it out: over a per-user install
# (each file renamed into place, so a program holding the old one open keeps it whole), as a fresh per-user
# install, and for the system's package (the .deb handed to the package installer behind pkexec).
#
#   installer_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

program() { printf '#!/bin/sh\necho "Orvana %s"\n' "$1"; }

# The archive of 2.74.
archive=$scratch/archive
mkdir -p "$archive/prefix/bin" "$archive/prefix/lib/orvana"
program 2.74 >"$archive/prefix/bin/orvana"
chmod +x "$archive/prefix/bin/orvana"
echo "library of 2.74" >"$archive/prefix/lib/orvana/liborvana_ui.so"
echo "package of 2.74" >"$archive/orvana_2.74_amd64.deb"
cp "$source_dir/tools/installer/install.sh" "$archive/"
echo 2.74 >"$archive/version"
echo orvana_2.74_amd64.deb >"$archive/deb-name"
makeself --nox11 --quiet "$archive" "$scratch/orvana-2.74.run" "Orvana 2.74" ./install.sh >/dev/null
unset DISPLAY # no notification daemon to reach here: the message goes to the output

echo "== over a per-user install"
export HOME=$scratch/user
mkdir -p "$HOME/.local/bin" "$HOME/.local/lib/orvana"
program 2.73 >"$HOME/.local/bin/orvana"
chmod +x "$HOME/.local/bin/orvana"
echo "library of 2.73" >"$HOME/.local/lib/orvana/liborvana_ui.so"
exec 5<"$HOME/.local/lib/orvana/liborvana_ui.so" # as the running 2.73 holds it
"$scratch/orvana-2.74.run" --quiet >"$scratch/out" 2>&1 || fail "the installer failed: $(cat "$scratch/out")"
[ "$("$HOME/.local/bin/orvana")" = "Orvana 2.74" ] || fail "the program was not replaced"
[ "$(cat "$HOME/.local/lib/orvana/liborvana_ui.so")" = "library of 2.74" ] || fail "the library was not replaced"
[ "$(cat <&5)" = "library of 2.73" ] || fail "the file a running program holds was overwritten in place"
grep -qx "Orvana 2.74 is installed" "$scratch/out" || fail "the user is not told: $(cat "$scratch/out")"
[ -z "$(find "$HOME/.local" -name '*.orvana-new')" ] || fail "half-installed files left behind"

echo "== a fresh per-user install"
export HOME=$scratch/fresh
mkdir -p "$HOME" "$scratch/none"
printf '#!/bin/sh\nexit 1\n' >"$scratch/none/dpkg-query" # whatever this machine has installed
chmod +x "$scratch/none/dpkg-query"
PATH=$scratch/none:$PATH "$scratch/orvana-2.74.run" --quiet >"$scratch/out" 2>&1 || fail "the installer failed: $(cat "$scratch/out")"
[ "$("$HOME/.local/bin/orvana")" = "Orvana 2.74" ] || fail "nothing installed in ~/.local"

echo "== over the system's package"
export HOME=$scratch/system
mkdir -p "$HOME" "$scratch/fakes"
cat >"$scratch/fakes/dpkg-query" <<'FAKE'
#!/bin/sh
[ "$*" = "-W -f=\${Status} orvana" ] && printf 'install ok installed'
FAKE
cat >"$scratch/fakes/pkexec" <<FAKE
#!/bin/sh
echo "\$@" >"$scratch/pkexec.args"
cat "\$4" >"$scratch/pkexec.deb"
FAKE
chmod +x "$scratch/fakes/dpkg-query" "$scratch/fakes/pkexec"
PATH=$scratch/fakes:$PATH "$scratch/orvana-2.74.run" --quiet >"$scratch/out" 2>&1 ||
    fail "the installer failed: $(cat "$scratch/out")"
grep -q '^apt-get install -y /.*/orvana_2.74_amd64.deb$' "$scratch/pkexec.args" ||
    fail "the package installer was asked: $(cat "$scratch/pkexec.args" 2>/dev/null)"
[ "$(cat "$scratch/pkexec.deb")" = "package of 2.74" ] || fail "another package was handed over"
[ ! -e "$HOME/.local/bin/orvana" ] || fail "a per-user copy was installed beside the system's"
grep -qx "Orvana 2.74 is installed" "$scratch/out" || fail "the user is not told: $(cat "$scratch/out")"
echo PASS
