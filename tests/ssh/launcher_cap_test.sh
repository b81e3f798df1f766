#!/usr/bin/env bash
# The launcher's per-client session cap fails closed, shown without sshd: the launcher runs as
# sshd runs it (SSH_CLIENT set, a terminal on its standard streams through script(1)) in front
# of a stand-in magazine that holds its session until told to end. Checks that:
#   - with no private folder for its locks (no XDG_RUNTIME_DIR, no DUSKHARBOR_RUN_DIR) every
#     session is refused, with one line for the operator in the log;
#   - a lock folder another account made first, a symlink, a folder others may enter, or an
#     XDG_RUNTIME_DIR of another account, are refused the same way, never used;
#   - in a folder of its own the cap holds: a third session from one address is refused; IPv6
#     clients in one /64 count as one client, one in another /64 gets in;
#   - the folder it makes is private; with the cap off, or run locally, nothing is needed.
# Usage: launcher_cap_test.sh LAUNCHER_TEMPLATE
set -uo pipefail
template=$1
for tool in script flock awk stat; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

tmp=$(mktemp -d)
held=()
cleanup() {
  touch "$tmp/stop"
  for pid in "${held[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The installed layout with a stand-in magazine, and a logger that writes where the test reads.
mkdir -p "$tmp/prefix/bin" "$tmp/stubs"
sed 's|@DH_LAUNCHER_TO_ISSUE@|../share/duskharbor/issue2|' "$template" >"$tmp/prefix/bin/duskharbor-issue2"
cat >"$tmp/prefix/bin/duskharbor" <<STUB
#!/bin/sh
echo MAGAZINE-STARTED
while [ ! -e "$tmp/stop" ]; do sleep 0.1; done
STUB
cat >"$tmp/stubs/logger" <<STUB
#!/bin/sh
echo "\$*" >>"$tmp/syslog"
STUB
chmod 755 "$tmp/prefix/bin/duskharbor-issue2" "$tmp/prefix/bin/duskharbor" "$tmp/stubs/logger"
launcher=$tmp/prefix/bin/duskharbor-issue2

# launch NAME VAR=VALUE...: a session in a terminal with only the given environment; its output
# in $tmp/NAME.out, its status in $tmp/NAME.rc once it ends.
launch() {
  local name=$1; shift
  timeout 60 env -i PATH="$tmp/stubs:$PATH" TERM=xterm "$@" \
    script -qec "$launcher; echo \"STATUS \$?\" >$tmp/$name.rc" /dev/null </dev/null >"$tmp/$name.out" 2>&1
}
# A session that must be refused: status 1, the reader's line, the operator's reason logged.
expect_refused() {  # expect_refused NAME REASON VAR=VALUE...
  local name=$1 reason=$2; shift 2
  : >"$tmp/syslog"
  launch "$name" "$@"
  grep -q "STATUS 1" "$tmp/$name.rc" 2>/dev/null || fail "$name: not refused ($(cat "$tmp/$name.rc" 2>/dev/null))"
  grep -q MAGAZINE-STARTED "$tmp/$name.out" && fail "$name: the magazine started"
  grep -q "cannot start here now" "$tmp/$name.out" || fail "$name: no line for the reader: $(tr -cd '[:print:]\n' <"$tmp/$name.out")"
  [ "$(wc -l <"$tmp/syslog")" = 1 ] || fail "$name: not one line in the log: $(cat "$tmp/syslog")"
  grep -q -- "$reason" "$tmp/syslog" || fail "$name: the log does not say '$reason': $(cat "$tmp/syslog")"
}
# A session held open: started in the background, true once the magazine runs.
hold() {  # hold NAME VAR=VALUE...
  local name=$1; shift
  launch "$name" "$@" &
  held+=($!)
  for _ in $(seq 100); do
    grep -q MAGAZINE-STARTED "$tmp/$name.out" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$name: the magazine did not start: $(tr -cd '[:print:]\n' <"$tmp/$name.out" 2>/dev/null)"
  return 1
}
expect_over_cap() {  # expect_over_cap NAME MESSAGE VAR=VALUE...
  local name=$1 message=$2; shift 2
  launch "$name" "$@"
  grep -q "STATUS 1" "$tmp/$name.rc" 2>/dev/null || fail "$name: not refused over the cap"
  grep -q -- "$message" "$tmp/$name.out" || fail "$name: no '$message': $(tr -cd '[:print:]\n' <"$tmp/$name.out")"
}
ssh4='SSH_CLIENT=127.0.0.1 40000 22'

# No private folder at all.
expect_refused no_folder "no private folder" "$ssh4"
# XDG_RUNTIME_DIR of its own, but the lock folder in it already there and not its own; a
# symlink to a private folder of its own; a folder of its own that others may enter.
mkdir -m 700 "$tmp/xdg_taken" "$tmp/xdg_link" "$tmp/ours" "$tmp/xdg_wide"
ln -s "$tmp/ours" "$tmp/xdg_link/duskharbor-sessions"
mkdir -m 755 "$tmp/xdg_wide/duskharbor-sessions"
expect_refused symlink "not a folder of account" "$ssh4" XDG_RUNTIME_DIR="$tmp/xdg_link"
expect_refused run_dir_symlink "not a folder of account" "$ssh4" DUSKHARBOR_RUN_DIR="$tmp/xdg_link/duskharbor-sessions"
expect_refused open_to_others "may be entered by other accounts" "$ssh4" XDG_RUNTIME_DIR="$tmp/xdg_wide"
expect_refused relative_runtime_dir "not an absolute path" "$ssh4" XDG_RUNTIME_DIR=run
if [ "$(id -u)" = 0 ]; then
  # Another account's folder, made before the first session, as an attacker would.
  mkdir -m 777 "$tmp/xdg_taken/duskharbor-sessions"
  chown 65534:65534 "$tmp/xdg_taken/duskharbor-sessions"
  expect_refused taken "not a folder of account" "$ssh4" XDG_RUNTIME_DIR="$tmp/xdg_taken"
  mkdir -m 700 "$tmp/theirs"
  chown 65534:65534 "$tmp/theirs"
  expect_refused runtime_dir_of_another "not a folder of account" "$ssh4" XDG_RUNTIME_DIR="$tmp/theirs"
  other_account="a folder of another account pre-created"
else
  # Not root: the root directory stands for a folder of another account.
  expect_refused taken "not a folder of account" "$ssh4" DUSKHARBOR_RUN_DIR=/
  other_account="another account's folder (/) refused"
fi
[ -e "$tmp/ours/.count" ] && fail "a lock was made through the symlink"

# The cap in a folder of its own: it makes it private, and holds.
mkdir -m 700 "$tmp/xdg"
hold v4_first "$ssh4" XDG_RUNTIME_DIR="$tmp/xdg" DUSKHARBOR_SESSIONS_PER_CLIENT=2
hold v4_second 'SSH_CLIENT=127.0.0.1 40001 22' XDG_RUNTIME_DIR="$tmp/xdg" DUSKHARBOR_SESSIONS_PER_CLIENT=2
expect_over_cap v4_third "2 sessions from 127.0.0.1 already" 'SSH_CLIENT=127.0.0.1 40002 22' \
  XDG_RUNTIME_DIR="$tmp/xdg" DUSKHARBOR_SESSIONS_PER_CLIENT=2
hold v4_other 'SSH_CLIENT=127.0.0.2 40003 22' XDG_RUNTIME_DIR="$tmp/xdg" DUSKHARBOR_SESSIONS_PER_CLIENT=2
mode=$(stat -c %a "$tmp/xdg/duskharbor-sessions")
[ "$mode" = 700 ] || fail "the lock folder it made has mode $mode"

# IPv6: one /64 is one client, whatever the host part or the way the address is written.
hold v6_first 'SSH_CLIENT=2001:db8:0:1::5 40004 22' XDG_RUNTIME_DIR="$tmp/xdg" DUSKHARBOR_SESSIONS_PER_CLIENT=1
expect_over_cap v6_same_net "1 sessions from 2001:db8:0:1::/64 already" \
  'SSH_CLIENT=2001:0DB8:0000:0001:ffff:1:2:9 40005 22' XDG_RUNTIME_DIR="$tmp/xdg" DUSKHARBOR_SESSIONS_PER_CLIENT=1
hold v6_other_net 'SSH_CLIENT=2001:db8:0:2::5 40006 22' XDG_RUNTIME_DIR="$tmp/xdg" DUSKHARBOR_SESSIONS_PER_CLIENT=1

# No cap wanted, or not over SSH: no folder needed.
hold cap_off "$ssh4" DUSKHARBOR_SESSIONS_PER_CLIENT=0
hold local_run

if [ "$failures" != 0 ]; then exit 1; fi
echo "PASS: no private folder, a symlink, a folder open to others, $other_account: refused with one log line; cap of 2 per IPv4 address and of 1 per IPv6 /64 held in a private folder it made"
