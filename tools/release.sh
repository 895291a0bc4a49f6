#!/usr/bin/env bash
# Makes a release of Orvana ready to upload: builds the given version, makes its self-extracting installer
# and its Debian package, signs both with the maker's minisign key and writes the update page that offers the
# installer, with the signed statement that vouches for the page. Or, with --refresh, signs the statement of a
# published page afresh, without a new build. See "Publishing a release" in the README.
#
#   tools/release.sh VERSION SECRET_KEY OUT_DIR --url http://HOST/PATH/update.htm [--build-dir DIR] [--test]
#                    [--also-trust KEY.pub]... [--valid-days DAYS]
#   tools/release.sh --refresh SECRET_KEY OUT_DIR [--valid-days DAYS]
#
# VERSION      the new version, dot-separated whole numbers (2.74)
# SECRET_KEY   the maker's minisign secret key file (minisign asks for its password, if it has one); it is
#              only read, never copied
# OUT_DIR      receives exactly: the update page and its .minisig (the statement), the installer and its
#              .minisig, the .deb and its .minisig
# --url        where the update page is published; the installer and the .deb are uploaded beside it. The
#              release is built with this address and with the public key of SECRET_KEY, so it can update
#              itself in turn.
# --build-dir  the build tree to use (default: build-release-VERSION beside the source); reused when present
# --test       also builds the test suite in that tree and runs it there, at the version being released,
#              before anything is packaged; a failing test stops the release
# --also-trust a minisign public key file whose key the release trusts beside SECRET_KEY's: the next key, and
#              the offline backup key. May be given more than once.
# --valid-days how long installed copies believe the page's statement: 1 to 7 days (default 1); re-sign it
#              daily with --refresh
# --refresh    signs OUT_DIR's update page again, issued now: the page stays as it is, only its .minisig is
#              replaced (upload that file)
set -euo pipefail

usage() {
    sed -n '7,27p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

product=Orvana
# As short as a TUF timestamp's: a replayed page holds a copy back from a fix for no longer than this. Installed
# copies refuse a statement that holds longer than a week.
valid_days=1

# The page's statement: for which product it speaks, when it was issued and until when installed copies believe
# it. Written beside the page under a name of its own first, so that a web server never serves half of it.
sign_page() { # page file
    local issued expires
    issued=$(date +%s)
    expires=$((issued + valid_days * 24 * 60 * 60))
    minisign -S -s "$secret_key" -m "$1" -x "$1.minisig.new" \
        -t "$(printf 'product:%s\tkind:page\tissued:%s\texpires:%s' "$product" "$issued" "$expires")" >/dev/null
    mv -f "$1.minisig.new" "$1.minisig"
    echo "$1.minisig: issued $(date -u -d "@$issued" '+%Y-%m-%d %H:%M UTC'), expires $(date -u -d "@$expires" '+%Y-%m-%d %H:%M UTC')"
}
check_days() {
    [[ $valid_days =~ ^[1-7]$ ]] || { echo "release.sh: --valid-days takes a whole number of days, 1 to 7: installed copies refuse a statement that holds longer" >&2; exit 2; }
}

if [ "${1:-}" = --refresh ]; then
    [ $# -ge 3 ] || usage
    secret_key=$2 out=$3
    shift 3
    while [ $# -gt 0 ]; do
        case $1 in
        --valid-days) valid_days=${2:?}; shift 2 ;;
        *) usage ;;
        esac
    done
    check_days
    [ -r "$secret_key" ] || { echo "release.sh: cannot read the secret key $secret_key" >&2; exit 2; }
    pages=()
    for page in "$out"/*.htm; do [ -f "$page" ] && pages+=("$page"); done
    [ ${#pages[@]} -eq 1 ] || { echo "release.sh: $out must hold exactly one update page (*.htm), not ${#pages[@]}" >&2; exit 2; }
    sign_page "${pages[0]}"
    exit 0
fi

[ $# -ge 3 ] || usage
version=$1 secret_key=$2 out=$3
shift 3
source_dir=$(cd "$(dirname "$0")/.." && pwd)
page_url= build_dir= run_tests=OFF
trusted_keys=()
while [ $# -gt 0 ]; do
    case $1 in
    --url) page_url=${2:?}; shift 2 ;;
    --build-dir) build_dir=${2:?}; shift 2 ;;
    --test) run_tests=ON; shift ;;
    --also-trust)
        # The base64 line of a minisign .pub file: 42 bytes, the algorithm "Ed", the key id and the key.
        key_line=$(tail -n 1 "${2:?}" 2>/dev/null | tr -d '\r') || true
        if ! [[ $key_line =~ ^RW[A-Za-z0-9+/]{54}$ ]]; then
            echo "release.sh: $2 is not a minisign public key file" >&2
            exit 2
        fi
        trusted_keys+=("$key_line")
        shift 2
        ;;
    --valid-days) valid_days=${2:?}; shift 2 ;;
    *) usage ;;
    esac
done
[ -n "$page_url" ] || usage
check_days
[[ $version =~ ^[0-9]+(\.[0-9]+)*$ ]] || { echo "release.sh: the version must be dot-separated whole numbers" >&2; exit 2; }

# Whether installed copies of version $1 take $2 for newer, the way their update check compares: part by part as
# whole numbers, and no further than the installed version's parts go (so against 2.73, 2.73.1 and 2.8 are not).
is_newer() {
    local installed=$1 offered=$2 left right
    while :; do
        left=$((10#${installed%%.*})) right=$((10#${offered%%.*}))
        [ "$right" -gt "$left" ] && return 0
        [ "$right" -lt "$left" ] && return 1
        [[ $installed == *.* ]] || return 1
        installed=${installed#*.}
        [[ $offered == *.* ]] && offered=${offered#*.}
    done
}
current=$(sed -n 's/^set(ORVANA_VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
if [ -n "$current" ] && ! is_newer "$current" "$version"; then
    echo "release.sh: copies of Orvana $current would not see $version as newer than $current: their update check" \
        "compares each part as a whole number, and only as many parts as $current has. Choose a version such as" \
        "$((10#${current%%.*})).$((10#$(cut -d. -f2 <<<"$current.0") + 1))." >&2
    exit 2
fi
[ -r "$secret_key" ] || { echo "release.sh: cannot read the secret key $secret_key" >&2; exit 2; }
case $page_url in
http://*/*.htm) ;;
*) echo "release.sh: the update page's address must be http://HOST/PATH/NAME.htm" >&2; exit 2 ;;
esac
build_dir=${build_dir:-$source_dir/build-release-$version}
installer=orvana-$version.run
run_parameters=--quiet

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The public key that goes with the secret key, so the release trusts the releases after it.
minisign -R -s "$secret_key" -p "$work/key.pub" >/dev/null
public_key=$(tail -n 1 "$work/key.pub")

