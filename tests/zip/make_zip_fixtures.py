#!/usr/bin/env python3
"""Writes the archives the tests of zip/ read into the folder given, before they run, so that
the Linux and the Windows builds read the same bytes. For the corpus it also writes what
bsdtar, the reference reader, lists and extracts from each archive (<archive>.oracle):
per entry "D <name>" for a directory, or "F <size> <name>" followed by the size's bytes."""
import os
import random
import shutil
import struct
import subprocess
import sys
import zipfile
import zlib

rng = random.Random(19)


def run(command, directory):
    subprocess.run(command, shell=True, check=True, cwd=directory)


def skin(directory):
    """A stored and a deflated entry, as the skin package holds them."""
    with zipfile.ZipFile(os.path.join(directory, 'skin.zip'), 'w') as z:
        z.writestr('Main.xml', '<Window/>' * 500, zipfile.ZIP_DEFLATED)
        z.writestr('images/logo.png', bytes(range(256)), zipfile.ZIP_STORED)


def one_entry_archive(method, stored, size, crc):
    # A size past 32 bits goes into a ZIP64 field, in both headers.
    extra = struct.pack('<HHQ', 1, 8, size) if size > 0xFFFFFFFF else b''
    size = min(size, 0xFFFFFFFF)
    local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 45, 0, method, 0, 0x21, crc, len(stored), size, 5,
                        len(extra)) + b'e.bin' + extra
    central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 45, 45, 0, method, 0, 0x21, crc, len(stored), size, 5,
                          len(extra), 0, 0, 0, 0, 0) + b'e.bin' + extra
    end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(local) + len(stored), 0)
    return local + stored + central + end


def deflated(data):
    squeezer = zlib.compressobj(6, zlib.DEFLATED, -15)
    return squeezer.compress(data) + squeezer.flush()


