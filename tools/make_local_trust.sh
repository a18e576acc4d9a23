#!/bin/sh
# Makes the local services' trust material in $1 when it is not there yet:
# a CA, a server certificate for localhost and 127.0.0.1 signed by it, and a
# minisign key pair without a password that signs the local archives.
# A second CA with its own localhost certificate ("foreign-") stands for an authority
# a machine trusts but the program does not carry.
set -eu
dir=$1
mkdir -p "$dir"
cd "$dir"

# make_ca_and_server <file stem> <CA name>
# RSA keys: Wine's crypt32 refuses some valid ECDSA signatures, so an EC chain would be
# trusted under Wine or not depending on the signature's random bytes.
make_ca_and_server() {
  openssl req -x509 -newkey rsa:2048 -nodes \
    -keyout "$1ca.key" -out "$1ca.pem" -days 3650 -subj "/CN=$2" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
  openssl req -newkey rsa:2048 -nodes \
    -keyout "$1server.key" -out "$1server.csr" -subj "/CN=localhost" 2>/dev/null
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
    > "$1server.ext"
  openssl x509 -req -in "$1server.csr" -CA "$1ca.pem" -CAkey "$1ca.key" -CAcreateserial \
    -out "$1server.pem" -days 3650 -extfile "$1server.ext" 2>/dev/null
  rm -f "$1server.csr" "$1server.ext"
}

if [ ! -f ca.pem ] || [ ! -f server.pem ]; then
  make_ca_and_server "" "Harnwick Local Test CA"
fi
if [ ! -f foreign-ca.pem ] || [ ! -f foreign-server.pem ]; then
  make_ca_and_server foreign- "Harnwick Foreign Test CA"
fi
if [ ! -f signing.pub ] || [ ! -f signing.sec ]; then
  rm -f signing.pub signing.sec
  minisign -G -W -p signing.pub -s signing.sec >/dev/null
fi
