#!/bin/sh
# Makes the local services' trust material in $1 when it is not there yet:
# a CA, a server certificate for localhost and 127.0.0.1 signed by it, and a
# minisign key pair without a password that signs the local archives.
set -eu
dir=$1
mkdir -p "$dir"
cd "$dir"
if [ ! -f ca.pem ] || [ ! -f server.pem ]; then
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -keyout ca.key -out ca.pem -days 3650 -subj "/CN=Harnwick Local Test CA" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -keyout server.key -out server.csr -subj "/CN=localhost" 2>/dev/null
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > server.ext
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial \
    -out server.pem -days 3650 -extfile server.ext 2>/dev/null
  rm -f server.csr server.ext
fi
if [ ! -f signing.pub ] || [ ! -f signing.sec ]; then
  rm -f signing.pub signing.sec
  minisign -G -W -p signing.pub -s signing.sec >/dev/null
fi