def declarations(directory):
    """One-entry archives written byte by byte, most declaring in both headers something
    other than what their data holds; one per case, named after it."""
    content = bytes((i * 7) % 251 for i in range(50000))
    packed = deflated(content)
    cases = {
        'honest deflated': (8, packed, len(content), zlib.crc32(content)),
        'honest stored': (0, content, len(content), zlib.crc32(content)),
        'empty deflated without data': (8, b'', 0, 0),
        'no data for declared content': (8, b'', 1, zlib.crc32(b'x')),
        'content past the declared size': (8, packed, 1000, zlib.crc32(content[:1000])),
        'content shorter than declared': (8, packed, len(content) + 1, zlib.crc32(content)),
        'size no stream can reach': (8, packed, 1 << 50, zlib.crc32(content)),
        'crc mismatch': (8, packed, len(content), zlib.crc32(content) ^ 1),
        'stored with unequal sizes': (0, content, 1000, zlib.crc32(content[:1000])),
        'stream ends before the data': (8, packed + b'tail', len(content), zlib.crc32(content)),
        'stream cut short': (8, packed[:len(packed) // 2], len(content), zlib.crc32(content)),
    }
    folder = os.path.join(directory, 'declarations')
    os.makedirs(folder)
    for label, fields in cases.items():
        with open(os.path.join(folder, label + '.zip'), 'wb') as f:
            f.write(one_entry_archive(*fields))


def read_ahead(directory):
    """Small entries, one past the whole-entry limit, a stored one and one the test damages;
    and a large entry before a small one for a sink that refuses."""
    with zipfile.ZipFile(os.path.join(directory, 'read_ahead.zip'), 'w', zipfile.ZIP_DEFLATED) as z:
        for i in range(40):
            z.writestr('f%d' % i, bytes(b & 63 for b in rng.randbytes(i * 997)))
        z.writestr('large', bytes(b & 15 for b in rng.randbytes(5 << 20)))
        z.writestr('stored', b'plain', zipfile.ZIP_STORED)
        z.writestr('damaged', b'd' * 5000)
        z.writestr('after', b'after')
    with zipfile.ZipFile(os.path.join(directory, 'refused_entry.zip'), 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('large', rng.randbytes(3 << 20))
        z.writestr('next', b'next')


CORPUS = ['mixed.zip', 'prefixed.zip', 'python_zip64.zip', 'empty.zip', 'empty_with_comment.zip', 'many.zip',
          'info_zip64.zip', 'streamed_tree.zip', 'streamed_stdin.zip']


def corpus(directory):
    """ZIP64 fields and end records, no entries, more than 65,535 entries, UTF-8 names, spaces
    and deep paths, data descriptors from streaming, comments, a program before the archive."""
    text = b'installer ' * 5000
    os.chdir(directory)
    with zipfile.ZipFile('mixed.zip', 'w') as z:
        z.comment = b'an archive comment'
        z.writestr('stored.bin', rng.randbytes(70000), zipfile.ZIP_STORED)
        z.writestr('deflated.txt', text, zipfile.ZIP_DEFLATED)
        z.writestr('empty.txt', b'', zipfile.ZIP_DEFLATED)
        z.writestr('folder/', b'')
        z.writestr('na\u00efve/\u65e5\u672c\u8a9e \u00e9t\u00e9.txt', 'utf-8'.encode(), zipfile.ZIP_DEFLATED)
        z.writestr('with space/a b  c.txt', b'spaces', zipfile.ZIP_DEFLATED)
        z.writestr('/'.join('level%02d' % i for i in range(40)) + '/deep.txt', b'deep', zipfile.ZIP_DEFLATED)
        z.writestr('large.bin', rng.randbytes(3 << 20), zipfile.ZIP_DEFLATED)
    with open('prefixed.zip', 'wb') as f, open('mixed.zip', 'rb') as mixed:
        f.write(b'MZ' + bytes(998) + mixed.read())
    limit, zipfile.ZIP64_LIMIT = zipfile.ZIP64_LIMIT, 8  # every size and offset in ZIP64 fields
    with zipfile.ZipFile('python_zip64.zip', 'w', zipfile.ZIP_DEFLATED) as z:
        for i in range(3):
            with z.open('part%d.bin' % i, 'w', force_zip64=True) as f:
                f.write(text[:1000 * (i + 1)])
    zipfile.ZIP64_LIMIT = limit
    zipfile.ZipFile('empty.zip', 'w').close()
    with zipfile.ZipFile('empty_with_comment.zip', 'w') as z:
        z.comment = b'nothing inside'
    with zipfile.ZipFile('many.zip', 'w') as z:
        for i in range(70000):
            z.writestr('many/%05d' % i, b'%d' % i)
    os.makedirs('tree/sub dir/deeper')
    with open('tree/sub dir/deeper/text.txt', 'wb') as f:
        f.write(text)
    with open('tree/noise.bin', 'wb') as f:
        f.write(rng.randbytes(200000))
    run('zip -q -r -fz info_zip64.zip tree', directory)
    run('zip -q - -r tree | cat > streamed_tree.zip', directory)
    run('cat mixed.zip | zip -q - - | cat > streamed_stdin.zip', directory)
    shutil.rmtree('tree')


def oracle(directory, name):
    """What bsdtar lists and extracts from the archive, in its order."""
    environment = dict(os.environ, LC_ALL='C.UTF-8')
    archive = os.path.join(directory, name)
    listing = subprocess.run(['bsdtar', '-tf', archive], check=True, capture_output=True, env=environment).stdout
    extracted = archive + '.out'
    os.makedirs(extracted)
    subprocess.run(['bsdtar', '-xf', archive, '-C', extracted], check=True, env=environment)
    with open(archive + '.oracle', 'wb') as out:
        for line in listing.split(b'\n')[:-1] if listing else []:
            path = os.path.join(extracted.encode(), line)
            if os.path.isdir(path):
                out.write(b'D ' + line + b'\n')
                continue
            with open(path, 'rb') as f:
                content = f.read()
            out.write(b'F %d ' % len(content) + line + b'\n' + content)
    shutil.rmtree(extracted)


def main():
    directory = os.path.abspath(sys.argv[1])
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    skin(directory)
    declarations(directory)
    read_ahead(directory)
    corpus(directory)
    for name in CORPUS:
        oracle(directory, name)
    # Written last: the build takes the folder as made only when everything is there.
    open(os.path.join(directory, 'complete'), 'w').close()


if __name__ == '__main__':
    main()
