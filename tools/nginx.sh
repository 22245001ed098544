#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A static web server on loopback for the local cheat server, the end-to-end
# test and the download benchmark. Vantrel reaches it as its HTTP proxy, so
# the cheat server's real name needs no DNS entry.
#   tools/nginx.sh serve ROOT STATE_DIR [tls]
#                                         serves ROOT on a free port of
#                                         127.0.0.1, in the foreground; with
#                                         "tls", over https with a
#                                         self-signed certificate made for it
#   tools/nginx.sh wait STATE_DIR         waits until it answers
# The port is written to STATE_DIR/port. nginx runs as one process that
# takes this script's place, as a child of whoever started the script, and
# is killed by the system when that parent dies, however it dies: run it in
# the background and nothing is left behind.
set -euo pipefail

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case "${1:-}" in
serve)
  root=$(cd "$2" && pwd)
  state=$(mkdir -p "$3" && cd "$3" && pwd)
  mkdir -p "$state/tmp"
  rm -f "$state/port"
  port=""
  for _ in $(seq 50); do
    # Below the system's own ports for outgoing connections (32768 and up),
    # which another suite's clients may be holding at this moment.
    candidate=$((20000 + RANDOM % 12000))
    port_in_use "$candidate" || { port=$candidate; break; }
  done
  [ -n "$port" ] || { echo "no free loopback port found" >&2; exit 1; }
  listen="listen 127.0.0.1:$port;"
  if [ "${4:-}" = tls ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 \
      -keyout "$state/key.pem" -out "$state/cert.pem" 2>/dev/null
    listen="listen 127.0.0.1:$port ssl; ssl_certificate $state/cert.pem; ssl_certificate_key $state/key.pem;"
  fi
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
  echo "$port" > "$state/port"
  exec setpriv --pdeathsig KILL /usr/sbin/nginx -e "$state/error.log" -p "$state" -c "$state/nginx.conf"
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
