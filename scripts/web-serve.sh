#!/usr/bin/env bash
# Serves a built site on loopback with the nginx server block of docs/serving-on-the-web.md
# (only its listen and root lines changed), in the foreground until interrupted.
# Usage: scripts/web-serve.sh SITE_DIR [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
site=$(cd "${1:?usage: web-serve.sh SITE_DIR [PORT]}" && pwd)
port=${2:-8080}
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x $nginx ]] || { echo "web-serve: nginx is not installed (scripts/install-deps.sh)" >&2; exit 1; }
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
# The guide's block, as the reader of the guide would copy it.
block=$(awk '/^```nginx$/ {on=1; next} /^```$/ {on=0} on' docs/serving-on-the-web.md)
[[ -n $block ]] || { echo "web-serve: no nginx block in the guide" >&2; exit 1; }
block=$(sed -e "s|^\(    listen \).*;|\1127.0.0.1:$port;|" -e "s|^\(    root \).*;|\1$site;|" <<<"$block")
cat >"$run/nginx.conf" <<CONF
worker_processes 1;
pid $run/nginx.pid;
error_log $run/error.log warn;
events { worker_connections 256; }
http {
  access_log off;
  client_body_temp_path $run/body;
  proxy_temp_path $run/proxy;
  fastcgi_temp_path $run/fastcgi;
  uwsgi_temp_path $run/uwsgi;
  scgi_temp_path $run/scgi;
$block
}
CONF
echo "web: serving $site on http://127.0.0.1:$port/ (Ctrl+C ends)"
"$nginx" -p "$run" -c "$run/nginx.conf" -g 'daemon off;' &
pid=$!
trap 'kill -QUIT $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$run"' EXIT INT TERM
wait $pid
