#!/usr/bin/env bash
# Serves the built magazine through a private OpenSSH server on a loopback port, with the
# account settings of docs/serving-over-ssh.md, and checks what a reader meets:
#   - ssh -tt gets the greeting; Ctrl+Z does not stop it; N ends the session with status 0;
#   - a command given by the client is ignored (ForceCommand);
#   - a session without a terminal is refused with a message;
#   - port forwarding is refused;
#   - Ctrl+Z then Ctrl+\ leaves the session alive (no shell to stop to, the terminal stays raw);
#   - one client holding the per-client cap of sessions is refused another, with a message,
#     while another client (127.0.0.2) still gets in;
#   - run as root, the reader is a non-root account of its own (created and removed here), as
#     in the guide, and no shell stays alive between sshd and the magazine (ForceCommand exec).
# Usage: ssh_serving_test.sh BUILD_DIR LAUNCHER_TEMPLATE. Exit 77 (skipped) without sshd.
set -uo pipefail
build=$(cd "$1" && pwd)
template=$2

sshd=$(command -v sshd || echo /usr/sbin/sshd)
for tool in "$sshd" ssh ssh-keygen; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (apt-get install openssh-server openssh-client)"
    exit 77
  fi
done
[ -x "$build/duskharbor" ] && [ -f "$build/issue/DHB1.DAT" ] || { echo "FAIL: build the magazine and the issue first"; exit 1; }

tmp=$(mktemp -d)
chmod 755 "$tmp"
sshd_pid=
account=
cleanup() {
  [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null && wait "$sshd_pid" 2>/dev/null
  if [ -n "$account" ]; then
    pids=$(ps -o pid= -u "$account" 2>/dev/null)
    [ -n "$pids" ] && kill $pids 2>/dev/null
    userdel "$account" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The installed layout: the build's own install rules when it has them, else the same tree by hand.
prefix=$tmp/prefix
if grep -q duskharbor-issue2 "$build/cmake_install.cmake" 2>/dev/null; then
  cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
else
  mkdir -p "$prefix/bin" "$prefix/share/duskharbor/issue2"
  cp "$build/duskharbor" "$prefix/bin/"
  cp -p "$build/issue/"* "$prefix/share/duskharbor/issue2/"
  sed 's|@DH_LAUNCHER_TO_ISSUE@|../share/duskharbor/issue2|' "$template" > "$prefix/bin/duskharbor-issue2"
  chmod 755 "$prefix/bin/duskharbor-issue2"
fi
launcher=$prefix/bin/duskharbor-issue2

user=$(id -un)
if [ "$(id -u)" = 0 ] && command -v useradd >/dev/null; then
  # As root, sshd would serve the session with one process; the guide's account is not root.
  account=dhssh$$
  useradd --no-create-home --home-dir "$tmp" --shell /bin/sh --user-group "$account" || { echo "FAIL: useradd"; exit 1; }
  # No password, yet not locked: sshd without PAM refuses locked accounts even for keys.
  usermod -p '*' "$account"
  user=$account
fi
ssh-keygen -q -t ed25519 -N '' -f "$tmp/host_key" -C host
ssh-keygen -q -t ed25519 -N '' -f "$tmp/id" -C reader
cp "$tmp/id.pub" "$tmp/authorized_keys"
chmod 644 "$tmp/authorized_keys"
# The launcher's run-time directory for its session locks, the reader's own.
mkdir -m 700 "$tmp/run"
[ -n "$account" ] && chown "$account" "$tmp/run"
# sshd run by root insists on its privilege-separation directory.
[ "$(id -u)" = 0 ] && mkdir -p /run/sshd

start_sshd() {
  local port=$1
  cat > "$tmp/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $tmp/host_key
PidFile $tmp/sshd.pid
AuthorizedKeysFile $tmp/authorized_keys
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
PermitRootLogin prohibit-password
Subsystem sftp internal-sftp

Match User $user
    ForceCommand exec $launcher
    PermitTTY yes
    DisableForwarding yes
    PermitTunnel no
    PermitUserRC no
    MaxSessions 1
    SetEnv LANG=C.UTF-8 LC_ALL=C.UTF-8 DUSKHARBOR_SESSIONS_PER_CLIENT=2 DUSKHARBOR_RUN_DIR=$tmp/run
CONF
  "$sshd" -D -e -f "$tmp/sshd_config" 2>"$tmp/sshd.log" &
  sshd_pid=$!
  for _ in $(seq 50); do
    grep -q "Server listening" "$tmp/sshd.log" && return 0
    kill -0 "$sshd_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$sshd_pid" 2>/dev/null; wait "$sshd_pid" 2>/dev/null; sshd_pid=
  return 1
}
port=
for _ in 1 2 3 4 5; do
  p=$((20000 + RANDOM % 40000))
  if start_sshd "$p"; then port=$p; break; fi
done
[ -n "$port" ] || { echo "FAIL: sshd did not start:"; cat "$tmp/sshd.log"; exit 1; }

ssh_opts=(-F /dev/null -i "$tmp/id" -o IdentitiesOnly=yes -o BatchMode=yes
          -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR
          -o ConnectTimeout=10 -p "$port")

# A reader's session: the greeting through a real pty on the far side, then N.
session() {  # session NAME [remote command]
  local name=$1; shift
  rm -f "$tmp/in"; mkfifo "$tmp/in"
  TERM=xterm-256color timeout 20 ssh -tt "${ssh_opts[@]}" "$user@127.0.0.1" "$@" \
    <"$tmp/in" >"$tmp/$name.out" 2>"$tmp/$name.err" &
  local pid=$!
  exec 3>"$tmp/in"
  local seen=0
  for _ in $(seq 100); do
    if grep -q "Choice:" "$tmp/$name.out"; then seen=1; break; fi
    sleep 0.1
  done
  [ "$seen" = 1 ] || fail "$name: no greeting over ssh ($(tr -cd '[:print:]' <"$tmp/$name.err"))"
  if [ -n "$account" ] && [ "$seen" = 1 ]; then
    local procs
    procs=$(ps -o comm= -u "$account" | sort | tr '\n' ' ')
    case " $procs" in
      *" sh "*|*" dash "*|*" bash "*) fail "$name: a shell stays alive beside the magazine: $procs" ;;
    esac
    case " $procs" in
      *" duskharbor "*) ;;
      *) fail "$name: no magazine among the account's processes: $procs" ;;
    esac
  fi
  # Ctrl+Z first: without a shell to return to, the magazine must go on and still answer; a
  # Ctrl+\ after it is only a key.
  printf '\x1a\x1c' >&3
  sleep 0.5
  printf n >&3
  exec 3>&-
  wait "$pid"
  local rc=$?
  [ "$rc" = 0 ] || fail "$name: ssh ended with status $rc"
}

