#!/usr/bin/env bash
# A shard kept up to date from its server by the real Windows programs under
# Wine, in a Wine prefix of its own, through Windows' own TLS (Schannel):
#   sync_end_to_end.sh WINDOWS_BUILD_DIR CLIENT_EXE
# corvane.com, installed as the portable folder, publishes a shard's files;
# minisign signs the manifest; Debian's nginx serves them on 127.0.0.1, on a
# port of its own, over HTTPS with HTTP/2 and a certificate of a CA made here
# with openssl, which CORVANE_CA_CERTS names. --subscribe and --sync fetch
# them; a second version is published and a --start updates the shard first,
# a download at a time as its update-downloads says, copies its new files into the game directory and runs its client
# (CLIENT_EXE, which records its current directory). A CA file that did not
# sign the server's certificate leaves the shard as it was; so does a
# manifest that its key did not sign.
set -euo pipefail
build_dir=$1
client=$2

source "$(dirname "$0")/../support/wine_prefix.sh"
source "$(dirname "$0")/../support/checks.sh"
windows_path() {  # the Windows name of a path of this machine: Wine's drive Z: is /
    echo "Z:${1//\//\\}"
}
# Runs corvane.com with the arguments given; sets out, err, status.
run() {
    status=0
    "$wine" "$work/corvane/corvane.com" "$@" >"$work/out" 2>"$work/err" || status=$?
    out=$(tr -d '\r' <"$work/out")
    err=$(tr -d '\r' <"$work/err")
}
expect_status() {  # WHAT EXPECTED: the last run's status, its errors with a mismatch
    [ "$2" = "$status" ] || fail "$1: expected status $2, got $status (errors \"$err\")"
}

cmake --install "$build_dir" --prefix "$work/corvane" >/dev/null
mkdir "$work/data" "$work/game" "$work/v1" "$work/v2" "$work/site" "$work/nginx" "$work/tls"
cp "$client" "$work/v1/client.exe"
printf "version 1's map" >"$work/v1/map0.mul"
cp "$client" "$work/v2/client.exe"
printf "version 2's map" >"$work/v2/map0.mul"
printf "version 2's art" >"$work/v2/art.mul"

echo "== the server"
# The CA and the server's certificate, for localhost: Schannel checks a
# certificate's DNS name, not an address.
tls=$work/tls
certificate() {  # NAME SUBJECT [openssl req's options]
    local name=$1 subject=$2
    shift 2
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$tls/$name.key" \
        -subj "$subject" -days 2 "$@" 2>/dev/null
}
certificate ca "/CN=Corvane Test CA" -x509 -out "$tls/ca.pem" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign
certificate other-ca "/CN=Another CA" -x509 -out "$tls/other-ca.pem" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign
certificate server /CN=localhost -out "$tls/server.csr"
printf '%s\n' subjectAltName=DNS:localhost basicConstraints=CA:FALSE \
    keyUsage=digitalSignature,keyEncipherment extendedKeyUsage=serverAuth >"$tls/server.ext"
openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial \
    -out "$tls/server.pem" -days 2 -extfile "$tls/server.ext" 2>/dev/null
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/nginx/nginx.conf" <<EOF
daemon off;
master_process off;
pid $work/nginx/nginx.pid;
events { worker_connections 64; }
http {
  log_format corvane '\$request_method \$uri \$status \$server_protocol';
  access_log $work/nginx/access.log corvane;
  client_body_temp_path $work/nginx/client_body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:$port ssl http2;
    ssl_certificate $tls/server.pem;
    ssl_certificate_key $tls/server.key;
    root $work/site;
  }
}
EOF
/usr/sbin/nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
nginx=$!
# The server goes with the test, by its process id, before the prefix.
trap 'kill "$nginx" 2>/dev/null || true; "$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
wait_for 200 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" 2>/dev/null || {
    echo "FAILED: nginx did not listen on 127.0.0.1:$port: $(cat "$work/nginx/error.log")"
    exit 1
}
url=https://localhost:$port/manifest.json
export CORVANE_CA_CERTS
CORVANE_CA_CERTS=$(windows_path "$tls/ca.pem")
minisign -G -W -p "$work/key.pub" -s "$work/key.sec" >/dev/null
key=$(sed -n 2p "$work/key.pub")
publish() {  # FOLDER VERSION: publishes and signs the shard's files into the site
    run --publish "$(windows_path "$1")" "$(windows_path "$work/site")" --version "$2" \
        --name Alpha --executable client.exe
    expect_status "--publish of version $2" 0
    minisign -S -s "$work/key.sec" -m "$work/site/manifest.json" >/dev/null
}
publish "$work/v1" 1

