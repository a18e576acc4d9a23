#!/usr/bin/env python3
"""Writes the archives the whole-install-run suites serve into the folder given, before they run,
so that the Linux and the Windows builds install the same bytes. Each case is a folder holding
what the mirrors serve for it (an archive and, unless the case leaves it out, its signature);
the archives are made by Info-ZIP's zip or Python's zipfile and signed with the build's key as
the maker signs a release (tools/sign_archive.sh), or as the case says.
Arguments: the folder, the build's secret signing key, the maker's signing tool (sign_archive.sh)."""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

MIB = 1 << 20


class Builder:
    def __init__(self, directory, key, sign_archive):
        self.directory = directory
        self.key = key
        self.sign_archive = sign_archive

    def folder(self, case):
        path = os.path.join(self.directory, case)
        os.makedirs(path, exist_ok=True)
        return path

    def archive(self, case, name='ovelstra.zip'):
        return os.path.join(self.folder(case), name)

    def info_zip(self, case, commands, name='ovelstra.zip'):
        """Runs shell commands in a fresh folder with $ARCHIVE naming the case's archive."""
        archive = self.archive(case, name)
        with tempfile.TemporaryDirectory() as tree:
            subprocess.run(['sh', '-c', commands], cwd=tree, check=True, env=dict(os.environ, ARCHIVE=archive))
        return archive

    def python_zip(self, case, write, name='ovelstra.zip'):
        """`write` adds the entries to an open zipfile.ZipFile."""
        archive = self.archive(case, name)
        with zipfile.ZipFile(archive, 'w') as z:
            write(z)
        return archive

    def sign(self, archive, version=None):
        """As the maker signs a release: prehashed, claiming `version` (the tool's default)."""
        subprocess.run(['sh', self.sign_archive, archive, self.key] + ([version] if version else []), check=True)

    def sign_with(self, archive, key, comment=None, legacy=False):
        command = ['minisign', '-S'] + (['-l'] if legacy else []) + ['-s', key, '-m', archive]
        subprocess.run(command + (['-t', comment] if comment else []), check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL)


def corrupt(archive, edit):
    with open(archive, 'rb') as f:
        data = bytearray(f.read())
    edit(data)
    with open(archive, 'wb') as f:
        f.write(data)


def extraction_cases(b):
    b.sign(b.info_zip('full-tree',
                      "mkdir -p bin/plugins docs && printf 'MZ main' > Ovelstra.exe && printf codec > bin/plugins/codec.dll && "
                      "printf 'read me' > docs/readme.txt && chmod 444 docs/readme.txt && "
                      "touch -d '2019-05-06 07:08:09 UTC' Ovelstra.exe docs/readme.txt bin/plugins/codec.dll && "
                      'zip -q -r "$ARCHIVE" .'))
    b.sign(b.info_zip('newer-version', "printf 'MZ main' > Ovelstra.exe && zip -q \"$ARCHIVE\" Ovelstra.exe"), '9.3.1')

    def foreign_names(z):
        z.writestr('C:\\Ovelstra.exe', 'MZ main')
        z.writestr('/etc/evil.conf', 'evil')
        z.writestr('lib/../../../Windows/evil.dll', 'evil')
    b.sign(b.python_zip('foreign-names', foreign_names))

    # Refused by the authenticity check: one signed archive, then what changes after signing.
    new_program = "printf 'MZ new' > Ovelstra.exe && zip -q \"$ARCHIVE\" Ovelstra.exe"
    other_key = os.path.join(b.directory, 'other.sec')
    subprocess.run(['minisign', '-G', '-W', '-f', '-p', os.path.join(b.directory, 'other.pub'), '-s', other_key],
                   check=True, stdout=subprocess.DEVNULL)
    tampered = b.info_zip('tampered', new_program)
    b.sign(tampered)
    with open(tampered, 'ab') as f:
        f.write(b'x')
    b.sign_with(b.info_zip('another-key', new_program), other_key)
    b.info_zip('unsigned', new_program)
    malformed = b.info_zip('malformed-signature', new_program)
    with open(malformed + '.minisig', 'w') as f:
        f.write('untrusted comment: x\nnot base64\n')
    b.sign_with(b.info_zip('older-release', new_program), b.key, 'product=ovelstra version=9.2.100 file=ovelstra.zip')
    b.sign_with(b.info_zip('legacy-signature', new_program), b.key,
                'product=ovelstra version=9.2.190 file=ovelstra.zip', legacy=True)

    def fails_to_inflate(z):
        z.writestr('Ovelstra.exe', 'MZ main')
        z.writestr('broken.bin', os.urandom(3000) + b'x' * 50000, zipfile.ZIP_DEFLATED)
    broken = b.python_zip('inflate-failure', fails_to_inflate)

    def overwrite_inflated_data(data):
        at = data.find(b'broken.bin') + 600
        data[at:at + 100] = b'\xff' * 100
    corrupt(broken, overwrite_inflated_data)
    b.sign(broken)

    b.sign(b.info_zip('encrypted-entry',
                      "printf 'MZ main' > Ovelstra.exe && printf s > secret.txt && zip -q \"$ARCHIVE\" Ovelstra.exe && "
                      'zip -q -P pw "$ARCHIVE" secret.txt'))

    def leads_outside(z):
        z.writestr('Ovelstra.exe', 'MZ main')
        z.writestr('../escape.txt', 'x')
    b.sign(b.python_zip('name-outside', leads_outside))

    for content in ('first', 'second'):
        b.sign(b.info_zip('read-only-' + content,
                          "printf 'MZ main' > Ovelstra.exe && printf %s > license.txt && chmod 444 license.txt && "
                          'zip -q "$ARCHIVE" Ovelstra.exe license.txt' % content))

    # Zeros declare far more than they weigh.
    for mebibytes in (40, 80):
        def zeros(z, size=mebibytes * MIB):
            z.writestr('Ovelstra.exe', 'MZ new')
            z.writestr('data/zeros.bin', bytes(size), zipfile.ZIP_DEFLATED)
        b.sign(b.python_zip('zeros-%d' % mebibytes, zeros))