session greeting
grep -q "DUSKHARBOR Magazine" "$tmp/greeting.out" || fail "greeting: the magazine's title is missing"

session command echo INJECTED-COMMAND-RAN
grep -q "INJECTED-COMMAND-RAN" "$tmp/command.out" && fail "command: the client's command ran"

# Sessions per client: two held open from 127.0.0.1 fill its cap, a third from there is
# refused with a message; 127.0.0.2 still gets in.
held_pids=()
hold() {  # hold NAME [ssh options]: a session greeted and kept open, its input on fd HOLD_FD
  local name=$1; shift
  mkfifo "$tmp/$name.in"
  TERM=xterm-256color timeout 60 ssh -tt "${ssh_opts[@]}" "$@" "$user@127.0.0.1" \
    <"$tmp/$name.in" >"$tmp/$name.out" 2>"$tmp/$name.err" &
  held_pids+=($!)
  exec {HOLD_FD}>"$tmp/$name.in"
  for _ in $(seq 100); do
    grep -q "Choice:" "$tmp/$name.out" && return 0
    sleep 0.1
  done
  fail "$name: no greeting over ssh ($(tr -cd '[:print:]' <"$tmp/$name.err"))"
}
hold first; first_fd=$HOLD_FD
hold second; second_fd=$HOLD_FD
TERM=xterm-256color timeout 20 ssh -tt "${ssh_opts[@]}" "$user@127.0.0.1" </dev/null \
  >"$tmp/third.out" 2>&1
rc=$?
[ "$rc" = 1 ] || fail "over the cap: status $rc instead of 1"
grep -q "2 sessions from 127.0.0.1 already" "$tmp/third.out" ||
  fail "over the cap: no refusal ($(tr -cd '[:print:]' <"$tmp/third.out"))"
grep -q "Choice:" "$tmp/third.out" && fail "over the cap: the magazine started"
hold other -b 127.0.0.2; other_fd=$HOLD_FD
for fd in $first_fd $second_fd $other_fd; do
  printf n >&"$fd"
  exec {fd}>&-
done
for pid in "${held_pids[@]}"; do
  wait "$pid" || fail "a held session ended with status $?"
done
# The cap counts sessions that run: once they ended, the client gets in again.
session after_the_cap

# No terminal: the launcher refuses with a message instead of starting the magazine.
timeout 20 ssh -T "${ssh_opts[@]}" "$user@127.0.0.1" </dev/null >"$tmp/notty.out" 2>"$tmp/notty.err"
rc=$?
[ "$rc" = 1 ] || fail "no tty: status $rc instead of 1"
grep -q "needs a terminal" "$tmp/notty.err" || fail "no tty: no message ($(cat "$tmp/notty.err"))"

# Remote forwarding asked for: refused, and the client gives up.
timeout 20 ssh -N -o ExitOnForwardFailure=yes -R 127.0.0.1:0:127.0.0.1:"$port" "${ssh_opts[@]}" \
  "$user@127.0.0.1" </dev/null >/dev/null 2>"$tmp/fwd.err"
rc=$?
[ "$rc" = 255 ] || fail "forwarding: status $rc, expected the client to give up (255)"

# The same in a real xterm (when its test is built and X can run): COLORTERM does not cross
# SSH, so the exact VGA colours and the sixel picture must come from the terminal's answers.
xterm_test=$build/tests/xterm/test_xterm
xterm_part="xterm part not built"
if [ -x "$xterm_test" ]; then
  { echo '#!/bin/sh'; printf 'exec ssh -tt'; printf ' %s' "${ssh_opts[@]}"; echo " $user@127.0.0.1"; } >"$tmp/client"
  chmod +x "$tmp/client"
  mkdir -p "$build/tests/ssh/shots"
  XTERM_E2E_PROGRAM=$tmp/client XTERM_SHOTS=$build/tests/ssh/shots \
    "$xterm_test" --gtest_filter='*answered*:XtermSixel.*' >"$tmp/xterm.log" 2>&1
  case $? in
    0) xterm_part="exact VGA colours, a click and a sixel picture in xterm over ssh" ;;
    77) xterm_part="xterm part skipped: $(tail -1 "$tmp/xterm.log")" ;;
    *) fail "xterm over ssh: $(grep -E 'Failure|FAILED' "$tmp/xterm.log" | head -3)"; cat "$tmp/xterm.log" ;;
  esac
fi

if [ "$failures" != 0 ]; then
  echo "--- sshd log"; cat "$tmp/sshd.log"
  exit 1
fi
echo "PASS${account:+ (account $account)}: greeting over ssh -tt, Ctrl+Z then Ctrl+\\ harmless, client command ignored, sessions capped per client, tty-less session refused, forwarding refused; $xterm_part"
