#!/usr/bin/env bash
# A static web server on loopback for the local cheat server, the end-to-end
# test and the download benchmark. Vantrel reaches it as its HTTP proxy, so
# the cheat server's real name needs no DNS entry.
#   tools/nginx.sh start ROOT PORT STATE_DIR   serves ROOT on 127.0.0.1:PORT;
#                                              PORT "auto" takes a free one
#   tools/nginx.sh stop STATE_DIR
# The port in use is written to STATE_DIR/port.
set -euo pipefail

write_config() {
  cat > "$state/nginx.conf" <<CONF
$user_line
worker_processes 1;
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
    listen 127.0.0.1:$port;
    root $root;
  }
}
CONF
}

case "${1:-}" in
start)
  root=$(cd "$2" && pwd)
  want=$3
  state=$(mkdir -p "$4" && cd "$4" && pwd)
  mkdir -p "$state/tmp"
  user_line=""
  # Workers of a root master drop to nobody, who may not read a private folder.
  [ "$(id -u)" -eq 0 ] && user_line="user root;"
  for _ in $(seq 20); do
    port=$want
    [ "$want" = auto ] && port=$((20000 + RANDOM % 40000))
    write_config
    if /usr/sbin/nginx -e "$state/error.log" -p "$state" -c "$state/nginx.conf" 2>/dev/null; then
      echo "$port" > "$state/port"
      exit 0
    fi
    [ "$want" = auto ] || break
  done
  echo "nginx could not start; see $state/error.log" >&2
  exit 1
  ;;
stop)
  state=$2
  if [ -f "$state/nginx.pid" ]; then
    kill "$(cat "$state/nginx.pid")" 2>/dev/null || true
    for _ in $(seq 50); do [ -f "$state/nginx.pid" ] || break; sleep 0.1; done
  fi
  ;;
*)
  echo "usage: $0 start ROOT PORT|auto STATE_DIR | stop STATE_DIR" >&2
  exit 2
  ;;
esac