def first_release(z):
    """A read-only readme, the spared names, a desktop.ini that the user will make read-only and system."""
    z.writestr('Ovelstra.exe', 'MZ first')
    readme = zipfile.ZipInfo('readme.txt', (2020, 1, 2, 3, 4, 6))
    readme.external_attr = 0o100444 << 16
    z.writestr(readme, 'first readme')
    z.writestr('desktop.ini', '[first]')
    z.writestr('set.ini', 'shipped settings')
    z.writestr('data/hw.db', 'shipped hardware')
    z.writestr('bin/lib.dll', 'first lib')


def next_release(z):
    """bin/lib.dll is stored in the middle of the archive."""
    z.writestr('Ovelstra.exe', 'MZ second')
    z.writestr('readme.txt', 'second readme')
    z.writestr('desktop.ini', '[second]')
    z.writestr('set.ini', 'shipped settings 2')
    z.writestr('data/hw.db', 'shipped hardware 2')
    z.writestr('bin/lib.dll', 'second lib')
    z.writestr('bin/new.dll', 'new')
    z.writestr('docs/manual.txt', 'manual')
    z.writestr('docs/big.bin', os.urandom(4 << 20))


def and_then(*writers):
    def write(z):
        for writer in writers:
            writer(z)
    return write


def transaction_cases(b):
    b.sign(b.python_zip('first-release', first_release))
    b.sign(b.python_zip('next-release', next_release))

    def flip_a_bit_of_lib(data):
        data[data.find(b'second lib') + 7] ^= 0x20
    crc = b.python_zip('next-release-bad-crc', next_release)
    corrupt(crc, flip_a_bit_of_lib)
    b.sign(crc)

    truncated = b.python_zip('truncated', next_release)
    with open(truncated, 'rb') as f:
        data = f.read()
    with open(truncated, 'wb') as f:
        f.write(data[:len(data) // 2])
    b.sign(truncated)
    b.sign(b.python_zip('twin-names', and_then(next_release, lambda z: z.writestr('BIN/LIB.DLL', 'twin'))))
    b.sign(b.python_zip('no-main-executable', lambda z: z.writestr('readme.txt', 'no program')))
    b.sign(b.python_zip('control-character', and_then(next_release, lambda z: z.writestr('bin/bell\x07.dll', 'x'))))
    b.sign(b.python_zip('refused-by-name', lambda z: z.writestr('readme.txt', 'no program'), 'refused.zip'))

    def many_parts(z):
        z.writestr('Ovelstra.exe', 'MZ second')
        for n in range(30000):
            z.writestr('parts/%05d.dat' % n, 'x')
    b.sign(b.python_zip('many-parts', many_parts))

    def long_extraction(z):
        next_release(z)
        for n in range(5000):
            z.writestr('parts/%04d.dat' % n, os.urandom(2000))
    b.sign(b.python_zip('long-extraction', long_extraction))


def swap_cases(b):
    b.sign(b.info_zip('swap-signed', "printf 'MZ signed' > Ovelstra.exe && zip -q \"$ARCHIVE\" Ovelstra.exe"))
    b.info_zip('swap-unsigned', "printf 'MZ unsigned' > Ovelstra.exe && zip -q \"$ARCHIVE\" Ovelstra.exe")


def main():
    directory, key, sign_archive = (os.path.abspath(argument) for argument in sys.argv[1:4])
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    builder = Builder(directory, key, sign_archive)
    extraction_cases(builder)
    transaction_cases(builder)
    swap_cases(builder)
    # Written last: the build takes the folder as made only when everything is there.
    open(os.path.join(directory, 'complete'), 'w').close()


if __name__ == '__main__':
    main()
