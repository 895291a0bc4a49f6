#!/usr/bin/env bash
# The self-extracting installer on its own, laid out as tools/release.sh lays it out: over a per-user install
# (each file renamed into place, so a program holding the old one open keeps it whole), as a fresh per-user
# install, over the system's package (the signed .deb handed to the package's root helper behind pkexec), over
# the copy that started it when there are two, and never over a newer version.
#
#   installer_test.sh SOURCE_DIR HELPER HELPER_ROOT
#
# HELPER is the root helper built with HELPER_ROOT's folders in place of the system's: its trusted keys
# (update-keys.pub), its spool, and its tools folder, first on its PATH, where the stand-ins for apt-get and
# dpkg-query go. A stand-in for pkexec runs it as the user that runs this test.
set -euo pipefail

source_dir=$(cd "$1" && pwd)
helper=$(realpath "$2")
helper_root=$(realpath -m "$3")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

program() { printf '#!/bin/sh\necho "Orvana %s"\n' "$1"; }
metainfo=share/metainfo/example.quillmere.Orvana.metainfo.xml
# A per-user install of a version at a prefix: the program, a library and its desktop metadata.
install_fake() { # prefix version
    mkdir -p "$1/bin" "$1/lib/orvana" "$(dirname "$1/$metainfo")"
    program "$2" >"$1/bin/orvana"
    chmod +x "$1/bin/orvana"
    echo "library of $2" >"$1/lib/orvana/liborvana_ui.so"
    printf '<component>\n  <releases>\n    <release version="%s" date="2026-01-01"/>\n  </releases>\n</component>\n' \
        "$2" >"$1/$metainfo"
}
# A real Debian package of orvana at a version, holding one file.
make_deb() { # version payload out
    local tree=$scratch/deb-tree
    rm -rf "$tree"
    mkdir -p "$tree/DEBIAN" "$tree/usr/share/orvana"
    printf 'Package: orvana\nVersion: %s\nArchitecture: amd64\nMaintainer: Test <t@example.org>\nDescription: test\n' \
        "$1" >"$tree/DEBIAN/control"
    echo "$2" >"$tree/usr/share/orvana/payload"
    dpkg-deb --root-owner-group --build "$tree" "$3" >/dev/null
}

echo "== the archive of 2.74, its package signed as tools/release.sh signs it"
minisign -G -W -p "$scratch/key.pub" -s "$scratch/key.sec" >/dev/null
rm -rf "$helper_root"
mkdir -p "$helper_root/tools"
cp "$scratch/key.pub" "$helper_root/update-keys.pub"
deb_name=orvana_2.74_amd64.deb
archive=$scratch/archive
install_fake "$archive/prefix" 2.74
make_deb 2.74 "package of 2.74" "$archive/$deb_name"
minisign -S -s "$scratch/key.sec" -m "$archive/$deb_name" -x "$archive/$deb_name.minisig" \
    -t "$(printf 'product:Orvana\tkind:deb\tversion:2.74\tfile:%s\tparams:\tsize:%s' "$deb_name" \
        "$(stat -c %s "$archive/$deb_name")")" >/dev/null
make_deb 2.74 "package of someone else" "$scratch/evil.deb"
cp "$source_dir/tools/installer/install.sh" "$archive/"
echo 2.74 >"$archive/version"
echo "$deb_name" >"$archive/deb-name"
makeself --nox11 --quiet "$archive" "$scratch/orvana-2.74.run" "Orvana 2.74" ./install.sh >/dev/null
unset DISPLAY ORVANA_UPDATE_FOR ORVANA_INSTALL_PREFIX # no notification daemon here: the message goes to the output

# The system's side: dpkg-query answers from installed-version (nothing installed without it), apt-get keeps the
# package it is given, pkexec runs what it is asked to run (after putting SWAP_WITH in place of the package, as a
# process of the user's could while the password prompt is open).
cat >"$helper_root/tools/dpkg-query" <<FAKE
#!/bin/sh
[ -f "$scratch/installed-version" ] || exit 1
case "\$*" in
"-W -f=\\\${Status} orvana") printf 'install ok installed' ;;
"-W -f=\\\${Version} orvana") cat "$scratch/installed-version" ;;
*) exit 2 ;;
esac
FAKE
cat >"$helper_root/tools/apt-get" <<FAKE
#!/bin/sh
for last; do :; done
dpkg-deb --fsys-tarfile "\$last" | tar -xO ./usr/share/orvana/payload >"$scratch/apt-get.installed"
FAKE
mkdir -p "$scratch/fakes"
cat >"$scratch/fakes/pkexec" <<FAKE
#!/bin/sh
echo "\$@" >"$scratch/pkexec.args"
[ -z "\${SWAP_WITH:-}" ] || cp "\$SWAP_WITH" "\$2"
exec "\$@"
FAKE
chmod +x "$helper_root/tools/dpkg-query" "$helper_root/tools/apt-get" "$scratch/fakes/pkexec"
export ORVANA_INSTALL_HELPER=$helper
export PATH=$scratch/fakes:$helper_root/tools:$PATH

