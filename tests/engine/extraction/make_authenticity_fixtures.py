#!/usr/bin/env python3
"""Writes what the authenticity tests read into the folder given, before they run, so that the
Linux and the Windows builds check the same signatures: two minisign key pairs (maker, other),
the archives, and their signatures made by minisign as the maker signs a release.
Arguments: the folder, then the trusted-comment table (trusted_comment_cases.txt)."""
import os
import shutil
import subprocess
import sys

MAKERS_COMMENT = 'product=ovelstra version=9.2.190 file=ovelstra.zip'
CHUNK = 1 << 20
# The sizes at the edges of the chunks the archive is read in.
SIZES = [0, CHUNK - 1, CHUNK, CHUNK + 1, 2 * CHUNK + 3]


def patterned(size):
    """The bytes of the tests' archives of `size`: i * 7919 mod 251."""
    return bytes(i * 7919 % 251 for i in range(size))


def make_key(directory, stem):
    subprocess.run(['minisign', '-G', '-W', '-f', '-p', os.path.join(directory, stem + '.pub'), '-s',
                    os.path.join(directory, stem + '.sec')], check=True, stdout=subprocess.DEVNULL)


def sign(directory, archive, key, signature, comment=MAKERS_COMMENT, legacy=False):
    """Signs `archive` with the key `key` into `signature`, both in `directory`."""
    command = ['minisign', '-S'] + (['-l'] if legacy else []) + [
        '-s', os.path.join(directory, key + '.sec'), '-m', os.path.join(directory, archive),
        '-x', os.path.join(directory, signature), '-t', comment]
    subprocess.run(command, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)


def write(directory, name, data):
    with open(os.path.join(directory, name), 'wb') as f:
        f.write(data)


def table_comments(table):
    """The comments of the table's cases, in order (see the table's own header)."""
    comments = []
    with open(table, encoding='utf-8') as f:
        for line in f.read().split('\n'):
            if line.startswith('|'):
                comments.append(line[1:line.rindex('|')].replace('\\t', '\t'))
    return comments


def main():
    directory, table = os.path.abspath(sys.argv[1]), sys.argv[2]
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    make_key(directory, 'maker')
    make_key(directory, 'other')
    write(directory, 'ovelstra.zip', patterned(20000))
    sign(directory, 'ovelstra.zip', 'maker', 'maker.minisig')
    sign(directory, 'ovelstra.zip', 'maker', 'maker-legacy.minisig', legacy=True)
    sign(directory, 'ovelstra.zip', 'other', 'other.minisig')
    sign(directory, 'ovelstra.zip', 'other', 'other-legacy.minisig', legacy=True)
    sign(directory, 'ovelstra.zip', 'maker', 'older.minisig', 'product=ovelstra version=9.2.100 file=ovelstra.zip')
    shutil.copy(table, os.path.join(directory, 'trusted_comment_cases.txt'))
    for index, comment in enumerate(table_comments(table)):
        sign(directory, 'ovelstra.zip', 'maker', 'comment-%d.minisig' % index, comment)
    for size in SIZES:
        write(directory, 'size-%d.zip' % size, patterned(size))
        sign(directory, 'size-%d.zip' % size, 'maker', 'size-%d.zip.minisig' % size)
    # 64 MiB of 'a' for the cancelled hash: the test writes the bytes, only the signature is kept.
    write(directory, 'large.zip', b'a' * (64 * CHUNK))
    sign(directory, 'large.zip', 'maker', 'large.zip.minisig')
    os.remove(os.path.join(directory, 'large.zip'))
    # Written last: the build takes the folder as made only when everything is there.
    open(os.path.join(directory, 'complete'), 'w').close()


if __name__ == '__main__':
    main()
