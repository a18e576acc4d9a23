#!/bin/sh
# Packs the demo product into the archive the local mirrors serve and signs it
# (tools/sign_archive.sh).
# Usage: pack_archive.sh <archive.zip> <signing.sec> <file or folder>...
# Files go to the archive's root, folders keep their name as the entries' prefix.
# <archive.zip> must be an absolute path.
set -eu
archive=$1
secret_key=$2
shift 2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
for item in "$@"; do
  cp -R "$item" "$stage/"
done
mkdir -p "$(dirname "$archive")"
rm -f "$archive" "$archive.minisig"
(cd "$stage" && zip -q -r -X "$archive" .)
"$(dirname "$0")/../sign_archive.sh" "$archive" "$secret_key"
