#!/bin/sh
# Signs a product archive as the maker does: minisign's prehashed form, with the
# trusted comment the installer reads, "product=ovelstra version=<v> file=<name>".
# Usage: sign_archive.sh <archive> <signing.sec> [version, default 9.2.190]
# Writes <archive>.minisig.
set -eu
archive=$1
secret_key=$2
version=${3:-9.2.190}
minisign -S -s "$secret_key" -m "$archive" \
  -t "product=ovelstra version=$version file=$(basename "$archive")" </dev/null >/dev/null
