#!/usr/bin/env python3
"""Writes the fuzz corpus of the resource reader from a build folder's test tables:
the bare table, a 32-bit and a 64-bit ELF object holding it, and broken copies of each.
Usage: make_corpus.py <build folder>"""
import os
import struct
import subprocess
import sys

build = sys.argv[1]
here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
tests = os.path.join(build, "tests", "kit", "resources")
table = open(os.path.join(tests, "test_table.rsrc"), "rb").read()
elf32 = open(os.path.join(tests, "table32.elf"), "rb").read()
subprocess.check_call(["cc", "-c", os.path.join(tests, "table32.c"), "-o", "/tmp/fuzz_resources64.o"])
elf64 = open("/tmp/fuzz_resources64.o", "rb").read()


def put32(data, at, value):
    return data[:at] + struct.pack("<I", value) + data[at + 4:]


inputs = {
    "table": table,
    "table-empty": b"GRSC\x01\x00\x00\x00\x00\x00\x00\x00\x10\x00\x00\x00",
    "table-cut": table[:-5],
    "table-count-huge": put32(table, 8, 0xFFFFFFFF),
    "table-name-long": put32(table, 24, 0x7FFFFFF0),
    "table-data-long": put32(table, 28, 0xFFFFFFFE),
    "elf32": elf32,
    "elf32-cut": elf32[: len(elf32) // 2],
    "elf32-shoff-far": put32(elf32, 32, 0x7FFFFFF0),
    "elf64": elf64,
    "elf64-cut": elf64[:100],
    "elf64-shnum-huge": elf64[:60] + b"\xff\xff" + elf64[62:],
    "elf64-big-endian": elf64[:5] + b"\x02" + elf64[6:],
}
for name, data in inputs.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
