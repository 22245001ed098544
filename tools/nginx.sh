#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A static web server on loopback for the local cheat server, the end-to-end
# test and the download benchmark. Vantrel reaches it as its HTTP proxy, so
# the cheat server's real name needs no DNS entry.
#   tools/nginx.sh serve ROOT STATE_DIR [tls]
#                                         serves ROOT on a free port of
#                                         127.0.0.1, in the foreground; with
#                                         "tls", over https with the
#                                         certificate STATE_DIR/cert.pem and
#                                         its key.pem, or a self-signed one
#                                         made there when there is none
#   tools/nginx.sh wait STATE_DIR         waits until it answers
# The port is written to STATE_DIR/port once nginx answers on it; a port
# taken meanwhile by another process is given up for another. This script
# stays nginx's parent; the system kills it when its own parent dies, and
# nginx with it, however either dies: run it in the background and nothing
# is left behind.
set -euo pipefail

write_config() { # ROOT STATE LISTEN
  local root=$1 state=$2 listen=$3
  cat > "$state/nginx.conf" <<CONF
daemon off;
master_process off;
pid $state/nginx.pid;
error_log $state/error.log;
events { worker_connections 64; }
http {
  access_log $state/access.log;
  client_body_temp_path $state/tmp/body;
  proxy_temp_path $state/tmp/proxy;
  fastcgi_temp_path $state/tmp/fastcgi;
  uwsgi_temp_path $state/tmp/uwsgi;
  scgi_temp_path $state/tmp/scgi;
  default_type application/octet-stream;
  types { text/plain vnt; }
  sendfile on;
  server {
    $listen
    root $root;
  }
}
CONF
}

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case "${1:-}" in
serve)
  root=$(cd "$2" && pwd)
  state=$(mkdir -p "$3" && cd "$3" && pwd)
  mkdir -p "$state/tmp"
  rm -f "$state/port"
  # This script dies with its parent, and nginx with this script, however
  # either dies.
  if [ -z "${VANTREL_NGINX_GUARDED:-}" ]; then
    export VANTREL_NGINX_GUARDED=1
    exec setpriv --pdeathsig KILL bash "$0" "$@"
  fi
  for _ in $(seq 20); do
    port=""
    for _ in $(seq 50); do
      # Below the system's own ports for outgoing connections (32768 and
      # up), which another suite's clients may be holding at this moment.
      candidate=$((20000 + RANDOM % 12000))
      port_in_use "$candidate" || { port=$candidate; break; }
    done
    [ -n "$port" ] || { echo "no free loopback port found" >&2; exit 1; }
    listen="listen 127.0.0.1:$port;"
    if [ "${4:-}" = tls ]; then
      [ -s "$state/cert.pem" ] ||
        openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 \
          -keyout "$state/key.pem" -out "$state/cert.pem" 2>/dev/null
      listen="listen 127.0.0.1:$port ssl; ssl_certificate $state/cert.pem; ssl_certificate_key $state/key.pem;"
    fi
    write_config "$root" "$state" "$listen"
    : > "$state/error.log"
    setpriv --pdeathsig KILL /usr/sbin/nginx -e "$state/error.log" -p "$state" -c "$state/nginx.conf" &
    nginx=$!
    trap 'kill "$nginx" 2>/dev/null; exit 143' TERM INT HUP
    # Another process may take the port between the check and nginx's
    # bind: then nginx stops at once, and another port is tried.
    for _ in $(seq 100); do
      kill -0 "$nginx" 2>/dev/null || break
      if port_in_use "$port"; then
        echo "$port" > "$state/port"
        wait "$nginx"
        exit $?
      fi
      sleep 0.05
    done
    kill "$nginx" 2>/dev/null || true
    wait "$nginx" 2>/dev/null || true
    grep -q 'Address already in use' "$state/error.log" || { cat "$state/error.log" >&2; exit 1; }
  done
  echo "nginx found no free port" >&2
  exit 1
  ;;
wait)
  state=$2
  for _ in $(seq 100); do
    if [ -s "$state/port" ] && port_in_use "$(cat "$state/port")"; then exit 0; fi
    sleep 0.1
  done
  echo "nginx did not start; see $state/error.log" >&2
  exit 1
  ;;
*)
  echo "usage: $0 serve ROOT STATE_DIR [tls] | wait STATE_DIR" >&2
  exit 2
  ;;
esac