echo "== the subscription and the first update"
cd "$work/data"
run --subscribe Alpha "$url" --key "$key"
expect_status "--subscribe" 0
run --set-option Alpha "game-dir=$(windows_path "$work/game")"
expect_status "--set-option game-dir" 0
run --sync Alpha
expect_status "the first --sync" 0
[[ $out == "The shard Alpha was updated to version 1: 2 files downloaded, "*" MB." ]] ||
    fail "the first --sync says \"$out\""
expect_equal "version 1's map in the shard" "version 1's map" "$(cat Shards/Alpha/map0.mul)"
cmp -s "$client" Shards/Alpha/client.exe || fail "the shard's client.exe is not the one published"
# The server speaks TLS alone, HTTP/2 where the client's TLS offers it (ALPN):
# Wine 8's Schannel negotiates none here.
echo "the requests: $(cut -d' ' -f4 "$work/nginx/access.log" | sort | uniq -c | xargs)"
expect_equal "the requests of the first update" 6 "$(wc -l <"$work/nginx/access.log")"
run --sync Alpha
expect_status "a second --sync" 0
expect_equal "a second --sync says" "The shard Alpha is up to date (version 1)." "$out"

echo "== refusals"
publish "$work/v2" 2
# A CA that did not sign the server's certificate: the connection is refused.
CORVANE_CA_CERTS=$(windows_path "$tls/other-ca.pem") run --sync Alpha
expect_status "--sync trusting another CA" 10
[[ $err == *"The shard keeps the files it had."* ]] ||
    fail "--sync trusting another CA: \"$err\" does not say the shard keeps its files"
# A manifest that the key did not sign.
cp "$work/site/manifest.json.minisig" "$work/good.minisig"
minisign -G -W -p "$work/other.pub" -s "$work/other.sec" >/dev/null
minisign -S -s "$work/other.sec" -m "$work/site/manifest.json" >/dev/null
run --sync Alpha
expect_status "--sync of a manifest that another key signed" 11
expect_equal "the map after the refusals" "version 1's map" "$(cat Shards/Alpha/map0.mul)"
[ -e Shards/Alpha/art.mul ] && fail "a refused update left art.mul in the shard"
cp "$work/good.minisig" "$work/site/manifest.json.minisig"

echo "== the downloads at once"
run --set-option Alpha update-downloads=17
expect_status "--set-option update-downloads=17" 2
[[ $err == *"it is not a whole number from 1 to 16"* ]] ||
    fail "--set-option update-downloads=17 says \"$err\""
run --set-option Alpha update-downloads=1
expect_status "--set-option update-downloads=1" 0
run --options Alpha
[[ $out == *"update-downloads=1"* ]] || fail "--options says \"$out\""

echo "== a Start that updates first, a download at a time"
record=$work/ran.txt
CORVANE_RUN_RECORD=$(windows_path "$record") run --start Alpha --no-wait
expect_status "--start of the subscribed shard" 0
expect_equal "version 2's map in the shard" "version 2's map" "$(cat Shards/Alpha/map0.mul)"
expect_equal "the game's map" "version 2's map" "$(cat "$work/game/map0.mul")"
expect_equal "the game's art" "version 2's art" "$(cat "$work/game/art.mul")"
wait_for 100 test -s "$record" || fail "the client did not run"
expect_equal "the client's current directory" "$(windows_path "$work/data")" "$(cat "$record")"
# The update's state is kept apart: the folder holds the shard's files alone.
expect_equal "the shard's folder" "$(printf 'art.mul\nclient.exe\nmap0.mul')" \
    "$(ls -A Shards/Alpha)"

kill "$nginx"
end_checks "a shard's update over TLS under Wine: passed"
