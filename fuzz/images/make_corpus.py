#!/usr/bin/env python3
"""Makes the seed corpus of the image fuzz targets.

For each format: the valid fixtures of the translator tests, copies cut short and with
bytes changed (a fixed seed, so the corpus is the same every time), and files whose
headers claim pictures far beyond the readers' limits. Files named regression-* are
inputs that once broke a reader, and found-* inputs that fuzzing found to reach new
code (merged with -merge=1); both are kept. Run it from this folder; the corpus is
committed.
"""
import os
import random
import struct
import zlib

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/kit/translation/fixtures")
FORMATS = {
    "png": [".png"], "jpeg": [".jpg"], "webp": [".webp"], "tiff": [".tif"], "gif": [".gif"],
    "bmp": [".bmp"], "tga": [".tga"], "ppm": [".ppm", ".pgm", ".pbm"],
}


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)


def png_claiming(width, height):
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    pixels = zlib.compress(b"\0" * 64)
    return b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", pixels) + png_chunk(b"IEND", b"")


def jpeg_claiming(base, width, height):
    data = bytearray(base)
    at = data.find(b"\xff\xc0")
    if at < 0:
        at = data.find(b"\xff\xc2")
    struct.pack_into(">HH", data, at + 5, height, width)
    return bytes(data)


def webp_claiming(width, height):
    bits = (width - 1) | ((height - 1) << 14) | (1 << 28)
    payload = b"\x2f" + struct.pack("<I", bits) + b"\0" * 16
    chunk = b"VP8L" + struct.pack("<I", len(payload)) + payload
    return b"RIFF" + struct.pack("<I", 4 + len(chunk)) + b"WEBP" + chunk


def tiff_claiming(base, width, height):
    data = bytearray(base)
    directory = struct.unpack_from("<I", data, 4)[0]
    for i in range(struct.unpack_from("<H", data, directory)[0]):
        entry = directory + 2 + 12 * i
        tag, kind = struct.unpack_from("<HH", data, entry)
        if tag in (256, 257):
            value = width if tag == 256 else height
            if kind == 3:
                struct.pack_into("<H", data, entry + 8, value)
            else:
                struct.pack_into("<I", data, entry + 8, value)
    return bytes(data)


def gif_claiming(width, height):
    screen = struct.pack("<HHBBB", width, height, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff"
    frame = b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x02\x02\x44\x01\x00\x3b"
    return b"GIF89a" + screen + frame


def bmp_claiming(width, height):
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, 0, 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 54 + 12, 0, 0, 54) + info + b"\0" * 12


def tga_claiming(width, height, kind=2):
    return struct.pack("<BBBHHBHHHHBB", 0, 0, kind, 0, 0, 0, 0, 0, width, height, 24, 0x20) + b"\x81\0\0\0"


def bits_claiming(width, height):
    return struct.pack(">Iffffiii", 0x62697473, 0, 0, width - 1, height - 1, width * 4, 0x2008, width * 4 * height)


def mutations(name, data, rng):
    yield "cut-header-" + name, data[: min(len(data), 20)]
    yield "cut-half-" + name, data[: len(data) // 2]
    yield "cut-last-" + name, data[:-1]
    for n in range(3):
        changed = bytearray(data)
        for _ in range(1 + n * 2):
            changed[rng.randrange(len(changed))] = rng.randrange(256)
        yield "changed%d-%s" % (n, name), bytes(changed)


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def main():
    rng = random.Random(20261222)
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    # Inputs kept from fuzzing are regression-* and found-*; everything else is made anew.
    for folder, _, names in os.walk(root):
        for name in names:
            if not name.startswith(("regression-", "found-")):
                os.remove(os.path.join(folder, name))
    for fmt, extensions in FORMATS.items():
        folder = os.path.join(root, fmt)
        os.makedirs(folder, exist_ok=True)
        for name in sorted(os.listdir(FIXTURES)):
            if os.path.splitext(name)[1] not in extensions or name.startswith("ref-"):
                continue
            data = open(os.path.join(FIXTURES, name), "rb").read()
            write(folder, name, data)
            for mutated, bytes_ in mutations(name, data, rng):
                write(folder, mutated, bytes_)
    huge = {
        "png": [("huge-sides.png", png_claiming(100000, 100000)), ("huge-area.png", png_claiming(16384, 16384))],
        "jpeg": [("huge-area.jpg", jpeg_claiming(open(os.path.join(FIXTURES, "rgb.jpg"), "rb").read(), 65000, 65000))],
        "webp": [("huge-area.webp", webp_claiming(16383, 16383))],
        "tiff": [("huge-area.tif", tiff_claiming(open(os.path.join(FIXTURES, "none.tif"), "rb").read(), 60000, 60000))],
        "gif": [("huge-area.gif", gif_claiming(65535, 65535))],
        "bmp": [("huge-sides.bmp", bmp_claiming(100000, -100000)), ("huge-area.bmp", bmp_claiming(16384, 16384))],
        "tga": [("huge-area.tga", tga_claiming(65535, 65535)), ("huge-rle.tga", tga_claiming(16384, 16384, 10))],
        "ppm": [("huge-sides.ppm", b"P6\n100000 100000\n255\n\0\0\0"), ("huge-area.ppm", b"P6 16384 16384 255\n\0\0\0")],
        "bits": [("huge-area.bits", bits_claiming(16384, 16384))],
    }
    os.makedirs(os.path.join(root, "bits"), exist_ok=True)
    for fmt, files in huge.items():
        for name, data in files:
            write(os.path.join(root, fmt), name, data)
    # Valid and damaged baseline streams for the reader of the baseline format.
    stream = bits_claiming(2, 2)[:32] + bytes(range(16))
    write(os.path.join(root, "bits"), "valid.bits", stream)
    for mutated, bytes_ in mutations("valid.bits", stream, rng):
        write(os.path.join(root, "bits"), mutated, bytes_)


if __name__ == "__main__":
    main()
