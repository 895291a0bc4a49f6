#!/usr/bin/env bash
# End to end, as the maker and a user would: Orvana 2.73 installed per-user updates itself to a 2.74 published
# with tools/release.sh on a web server on 127.0.0.1:80, through "Check for updates", Yes and OK. The maker has
# moved to the next key since 2.73, which 2.73 was built to trust beside its own. First an expired page is not
# believed, and after the page is re-signed a tampered installer on the server is refused and 2.73 stays.
#
#   update_e2e.sh SOURCE_DIR BUILD_DIR
#
# The two builds go to BUILD_DIR-e2e-2.73 and BUILD_DIR-e2e-2.74, beside BUILD_DIR, so that a compiler cache
# shared with BUILD_DIR (tools/test.sh sets one up) serves every file that does not differ.
set -euo pipefail

source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
scratch=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$scratch"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -n 30 "$log" >&2; }
    done
    # What the display held, for a window that did not appear.
    if [ -n "${DISPLAY:-}" ] && command -v xwininfo >/dev/null; then
        echo "--- windows on $DISPLAY" >&2
        xwininfo -root -tree 2>&1 | grep -v '(has no name)' | head -n 40 >&2
        for id in $(xdotool search --name '^Orvana' 2>/dev/null); do
            xwininfo -id "$id" 2>&1 | grep -E 'xwininfo:|Map State' >&2
        done
    fi
    exit 1
}
step() { echo "== $*"; }

# A user of their own: home, settings, cache and the per-user install all in the scratch folder. The compiler
# cache stays the real user's.
if command -v ccache >/dev/null; then
    CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
    export CCACHE_DIR
fi
export HOME=$scratch/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$HOME"
unset http_proxy HTTP_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
orvana=$HOME/.local/bin/orvana
page_url=http://127.0.0.1/orvana/update.htm

step "throwaway key pairs: the key of 2.73, the next one it trusts, and a backup for 2.74"
for key in key next backup; do
    minisign -G -W -p "$scratch/$key.pub" -s "$scratch/$key.sec" >/dev/null
done
public_key=$(tail -n 1 "$scratch/key.pub")
next_key=$(tail -n 1 "$scratch/next.pub")
backup_key=$(tail -n 1 "$scratch/backup.pub")

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

step "Orvana 2.73 built and installed per-user"
cmake -S "$source_dir" -B "$build_dir-e2e-2.73" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DORVANA_VERSION=2.73 -DORVANA_UPDATE_URL="${page_url#http://}" -DORVANA_UPDATE_PUBLIC_KEY="$public_key" \
    -DORVANA_UPDATE_TRUSTED_KEYS="$next_key" \
    -DORVANA_BUILD_TESTS=OFF -DORVANA_BUILD_BENCH=OFF >"$scratch/build-2.73.log" || fail "configuring 2.73"
cmake --build "$build_dir-e2e-2.73" >>"$scratch/build-2.73.log" || fail "building 2.73"
cmake --install "$build_dir-e2e-2.73" --prefix "$HOME/.local" >>"$scratch/build-2.73.log" || fail "installing 2.73"
installed_version() {
    QT_QPA_PLATFORM=offscreen timeout 20 "$orvana" --version 2>/dev/null | grep -Eo '[0-9]+(\.[0-9]+)+' | head -n 1
}
[ "$(installed_version)" = 2.73 ] || fail "the installed program says it is \"$(installed_version)\", not 2.73"

step "2.74 published with tools/release.sh, signed with the next key"
site=$scratch/site
"$source_dir/tools/release.sh" 2.74 "$scratch/next.sec" "$site/orvana" --url "$page_url" \
    --build-dir "$build_dir-e2e-2.74" --also-trust "$scratch/backup.pub" >"$scratch/release.log" 2>&1 ||
    fail "tools/release.sh"
expected="orvana-2.74.run
orvana-2.74.run.minisig
orvana_2.74_amd64.deb
orvana_2.74_amd64.deb.minisig
update.htm
update.htm.minisig"
[ "$(cd "$site/orvana" && ls)" = "$expected" ] || fail "the release folder holds: $(cd "$site/orvana" && ls | tr '\n' ' ')"

step "the web server on 127.0.0.1:80"
exec 8>/tmp/orvana-port80.lock
flock -w 600 8 || fail "port 80 stayed taken by another test"
python3 -m http.server 80 --bind 127.0.0.1 --directory "$site" >"$scratch/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do curl -sf -o /dev/null "$page_url" && break; sleep 0.1; done
curl -sf -o /dev/null "$page_url" || fail "the web server does not answer"

