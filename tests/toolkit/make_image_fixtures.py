#!/usr/bin/env python3
"""Writes the images the decoding tests read into the folder given: complete, valid PNGs and
JPEGs on either side of the decoders' size bound (2^24 pixels, 32767 a side), a PNG whose
header declares a size far past it with no pixels after, and a GIF. One colour each, so a few
kilobytes stand for millions of pixels."""
import os
import struct
import sys
import zlib


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def png_header(width, height):
    # 1-bit greyscale: one bit a pixel.
    return b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 1, 0, 0, 0, 0))


def black_png(width, height):
    rows = (b'\x00' + bytes((width + 7) // 8)) * height
    return png_header(width, height) + png_chunk(b'IDAT', zlib.compress(rows, 9)) + png_chunk(b'IEND', b'')


def jpeg_segment(marker, data):
    return b'\xff' + bytes([marker]) + struct.pack('>H', len(data) + 2) + data


def grey_jpeg(width, height):
    """Baseline greyscale; each 8x8 block is a DC difference of 0 and an end of block, each a
    one-bit code, so the scan is two zero bits a block."""
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    one_code_table = bytes([1] + [0] * 15) + b'\x00'
    scan = bytes((blocks * 2 + 7) // 8)
    if blocks * 2 % 8:
        scan = scan[:-1] + bytes([(1 << (8 - blocks * 2 % 8)) - 1])  # padded with one bits
    return (b'\xff\xd8'
            + jpeg_segment(0xDB, b'\x00' + bytes([1] * 64))
            + jpeg_segment(0xC0, struct.pack('>BHHB', 8, height, width, 1) + b'\x01\x11\x00')
            + jpeg_segment(0xC4, b'\x00' + one_code_table + b'\x10' + one_code_table)
            + jpeg_segment(0xDA, b'\x01\x01\x00\x00\x3f\x00')
            + scan + b'\xff\xd9')


def main(folder):
    os.makedirs(folder, exist_ok=True)
    images = {
        'largest.png': black_png(4096, 4096),
        'too_many_pixels.png': black_png(4097, 4097),
        'widest.png': black_png(32767, 1),
        'too_wide.png': black_png(32768, 1),
        'largest.jpg': grey_jpeg(4096, 4096),
        'too_many_pixels.jpg': grey_jpeg(4097, 4097),
        'declared_huge.png': png_header(100000, 100000) + png_chunk(b'IEND', b''),
        # A whole 1 x 1 GIF: a format both platforms could decode, but the skin uses none.
        'one_pixel.gif': b'GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00'
                         b',\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;',
    }
    for name, data in images.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
    with open(os.path.join(folder, 'complete'), 'w') as f:
        f.write('')


if __name__ == '__main__':
    main(sys.argv[1])