# The build, with the address and key the installed program will check with, and the time it is made: no page
# statement issued before it can be fresher than the one signed below.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DORVANA_VERSION="$version" -DORVANA_UPDATE_URL="${page_url#http://}" -DORVANA_UPDATE_PUBLIC_KEY="$public_key" \
    -DORVANA_UPDATE_TRUSTED_KEYS="${trusted_keys[*]}" -DORVANA_RELEASED="$(date +%s)" \
    -DORVANA_BUILD_TESTS=$run_tests -DORVANA_E2E_TESTS=OFF -DORVANA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir"
# The suite at this version, in the tree that is packaged. The end-to-end update test stays out: it runs
# this script itself.
if [ $run_tests = ON ]; then
    (cd "$build_dir" && ctest --output-on-failure)
fi

# The Debian package, for a system-wide install.
(cd "$build_dir" && cpack -G DEB -B "$work/cpack" >/dev/null)
deb=$(cd "$work/cpack" && ls orvana_"$version"_*.deb)

# Signed for exactly what the page offers, and as what: the update check compares the trusted comment with the
# page and starts only an installer of this product. The length bounds the download (and the root helper's copy)
# before a byte of the file is taken.
sign() { # file, kind, client-side name, run parameters
    minisign -S -s "$secret_key" -m "$1" -x "$1.minisig" \
        -t "$(printf 'product:%s\tkind:%s\tversion:%s\tfile:%s\tparams:%s\tsize:%s' "$product" "$2" "$version" "$3" "$4" \
            "$(stat -c %s "$1")")" >/dev/null
}
# The package is signed before it goes into the installer: the system's root helper installs it only with its
# signature.
sign "$work/cpack/$deb" deb "$deb" ""

# The installer: the per-user install tree, the .deb with its signature and the script that puts either in place.
mkdir -p "$work/archive"
cmake --install "$build_dir" --prefix "$work/archive/prefix" >/dev/null
cp "$source_dir/tools/installer/install.sh" "$work/archive/"
cp "$work/cpack/$deb" "$work/cpack/$deb.minisig" "$work/archive/"
echo "$version" >"$work/archive/version"
echo "$deb" >"$work/archive/deb-name"
makeself --nox11 --quiet --sha256 "$work/archive" "$work/$installer" "$product $version" ./install.sh >/dev/null

sign "$work/$installer" installer "$installer" "$run_parameters"

# The update page.
page_name=${page_url##*/}
base=${page_url%/*}
base=${base#http://}
# Addresses on the page carry no port: the program asks the port of its own page's address for everything.
host=${base%%/*}
[[ $host =~ ^(.*[^:]):[0-9]+$ && $host != *']' ]] && base=${BASH_REMATCH[1]}${base#"$host"}
mkdir -p "$out"
cp "$work/$installer" "$work/$installer.minisig" "$work/cpack/$deb" "$work/cpack/$deb.minisig" "$out/"
cat >"$out/$page_name" <<PAGE
<html><head><title>$product $version</title>
<META NAME="mxProduct" CONTENT="$product">
<META NAME="mxVersion" CONTENT="$version">
<META NAME="mxDownload" CONTENT="$base/$installer">
<META NAME="mxClientSideName" CONTENT="$installer">
<META NAME="mxRunParameters" CONTENT="$run_parameters">
</head><body>
<h2>$product $version</h2>
<p>A new version of $product is ready. It is installed where your $product is, and used from its next start.</p>
</body></html>
PAGE
sign_page "$out/$page_name"
echo "$out"
