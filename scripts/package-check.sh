#!/usr/bin/env bash
# Proves the Debian package on this machine: builds it, installs it with dpkg, runs the
# installed program, tools and launcher (the launcher on a pseudo-terminal, up to the greeting
# and N), then purges it and checks that none of its files is left. It changes the system, so it
# runs as root (or through sudo), and it refuses to touch a duskharbor package installed before,
# except in CI, where only an earlier run can have left one.
# Usage: scripts/package-check.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

if dpkg-query -W -f='${Status}' duskharbor 2>/dev/null | grep -q "installed"; then
  if [ "${CI:-}" != true ]; then
    echo "package-check: a duskharbor package is installed already; remove it first" >&2
    exit 1
  fi
  $sudo_cmd dpkg --purge duskharbor >/dev/null
fi

deb=$(scripts/package.sh "$dir")
echo "== $deb"
contents=$(dpkg-deb -c "$deb")
depends=$(dpkg-deb -f "$deb" Depends)
echo "$contents" | awk '{print $1, $3, $6}'
echo "Depends: $depends"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
installed=0
cleanup() { [ "$installed" = 1 ] && $sudo_cmd dpkg --purge duskharbor >/dev/null 2>&1; true; }
trap cleanup EXIT

# Computed from the shared libraries: the C++ run time for the program, libpng and chafa for
# the picture viewer.
for lib in libc6 libstdc++6 libpng16-16 libchafa0; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

installed=1
$sudo_cmd dpkg -i "$deb" >/dev/null

version=$(/usr/bin/duskharbor --version) || fail "duskharbor --version: status $?"
grep -q "^duskharbor [0-9]" <<<"$version" || fail "duskharbor --version printed: $version"
/usr/bin/dh_checker /usr/share/duskharbor/issue2/DHB1.DAT >/dev/null ||
  fail "dh_checker on the installed issue: status $?"
[ -x /usr/share/duskharbor/issue2/DHB2.DAT ] || fail "the picture viewer is not executable"
man -w duskharbor >/dev/null 2>&1 || fail "man -w duskharbor finds no page"
msg=$(/usr/bin/duskharbor-issue2 </dev/null 2>&1 >/dev/null) && fail "launcher ran without a terminal"
grep -q "needs a terminal" <<<"$msg" || fail "launcher without a terminal said: $msg"

# The launcher on an 80x25 pseudo-terminal: the greeting of the installed issue, then N.
python3 - /usr/bin/duskharbor-issue2 <<'PY' || fail "the launcher on a pseudo-terminal"
import fcntl, os, select, struct, subprocess, sys, termios, time
master, slave = os.openpty()
fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
child = subprocess.Popen([sys.argv[1]], stdin=slave, stdout=slave, stderr=slave, env=env,
                         start_new_session=True, close_fds=True)
os.close(slave)
out, sent, deadline = b"", False, time.monotonic() + 20
while time.monotonic() < deadline:
    ready, _, _ = select.select([master], [], [], 0.1)
    if ready:
        try:
            chunk = os.read(master, 65536)
        except OSError:
            chunk = b""
        if not chunk:
            break
        out += chunk
    if not sent and b"Choice:" in out and b"DUSKHARBOR Magazine" in out:
        os.write(master, b"n")
        sent = True
status = child.wait(timeout=max(1, deadline - time.monotonic()))
if not sent:
    print("no greeting; output:", out[-400:])
    sys.exit(1)
if status != 0:
    print("status", status)
    sys.exit(1)
PY

$sudo_cmd dpkg --purge duskharbor >/dev/null
installed=0
dpkg-query -W duskharbor >/dev/null 2>&1 && fail "dpkg still knows the package"
# Every file and directory of the package's own is gone; shared directories such as /usr/bin
# stay.
while read -r path; do
  path=${path#.}
  case "$path" in
    */) [ -d "$path" ] && [ -n "$(find "$path" -maxdepth 0 -path '*duskharbor*')" ] &&
          fail "left behind: $path" ;;
    *) { [ -e "$path" ] || [ -L "$path" ]; } && fail "left behind: $path" ;;
  esac
done < <(awk '{print $6}' <<<"$contents")

[ "$failures" = 0 ] || exit 1
echo "PASS: the package builds, installs, runs from its installed paths and is removed whole"