run_installer() { # expected status
    local status=0
    rm -f "$scratch/pkexec.args" "$scratch/apt-get.installed"
    "$scratch/orvana-2.74.run" --quiet >"$scratch/out" 2>&1 || status=$?
    [ "$status" = "$1" ] || fail "the installer ended with $status, not $1: $(cat "$scratch/out")"
}
told() { grep -qx "$1" "$scratch/out" || fail "the user is not told \"$1\": $(cat "$scratch/out")"; }

echo "== over a per-user install"
export HOME=$scratch/user
install_fake "$HOME/.local" 2.73
exec 5<"$HOME/.local/lib/orvana/liborvana_ui.so" # as the running 2.73 holds it
run_installer 0
[ "$("$HOME/.local/bin/orvana")" = "Orvana 2.74" ] || fail "the program was not replaced"
[ "$(cat "$HOME/.local/lib/orvana/liborvana_ui.so")" = "library of 2.74" ] || fail "the library was not replaced"
[ "$(cat <&5)" = "library of 2.73" ] || fail "the file a running program holds was overwritten in place"
told "Orvana 2.74 is installed"
[ -z "$(find "$HOME/.local" -name '*.orvana-new')" ] || fail "half-installed files left behind"

echo "== a fresh per-user install"
export HOME=$scratch/fresh
mkdir -p "$HOME"
run_installer 0
[ "$("$HOME/.local/bin/orvana")" = "Orvana 2.74" ] || fail "nothing installed in ~/.local"

echo "== never over a newer per-user install"
export HOME=$scratch/newer
install_fake "$HOME/.local" 2.75
run_installer 1
[ "$("$HOME/.local/bin/orvana")" = "Orvana 2.75" ] || fail "2.75 was replaced by 2.74"
[ "$(cat "$HOME/.local/lib/orvana/liborvana_ui.so")" = "library of 2.75" ] || fail "a library of 2.75 was replaced"
told "Orvana 2.74 was not installed"

echo "== over the system's package"
export HOME=$scratch/system
mkdir -p "$HOME"
echo 2.73 >"$scratch/installed-version"
run_installer 0
grep -q "^$helper /.*/$deb_name\$" "$scratch/pkexec.args" ||
    fail "pkexec was asked to run: $(cat "$scratch/pkexec.args" 2>/dev/null)"
[ "$(cat "$scratch/apt-get.installed" 2>/dev/null)" = "package of 2.74" ] || fail "the signed package was not installed"
[ ! -e "$HOME/.local/bin/orvana" ] || fail "a per-user copy was installed beside the system's"
told "Orvana 2.74 is installed"

echo "== the package swapped while the password prompt is open"
SWAP_WITH=$scratch/evil.deb run_installer 1
[ ! -e "$scratch/apt-get.installed" ] || fail "the swapped package was installed: $(cat "$scratch/apt-get.installed")"
told "Orvana 2.74 was not installed"

echo "== never over a newer system package"
echo 2.75 >"$scratch/installed-version"
run_installer 1
[ ! -e "$scratch/pkexec.args" ] || fail "the password was asked for a downgrade"
told "Orvana 2.74 was not installed"

echo "== both installed: the copy that started the installer is updated"
export HOME=$scratch/both
install_fake "$HOME/.local" 2.73
echo 2.73 >"$scratch/installed-version"
ORVANA_UPDATE_FOR=/usr/bin/orvana run_installer 0
[ "$(cat "$scratch/apt-get.installed" 2>/dev/null)" = "package of 2.74" ] || fail "the system's copy was not updated"
[ "$("$HOME/.local/bin/orvana")" = "Orvana 2.73" ] || fail "the per-user copy was updated in place of the running one"
ORVANA_UPDATE_FOR=$HOME/.local/bin/orvana run_installer 0
[ ! -e "$scratch/pkexec.args" ] || fail "the system's package was updated in place of the running per-user copy"
[ "$("$HOME/.local/bin/orvana")" = "Orvana 2.74" ] || fail "the running per-user copy was not updated"
install_fake "$HOME/apps/orvana" 2.73
ORVANA_UPDATE_FOR=$HOME/apps/orvana/bin/orvana run_installer 0
[ "$("$HOME/apps/orvana/bin/orvana")" = "Orvana 2.74" ] || fail "the running copy in ~/apps/orvana was not updated"
# A program run from its build tree is no installed copy: nothing goes into that tree, or anywhere else.
mkdir -p "$HOME/src/build/bin"
program 2.73 >"$HOME/src/build/bin/orvana"
ORVANA_UPDATE_FOR=$HOME/src/build/bin/orvana run_installer 1
[ ! -e "$HOME/src/build/lib" ] && [ "$(ls "$HOME/src/build")" = bin ] || fail "files were installed into a build tree"
[ ! -e "$scratch/pkexec.args" ] || fail "the system's package was updated for a program run from its build tree"
told "Orvana 2.74 was not installed"
echo PASS
