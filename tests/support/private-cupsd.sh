#!/usr/bin/env bash
# A print server of its own for a test: writes a cupsd configuration into DIR that serves 127.0.0.1:PORT
# only (no socket of the system's server, no browsing, no authentication), then runs cupsd in the
# foreground in place of this script, so that the caller owns its process.
#
#   private-cupsd.sh DIR PORT
#
# A queue with the device "capture:/some/file" writes each job, as it comes (a PDF stays a PDF), to that
# file, the job's options to /some/file.options and its name to /some/file.title; while /some/file.wait exists, the job stays printing, the printer saying the reason in /some/file.state meanwhile (offline-report...); while /some/file.fail exists, the device fails the job; "ipp://host:port/..." sends it on to a network printer with the system's IPP backend. Directives in
# DIR/extra.conf, when it exists, are added to the server's configuration at each start. DIR/log/error_log
# tells what the server did.
set -euo pipefail

dir=${1:?folder}
port=${2:?port}
mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,state,log,ssl}
# The server hands the spool to its unprivileged user when it runs as root.
chmod 0755 "$dir" "$dir"/spool "$dir"/spool/tmp

# The system's filters and helpers, its IPP backend, plus a backend of our own that keeps what it is sent.
mkdir -p "$dir/bin/backend"
for part in /usr/lib/cups/*; do
  [ "$(basename "$part")" = backend ] || ln -sfn "$part" "$dir/bin/"
done
[ -e /usr/lib/cups/backend/ipp ] && ln -sfn /usr/lib/cups/backend/ipp "$dir/bin/backend/ipp"
cat >"$dir/bin/backend/capture" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct capture "Unknown" "Keeps each job in a file"'
  exit 0
fi
out=${DEVICE_URI#capture:}
# The job's options as the server passed them on, for tests that look at what a job asked for.
printf '%s\n' "$5" >"$out.options"
printf '%s\n' "$3" >"$out.title"
# A printer that takes its time: the job stays "processing" for as long as the test wants, saying why if asked.
reason=$(cat "$out.state" 2>/dev/null || true)
[ -n "$reason" ] && echo "STATE: +$reason" >&2
while [ -e "$out.wait" ]; do sleep 0.1; done
[ -n "$reason" ] && echo "STATE: -$reason" >&2
# A device that fails: CUPS_BACKEND_FAILED, which the queue's error policy turns into what it says.
[ -e "$out.fail" ] && { echo "ERROR: the device failed" >&2; exit 1; }
if [ $# -ge 6 ]; then exec cat "$6" >"$out"; else exec cat >"$out"; fi
BACKEND
# Owned by root and closed to others, the server runs it as root, so it can write anywhere in DIR.
chmod 0700 "$dir/bin/backend/capture"

cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerKeychain $dir/ssl
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/state/printcap
DataDir /usr/share/cups
ServerBin $dir/bin
CONF
if [ "$(id -u)" -eq 0 ]; then
  printf 'User lp\nGroup lp\nSystemGroup root\n' >>"$dir/etc/cups-files.conf"
else
  printf 'SystemGroup %s\n' "$(id -gn)" >>"$dir/etc/cups-files.conf"
fi

cat >"$dir/etc/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
ServerName 127.0.0.1
LogLevel info
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
MaxLogSize 0
PreserveJobFiles No
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
[ -f "$dir/extra.conf" ] && cat "$dir/extra.conf" >>"$dir/etc/cupsd.conf"

exec cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf"
