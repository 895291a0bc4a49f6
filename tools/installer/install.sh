#!/bin/sh
# The installer of an Orvana release, run from inside its self-extracting archive (made by tools/release.sh).
# The update check starts it with the page's run parameters; a user may start it by hand too.
#
# It installs the version it carries where Orvana is installed:
#   - a per-user install (~/.local/bin/orvana, made with cmake --install --prefix ~/.local): the files are
#     replaced one by one with a rename each, so a running Orvana keeps the files it has open;
#   - else the system's package (dpkg knows "orvana"): the .deb it carries goes to the system's package
#     installer behind an authentication prompt (pkexec apt-get install), or to the software centre;
#   - else nowhere yet: a fresh per-user install.
# It never starts Orvana itself, so no second copy runs beside (or over) the one the user has open; it says
# that the new version is installed and that it takes effect at the next start. Two installers at once wait
# for each other.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
version=$(cat "$here/version")
deb="$here/$(cat "$here/deb-name")"
prefix=${ORVANA_INSTALL_PREFIX:-${HOME:?}/.local}

tell() {
    echo "$1"
    if command -v notify-send >/dev/null 2>&1; then
        notify-send --app-name=Orvana --icon=example.quillmere.Orvana "$1" "${2:-}" 2>/dev/null || true
    fi
}

install_per_user() {
    mkdir -p "$prefix"
    lock="$prefix/.orvana-install.lock"
    exec 9>"$lock"
    flock 9
    # Every file beside its destination first, then renamed over it: a reader sees the old or the new file,
    # never half of one.
    (cd "$here/prefix" && find . -type d) | while IFS= read -r dir; do
        mkdir -p "$prefix/$dir"
    done
    (cd "$here/prefix" && find . ! -type d) | while IFS= read -r file; do
        cp -P -p "$here/prefix/$file" "$prefix/$file.orvana-new"
        mv -f "$prefix/$file.orvana-new" "$prefix/$file"
    done
    flock -u 9
    tell "Orvana $version is installed" "It is used from the next start of Orvana."
}

install_system_package() {
    if command -v pkexec >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then
        if pkexec apt-get install -y "$deb"; then
            tell "Orvana $version is installed" "It is used from the next start of Orvana."
            return 0
        fi
        tell "Orvana $version was not installed" "The system's package installer did not install it."
        return 1
    fi
    # No way to ask for the administrator's password here: the software centre takes it from the user.
    xdg-open "$deb"
}

if [ -x "$prefix/bin/orvana" ] || [ -n "${ORVANA_INSTALL_PREFIX:-}" ]; then
    install_per_user
elif dpkg-query -W -f='${Status}' orvana 2>/dev/null | grep -q 'install ok installed'; then
    install_system_package
else
    install_per_user
fi
