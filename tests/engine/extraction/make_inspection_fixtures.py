#!/usr/bin/env python3
"""Writes the archives the archive inspection tests read into the folder given, before they
run, so that the Linux and the Windows builds inspect the same bytes: one hostile archive per
case, named after the case's label, and the archives whose sizes and entries are counted."""
import os
import shutil
import struct
import sys
import warnings
import zipfile

warnings.simplefilter('ignore')  # zipfile warns of the duplicate names the cases hold on purpose


def make(label, names, exe='Ovelstra.exe', method=zipfile.ZIP_DEFLATED):
    """Ovelstra.exe (unless `exe` says otherwise) and the named entries."""
    with zipfile.ZipFile(label + '.zip', 'w', method) as z:
        if exe:
            z.writestr(exe, b'MZ' * 50)
        for name in names:
            z.writestr(name, b'' if name.endswith('/') else b'data ' * 20)


def edit(label, name, changes, method=zipfile.ZIP_DEFLATED):
    """An archive with the entry `name`, then raw byte edits of its local header or central
    record: (where, offset, struct format, value)."""
    make(label, [name], method=method)
    with open(label + '.zip', 'rb') as f:
        data = bytearray(f.read())
    central = data.rfind(name.encode()) - 46
    local = struct.unpack_from('<I', data, central + 42)[0]
    for where, offset, form, value in changes:
        struct.pack_into('<' + form, data, (local if where == 'local' else central) + offset, value)
    with open(label + '.zip', 'wb') as f:
        f.write(data)


def hostile():
    long_name = 'p/' + 'n' * 231  # the full path's 259 characters still fit
    make('accepted', ['bin/', 'BIN/', 'bin/x.dll', 'docs/.install-lock', long_name])
    with open('html page.zip', 'w') as f:
        f.write('<html>404</html>')
    make('empty name', ['C:/'])
    make('leads outside', ['../evil.dll'])
    make('ends in parent', ['bin/..'])
    make('control character', ['bin/a\x01.dll'])
    make('stream name', ['bin/a.txt:hidden'])
    make('wildcard', ['bin/what?.txt'])
    make('trailing dot', ['bin/a.dll.'])
    make('device name', ['docs/NUL.txt'])
    make('backup folder', ['.install-backup/journal'])
    make('lock file sanitised', ['/.INSTALL-LOCK'])
    make('lock file behind a dot', ['./.install-lock'])
    make('path too long', [long_name + 'n'])
    make('same name twice', ['x.dll', 'x.dll'])
    make('case and separator', ['bin/A.dll', 'BIN\\a.dll'])
    make('empty and dot components', ['a//b', 'a/./B'])
    make('file then folder', ['a', 'a/b'])
    make('folder then file', ['a/b/c', 'A/B'])
    make('directory entry then file', ['docs/', 'docs'])
    make('main executable twice', ['ovelstra.EXE'])
    make('no entries', [], exe=None)
    make('executable deeper down', ['bin/Ovelstra.exe'], exe=None)
    make('executable in other case', [], exe='ovelstra.exe')
    make('executable as a folder', ['Ovelstra.exe/'], exe=None)
    edit('local name differs', 'bin/a.dll', [('local', 30, '9s', b'bin/b.dll')])
    edit('local name longer', 'bin/a.dll', [('local', 26, 'H', 10)])
    edit('local size differs', 'bin/a.dll', [('local', 22, 'I', 999)])
    edit('encrypted', 'bin/a.dll', [('central', 8, 'H', 1), ('local', 6, 'H', 1)])
    edit('method 12', 'bin/a.dll', [('central', 10, 'H', 12), ('local', 8, 'H', 12)])
    edit('zip64 sizes missing', 'bin/a.dll', [('central', 20, 'I', 0xFFFFFFFF), ('central', 24, 'I', 0xFFFFFFFF)])
    edit('stored sizes differ', 'bin/a.dll', [('central', 24, 'I', 99), ('local', 22, 'I', 99)], zipfile.ZIP_STORED)
    edit('data past the end', 'bin/a.dll', [('central', 20, 'I', 10**6), ('local', 18, 'I', 10**6)])
    edit('local header past the end', 'bin/a.dll', [('central', 42, 'I', 10**6)])


def counted():
    """Folders named by entries and only implied by names, a stored file of one whole unit;
    and a product's worth of entries: 30,000 files in 300 folders named by the files only."""
    with zipfile.ZipFile('good.zip', 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('Ovelstra.exe', b'M' * 5000)
        z.writestr('bin/', b'')
        z.writestr('bin/a.dll', b'a' * 4096, zipfile.ZIP_STORED)
        z.writestr('bin/empty.txt', b'')
        z.writestr('BIN/', b'')
        z.writestr('/docs/guide/readme.txt', b'r')
    with zipfile.ZipFile('large.zip', 'w') as z:
        z.writestr('Ovelstra.exe', b'MZ')
        for i in range(29999):
            z.writestr('lib/part%03d/file%05d.dat' % (i % 300, i), b'x' * (i % 7))


def main():
    directory = os.path.abspath(sys.argv[1])
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    os.chdir(directory)
    hostile()
    counted()
    # Written last: the build takes the folder as made only when everything is there.
    open('complete', 'w').close()


if __name__ == '__main__':
    main()
