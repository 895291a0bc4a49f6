#!/usr/bin/env bash
# tools/release.sh --refresh signs the published page afresh (issued now, for the days asked) and leaves the page as
# it is; it refuses a folder that does not hold exactly one page. A release refuses, before it builds anything, a
# key to trust that is no minisign public key.
set -uo pipefail
source_dir=${1:?source folder}
release=$source_dir/tools/release.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

minisign -G -W -p "$work/key.pub" -s "$work/key.sec" >/dev/null || { echo "minisign could not make a key"; exit 1; }
site=$work/site
mkdir -p "$site"
printf '<META NAME="mxProduct" CONTENT="Orvana">\r\n<META NAME="mxVersion" CONTENT="2.74">\r\n' >"$site/update.htm"
cp "$site/update.htm" "$work/page"
printf 'the statement of last month\n' >"$site/update.htm.minisig"

# The trusted comment of the page's statement, once it verifies with the key.
statement() {
    minisign -V -p "$work/key.pub" -m "$site/update.htm" 2>/dev/null | sed -n 's/^Trusted comment: //p'
}
field() { # comment, name
    tr '\t' '\n' <<<"$1" | sed -n "s/^$2://p"
}

refresh_and_check() { # days asked (empty: the default), days expected
    local before after comment issued expires
    before=$(date +%s)
    if ! "$release" --refresh "$work/key.sec" "$site" ${1:+--valid-days "$1"} >"$work/out" 2>&1; then
        fail "--refresh ${1:-} failed: $(cat "$work/out")"
        return
    fi
    after=$(date +%s)
    comment=$(statement)
    [ -n "$comment" ] || { fail "the statement does not verify with the key"; return; }
    issued=$(field "$comment" issued) expires=$(field "$comment" expires)
    [ "$(field "$comment" product)" = Orvana ] || fail "product in \"$comment\""
    [ "$(field "$comment" kind)" = page ] || fail "kind in \"$comment\""
    [[ $issued =~ ^[0-9]+$ && $issued -ge $before && $issued -le $after ]] || fail "issued $issued, not now ($before)"
    [ "$((expires - issued))" = "$(($2 * 86400))" ] || fail "expires $expires, not $2 days after $issued"
    cmp -s "$site/update.htm" "$work/page" || fail "the page was changed"
    [ "$(cd "$site" && ls -A)" = "update.htm
update.htm.minisig" ] || fail "the folder holds: $(cd "$site" && ls -A | tr '\n' ' ')"
}
refresh_and_check 7 7
refresh_and_check "" 1

# Refused, and the statement in place stays as it was.
cp "$site/update.htm.minisig" "$work/statement"
refused() { # what, arguments...
    local what=$1
    shift
    if "$release" "$@" >"$work/out" 2>&1; then
        fail "$what was accepted"
    elif ! grep -q "release.sh: " "$work/out"; then
        fail "$what: no clear message: $(cat "$work/out")"
    fi
    cmp -s "$site/update.htm.minisig" "$work/statement" || fail "$what: the statement was changed"
}
refused "no days" --refresh "$work/key.sec" "$site" --valid-days 0
refused "days that are no number" --refresh "$work/key.sec" "$site" --valid-days 7x
refused "more than a week" --refresh "$work/key.sec" "$site" --valid-days 8
grep -q "1 to 7" "$work/out" || fail "no word on the longest time: $(cat "$work/out")"
printf 'another page\n' >"$site/other.htm"
refused "two pages" --refresh "$work/key.sec" "$site"
rm "$site/other.htm"
mkdir "$work/empty"
refused "no page" --refresh "$work/key.sec" "$work/empty"
[ -z "$(ls -A "$work/empty")" ] || fail "something was written into a folder without a page"

# A key to trust beside the signing key must be one, or installed copies would trust nothing new.
printf 'untrusted comment: not a key\nhello\n' >"$work/next.pub"
refused "a key to trust that is no key" 99.0 "$work/key.sec" "$work/out-dir" --url http://127.0.0.1/orvana/update.htm \
    --build-dir "$work/build" --also-trust "$work/next.pub"
grep -q "is not a minisign public key file" "$work/out" || fail "no word on the key: $(cat "$work/out")"
refused "a missing key to trust" 99.0 "$work/key.sec" "$work/out-dir" --url http://127.0.0.1/orvana/update.htm \
    --build-dir "$work/build" --also-trust "$work/missing.pub"
[ ! -e "$work/build" ] && [ ! -e "$work/out-dir" ] || fail "a build or output was started"

[ $failed -eq 0 ] && echo "release.sh --refresh signs the page afresh; bad keys to trust are refused"
exit $failed