step "a display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
display=$(cat "$scratch/display")
[ -n "$display" ] || fail "Xvfb did not start"
export DISPLAY=:$display
if command -v openbox >/dev/null; then
    openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
    pids+=($!)
    # Started before openbox has taken the screen, a window can be caught between the two and never mapped.
    for _ in $(seq 150); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || fail "openbox did not take the screen"
fi

window() { # title pattern; waits up to a minute (a loaded machine) for the window and prints its id
    local id
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1) && [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
answer() { # title pattern, key: the key a user presses in that window
    local id
    id=$(window "$1") || fail "no window \"$1\""
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    sleep 0.3
    xdotool key --clearmodifiers "$2"
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -qx "$id" || return 0
        sleep 0.1
    done
    fail "window \"$1\" stayed after $2"
}
check_for_updates() {
    local main
    main=$(window '^Orvana v2\.73( |$)') || fail "the main window of 2.73 did not appear"
    xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
    xdotool mousemove --window "$main" 200 8 click 1 # "Check for updates" on the menu bar
    answer '^Warning$' Return      # "... Do you want to update your application now?": Yes
    answer '^mxWebUpdate$' Return  # the information dialog: OK
    answer '^Information$' Return  # "Update will be downloaded to ...": OK
}

step "an expired page is not believed"
now=$(date +%s)
minisign -S -s "$scratch/next.sec" -m "$site/orvana/update.htm" -x "$site/orvana/update.htm.minisig" \
    -t "$(printf 'product:Orvana\tkind:page\tissued:%s\texpires:%s' $((now - 3 * 86400)) $((now - 86400)))" \
    >/dev/null
QT_QPA_PLATFORM=xcb "$orvana" >"$scratch/orvana-2.73.log" 2>&1 &
app=$!
pids+=($app)
main=$(window '^Orvana v2\.73( |$)') || fail "the main window of 2.73 did not appear"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" 200 8 click 1
answer '^Error$' Return # "The update check could not be confirmed. ..."
sleep 1
! xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1 || fail "an expired page's offer was taken"

step "the page re-signed with tools/release.sh --refresh"
"$source_dir/tools/release.sh" --refresh "$scratch/next.sec" "$site/orvana" >>"$scratch/release.log" 2>&1 ||
    fail "tools/release.sh --refresh"

step "a tampered installer is refused"
cp "$site/orvana/orvana-2.74.run" "$scratch/good.run"
printf '\necho tampered >"%s"\n' "$scratch/tampered" >>"$site/orvana/orvana-2.74.run"
check_for_updates
# Its length is not the signed one: refused before it is taken, with no "Update has been downloaded." first.
answer '^Error$' Return # "The downloaded update could not be verified and was not started."
sleep 1
[ ! -e "$scratch/tampered" ] || fail "the tampered installer ran"
[ "$(installed_version)" = 2.73 ] || fail "2.73 was replaced by a tampered installer"

step "the update: Check for updates, Yes, OK"
cp "$scratch/good.run" "$site/orvana/orvana-2.74.run"
check_for_updates
answer '^Information$' Return # "Update has been downloaded.": OK
# The installer runs on its own after the check; its last file in place, the new title is in the library.
for _ in $(seq 600); do grep -q "Orvana v2\.74" "$HOME/.local/lib/orvana/liborvana_ui.so" && break; sleep 0.2; done
sleep 1
[ "$(installed_version)" = 2.74 ] || fail "the installed program is still $(installed_version)"
# 2.74 trusts the key it was signed with and the backup, and no longer the key of 2.73.
library=$HOME/.local/lib/orvana/liborvana_ui.so
grep -qF "$next_key" "$library" || fail "2.74 does not trust the key it was signed with"
grep -qF "$backup_key" "$library" || fail "2.74 does not trust the backup key"
! grep -qF "$public_key" "$library" || fail "2.74 still trusts the key of 2.73"

step "checking again from the running 2.73: the kept installer does not block it"
# The installer of the first update still stands in the download folder under the offered name; the check
# downloads, verifies and starts it afresh, and the installer puts 2.74 in place again.
check_for_updates
answer '^Information$' Return # "Update has been downloaded.": OK
for _ in $(seq 600); do pgrep -f 'orvana-2\.74\.run' >/dev/null || break; sleep 0.2; done
sleep 1
[ "$(installed_version)" = 2.74 ] || fail "the second update left $(installed_version) installed"
kill "$app"
wait "$app" 2>/dev/null || true

step "the installed 2.74 starts and says so"
QT_QPA_PLATFORM=xcb "$orvana" >"$scratch/orvana-2.74.log" 2>&1 &
pids+=($!)
window '^Orvana v2\.74( |$)' >/dev/null || fail "the main window of 2.74 did not appear"
echo "PASS"
