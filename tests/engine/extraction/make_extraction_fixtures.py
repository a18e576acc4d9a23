#!/usr/bin/env python3
"""Writes the archives the extraction tests read into the folder given, before they run, so
that the Linux and the Windows builds extract the same bytes. Info-ZIP's `zip` makes the
archives whose case is its own output; Python's zipfile the others, with every time and
attribute the tests check set here. Random contents come from a seeded generator."""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zipfile

# 2019-05-06 07:08:09 UTC, which the Info-ZIP tree's files carry.
INFOZIP_TIME = 1557126489

# Entry names that try to lead outside the destination; each goes into an archive of its own,
# named "name " and the name's UTF-8 bytes in hex.
ESCAPING_NAMES = [
    'C:/Windows/evil.dll',
    'c:\\Windows\\evil2.dll',
    '/etc/cron.d/job',
    '\\\\server\\share.txt',
    'docs/../../../outside.txt',
    '..\\..\\up.txt',
    'a/..\\b/../c.txt',
    '../escape.txt',
    'docs/..',
    'C:..\\drive-relative.txt',
]

# The long archives with one bad entry among them.
MANY_ENTRIES, BAD_ENTRY = 300, 150


def write(path, data):
    os.makedirs(os.path.dirname(path) or '.', exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def infozip(archive, tree, arguments):
    subprocess.run(['zip', '-q', os.path.abspath(archive)] + arguments, cwd=tree, check=True)


def infozip_tree():
    """Directory entries, files in them, an empty file, a read-only file; times in the
    extended timestamp field."""
    with tempfile.TemporaryDirectory() as tree:
        write(tree + '/Ovelstra.exe', b'M' * 100000 + b'end')
        write(tree + '/bin/plugins/codec.dll', b'codec')
        write(tree + '/docs/readme.txt', b'read me')
        write(tree + '/docs/empty.txt', b'')
        os.chmod(tree + '/docs/readme.txt', 0o444)
        for name in ('Ovelstra.exe', 'docs/readme.txt'):
            os.utime(tree + '/' + name, (INFOZIP_TIME, INFOZIP_TIME))
        infozip('infozip tree.zip', tree, ['-r', 'Ovelstra.exe', 'bin', 'docs'])


def encrypted_in_the_middle():
    """first.txt, secret.txt encrypted with a password, last.txt."""
    with tempfile.TemporaryDirectory() as tree:
        for name in ('first', 'secret', 'last'):
            write(tree + '/' + name + '.txt', name.encode())
        infozip('encrypted in the middle.zip', tree, ['first.txt'])
        infozip('encrypted in the middle.zip', tree, ['-P', 'password', 'secret.txt'])
        infozip('encrypted in the middle.zip', tree, ['last.txt'])


def dos_times_and_attributes():
    """No extended timestamp and no Unix mode unless told: DOS times are local times, DOS
    attribute bits are Windows attributes."""
    with zipfile.ZipFile('dos times and attributes.zip', 'w') as z:
        for name, attributes in [('plain.txt', 0), ('readonly.txt', 0x01), ('hidden.txt', 0x02),
                                 ('system.txt', 0x04), ('archive.txt', 0x20),
                                 ('unix-readonly.txt', 0o100444 << 16), ('nested/no/dir/entries.txt', 0)]:
            info = zipfile.ZipInfo(name, (2020, 1, 2, 3, 4, 6))
            info.external_attr = attributes
            z.writestr(info, name)


def small():
    for name in ESCAPING_NAMES:
        with zipfile.ZipFile('name ' + name.encode().hex() + '.zip', 'w') as z:
            z.writestr(zipfile.ZipInfo(name), 'data')
    with zipfile.ZipFile('one entry.zip', 'w') as z:
        z.writestr('Ovelstra.exe', 'exe')
    with zipfile.ZipFile('no entries.zip', 'w'):
        pass
    with zipfile.ZipFile('config in the way.zip', 'w') as z:
        z.writestr('Ovelstra.exe', 'exe')
        z.writestr('config.dat', 'new')


def corrupt_deflate():
    """A corrupt deflate stream in the middle of an entry, between two good ones."""
    with zipfile.ZipFile('corrupt deflate.zip', 'w') as z:
        z.writestr('first.txt', 'first')
        z.writestr('broken.bin', random.Random(1).randbytes(1000) + b'x' * 50000, zipfile.ZIP_DEFLATED)
        z.writestr('last.txt', 'last')
    with open('corrupt deflate.zip', 'rb') as f:
        data = bytearray(f.read())
    start = data.find(b'broken.bin') + 10
    data[start + 600:start + 700] = b'\xFF' * 100
    write('corrupt deflate.zip', bytes(data))


def many(label, bad_content, edit):
    with zipfile.ZipFile(label + '.zip', 'w', zipfile.ZIP_DEFLATED) as z:
        for i in range(MANY_ENTRIES):
            z.writestr('d%d/f%d.txt' % (i % 7, i), bad_content if i == BAD_ENTRY else ('entry %d ' % i) * 300)
    with open(label + '.zip', 'rb') as f:
        data = bytearray(f.read())
    edit(data, b'd%d/f%d.txt' % (BAD_ENTRY % 7, BAD_ENTRY))
    write(label + '.zip', bytes(data))


def damage_after_name(distance):
    def edit(data, name):
        data[data.find(name) + len(name) + distance] ^= 0xFF
    return edit


def unknown_method(data, name):
    data[data.find(name) - 30 + 8] = 12
    data[data.rfind(name) - 46 + 10] = 12


def with_a_bad_entry():
    many('many damaged small entry', b'text ' * 400, damage_after_name(6))
    many('many damaged streamed entry', random.Random(2).randbytes(3 << 20), damage_after_name(200000))
    many('many unknown method', b'text ' * 400, unknown_method)
    many('many read-only file in the way', b'text ' * 400, lambda data, name: None)


def links():
    """Plain entries over the links the test puts in the way, and an entry that Unix would make
    a symbolic link."""
    with zipfile.ZipFile('links.zip', 'w') as z:
        z.writestr('file.txt', 'extracted')
        z.writestr('hard.txt', 'extracted')
        z.writestr('plugins/victim.txt', 'extracted')
        link = zipfile.ZipInfo('link-entry')
        link.create_system = 3
        link.external_attr = 0o120777 << 16
        z.writestr(link, '../../Outside/victim.txt')
        z.writestr('link-entry/../victim2.txt', 'extracted')


def zip64():
    """Sizes and offsets in ZIP64 fields, with the ZIP64 end records."""
    limit = zipfile.ZIP64_LIMIT
    zipfile.ZIP64_LIMIT = 8
    try:
        with zipfile.ZipFile('zip64.zip', 'w', zipfile.ZIP_DEFLATED) as z:
            with z.open('big.bin', 'w', force_zip64=True) as f:
                f.write(b'0123456789' * 1000)
            z.writestr('after.txt', 'after')
    finally:
        zipfile.ZIP64_LIMIT = limit


def main():
    directory = os.path.abspath(sys.argv[1])
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    os.chdir(directory)
    infozip_tree()
    encrypted_in_the_middle()
    dos_times_and_attributes()
    small()
    corrupt_deflate()
    with_a_bad_entry()
    links()
    zip64()
    # Written last: the build takes the folder as made only when everything is there.
    open('complete', 'w').close()


if __name__ == '__main__':
    main()
