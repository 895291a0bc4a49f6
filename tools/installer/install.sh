#!/bin/sh
# The installer of an Orvana release, run from inside its self-extracting archive (made by tools/release.sh).
# The update check starts it with the page's run parameters; a user may start it by hand too.
#
# It installs the version it carries over the copy of Orvana that is to be updated: the one that started it (the
# update check names its own program in ORVANA_UPDATE_FOR), else the per-user install in ~/.local, else the
# system's package, else nowhere yet (a fresh per-user install in ~/.local):
#   - a per-user install (PREFIX/bin/orvana, made with cmake --install --prefix PREFIX): the files are replaced
#     one by one with a rename each, so a running Orvana keeps the files it has open;
#   - the system's package (/usr/bin/orvana, which dpkg knows as "orvana"): the .deb it carries, with its
#     signature, goes to the package's root helper behind an authentication prompt (pkexec), which installs its
#     own verified copy; a package too old to have that helper gets the .deb through the software centre.
# It never puts an older version over a newer one. It never starts Orvana itself, so no second copy runs beside
# (or over) the one the user has open; it says that the new version is installed and that it takes effect at the
# next start, or why it was not installed, and then ends with a failure status. Two installers at once wait for
# each other.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
version=$(cat "$here/version")
deb="$here/$(cat "$here/deb-name")"
helper=${ORVANA_INSTALL_HELPER:-/usr/libexec/orvana/orvana-install-update}
system_program=/usr/bin/orvana
metainfo=share/metainfo/example.quillmere.Orvana.metainfo.xml

tell() {
    echo "$1"
    if command -v notify-send >/dev/null 2>&1; then
        notify-send --app-name=Orvana --icon=example.quillmere.Orvana "$1" "${2:-}" 2>/dev/null || true
    fi
}

not_installed() {
    tell "Orvana $version was not installed" "$1"
    exit 1
}

# Whether version $1 is newer than version $2: part by part as whole numbers, a missing part counting as 0. A
# version that is not dot-separated whole numbers is newer than nothing.
newer_than() {
    left=$1 right=$2
    case $left$right in *[!0-9.]*) return 1 ;; esac
    while [ -n "$left$right" ]; do
        # expr reads 08 as eight, where the shell's arithmetic would take it for octal.
        l=$(expr "0${left%%.*}" + 0) r=$(expr "0${right%%.*}" + 0)
        [ "$l" -gt "$r" ] && return 0
        [ "$l" -lt "$r" ] && return 1
        case $left in *.*) left=${left#*.} ;; *) left= ;; esac
        case $right in *.*) right=${right#*.} ;; *) right= ;; esac
    done
    return 1
}

refuse_downgrade() { # the version in place
    if [ -n "$1" ] && newer_than "$1" "$version"; then
        not_installed "Orvana $1 is installed, which is newer than $version."
    fi
}

system_package_installed() {
    dpkg-query -W -f='${Status}' orvana 2>/dev/null | grep -q 'install ok installed'
}

install_per_user() { # prefix
    prefix=$1
    mkdir -p "$prefix"
    lock="$prefix/.orvana-install.lock"
    exec 9>"$lock"
    flock 9
    # The version in place, as its desktop metadata gives it; looked at under the lock, so two installers do not
    # both pass the check.
    refuse_downgrade "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$prefix/$metainfo" 2>/dev/null | head -n 1)"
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
    in_place=$(dpkg-query -W -f='${Version}' orvana 2>/dev/null || true)
    refuse_downgrade "$in_place"
    if [ "$in_place" = "$version" ]; then
        tell "Orvana $version is installed already" "There is nothing to do."
        return 0
    fi
    if [ -x "$helper" ] && command -v pkexec >/dev/null 2>&1; then
        # The helper copies the package away from this folder, which the user's processes can write to, and
        # checks its signature before anything is installed.
        if pkexec "$helper" "$deb"; then
            tell "Orvana $version is installed" "It is used from the next start of Orvana."
            return 0
        fi
        not_installed "The package was refused or the system's package installer did not install it."
    fi
    # No helper to ask for the administrator's password: the software centre takes it from the user.
    xdg-open "$deb"
}

running=${ORVANA_UPDATE_FOR:-}
if [ -n "${ORVANA_INSTALL_PREFIX:-}" ]; then
    install_per_user "$ORVANA_INSTALL_PREFIX"
elif [ -n "$running" ]; then
    case $running in
    */bin/orvana) ;;
    *) not_installed "$running is not an installed Orvana." ;;
    esac
    if [ "$running" = "$system_program" ] && system_package_installed; then
        install_system_package
    else
        prefix=$(cd "$(dirname "$running")/.." && pwd -P)
        # An installed copy has its desktop metadata beside it; a program run from its build tree has none, and
        # its tree is no place for an install.
        [ -f "$prefix/$metainfo" ] || not_installed "$running is not an installed Orvana."
        install_per_user "$prefix"
    fi
elif [ -x "${HOME:?}/.local/bin/orvana" ]; then
    install_per_user "$HOME/.local"
elif system_package_installed; then
    install_system_package
else
    install_per_user "$HOME/.local"
fi
