#!/bin/sh
# A private sshd on a loopback port for dh_scale's ssh mode, set up as the serving guide sets
# up the real one: its own host key, config and account (created here, removed by `down`),
# ForceCommand with exec, one session per connection.
#   ssh_rig.sh up RIG_DIR BUILD_DIR ECHO_PROGRAM   -> prints "PORT USER KEY"
#   ssh_rig.sh down RIG_DIR
# Needs root (useradd, sshd). Everything lives in RIG_DIR, which `down` removes.
set -eu
cmd=$1
rig=$2

down() {
  [ -f "$rig/user" ] || { rm -rf "$rig"; return 0; }
  user=$(cat "$rig/user")
  if [ -f "$rig/sshd.pid" ]; then kill "$(cat "$rig/sshd.pid")" 2>/dev/null || true; fi
  # Sessions left over end with their connections; whatever still runs as the account was
  # started here, and goes by its id.
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    pids=$(ps -o pid= -u "$user" 2>/dev/null || true)
    [ -z "$pids" ] && break
    kill $pids 2>/dev/null || true
    sleep 0.5
  done
  pids=$(ps -o pid= -u "$user" 2>/dev/null || true)
  [ -n "$pids" ] && kill -9 $pids 2>/dev/null || true
  userdel "$user" 2>/dev/null || true
  rm -rf "$rig"
}

if [ "$cmd" = down ]; then
  down
  exit 0
fi

build=$3
echo_program=$4
[ "$(id -u)" = 0 ] || { echo "ssh mode needs root (it creates an account)" >&2; exit 1; }
sshd=$(command -v sshd || echo /usr/sbin/sshd)
[ -x "$sshd" ] || { echo "sshd is not installed (apt-get install openssh-server)" >&2; exit 1; }

mkdir -p "$rig"
chmod 755 "$rig"
user=dhscale$$
useradd --no-create-home --home-dir "$rig" --shell /bin/sh --user-group "$user"
# No password, but not locked: sshd without PAM refuses locked accounts even for keys.
usermod -p '*' "$user"
echo "$user" > "$rig/user"

# The installed layout, readable by the account.
prefix=$rig/prefix
mkdir -p "$prefix/bin" "$prefix/share/duskharbor/issue2"
cp "$build/duskharbor" "$prefix/bin/"
cp -p "$build/issue/"* "$prefix/share/duskharbor/issue2/"
src=$(dirname "$0")/duskharbor-issue2.in
sed 's|@DH_LAUNCHER_TO_ISSUE@|../share/duskharbor/issue2|' "$src" > "$prefix/bin/duskharbor-issue2"
chmod 755 "$prefix/bin/duskharbor-issue2"
cp "$echo_program" "$rig/dh_scale_echo"
# The client's command picks the floor's echo program; anything else gets the magazine.
cat > "$rig/session" <<EOF
#!/bin/sh
case "\$SSH_ORIGINAL_COMMAND" in
  echo) exec $rig/dh_scale_echo --echo ;;
  *) exec $prefix/bin/duskharbor-issue2 ;;
esac
EOF
chmod 755 "$rig/session"
chmod -R a+rX "$rig"
# The launcher keeps its per-client locks only in a folder private to the account; without PAM
# there is no XDG_RUNTIME_DIR, so the rig gives it one.
mkdir -m 700 "$rig/run"
chown "$user:$user" "$rig/run"

ssh-keygen -q -t ed25519 -N '' -f "$rig/host_key" -C host
ssh-keygen -q -t ed25519 -N '' -f "$rig/id" -C reader
cp "$rig/id.pub" "$rig/authorized_keys"
chmod 644 "$rig/authorized_keys"
mkdir -p /run/sshd

start() {
  cat > "$rig/sshd_config" <<EOF
Port $1
ListenAddress 127.0.0.1
HostKey $rig/host_key
PidFile $rig/sshd.pid
AuthorizedKeysFile $rig/authorized_keys
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
PermitRootLogin no
AllowUsers $user
MaxStartups 1200
LogLevel ERROR

Match User $user
    ForceCommand exec $rig/session
    PermitTTY yes
    DisableForwarding yes
    PermitTunnel no
    PermitUserRC no
    MaxSessions 1
    SetEnv LANG=C.UTF-8 DUSKHARBOR_RUN_DIR=$rig/run
EOF
  "$sshd" -f "$rig/sshd_config" -E "$rig/sshd.log" || return 1
  for _ in $(seq 50); do
    [ -s "$rig/sshd.pid" ] && return 0
    sleep 0.1
  done
  return 1
}
for _ in 1 2 3 4 5; do
  port=$(( 20000 + $(od -An -N2 -tu2 /dev/urandom) % 40000 ))
  if start "$port"; then
    echo "$port $user $rig/id"
    exit 0
  fi
done
echo "sshd did not start:" >&2
cat "$rig/sshd.log" >&2 || true
down
exit 1
