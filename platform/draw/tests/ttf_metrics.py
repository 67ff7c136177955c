#!/usr/bin/env python3
"""Reads TrueType files with nothing but struct. For every (file, pixel size,
text) triple of its arguments it prints one line: the ascent and descent of
the horizontal header and the sum of the text's glyph advances (kerning
aside), rounded to whole pixels the way hinted metrics are (ascent and descent
up, each advance to the nearest pixel)."""
import math
import struct
import sys


def tables_of(data):
    count = struct.unpack('>H', data[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, offset, _ = struct.unpack('>4sIII', data[12 + 16 * i:28 + 16 * i])
        tables[tag.decode()] = offset
    return tables


def glyph_finder(data, cmap):
    """Character to glyph through the Windows Unicode subtable (format 4)."""
    subtables = struct.unpack('>H', data[cmap + 2:cmap + 4])[0]
    sub = None
    for i in range(subtables):
        platform, encoding, offset = struct.unpack('>HHI', data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        if platform == 3 and encoding == 1:
            sub = cmap + offset
    segments2 = struct.unpack('>H', data[sub + 6:sub + 8])[0]
    segments = segments2 // 2
    ends = struct.unpack('>%dH' % segments, data[sub + 14:sub + 14 + segments2])
    starts = struct.unpack('>%dH' % segments, data[sub + 16 + segments2:sub + 16 + 2 * segments2])
    deltas = struct.unpack('>%dh' % segments, data[sub + 16 + 2 * segments2:sub + 16 + 3 * segments2])
    range_at = sub + 16 + 3 * segments2
    ranges = struct.unpack('>%dH' % segments, data[range_at:range_at + segments2])

    def glyph(char):
        for i in range(segments):
            if starts[i] <= char <= ends[i]:
                if ranges[i] == 0:
                    return (char + deltas[i]) & 0xFFFF
                at = range_at + 2 * i + ranges[i] + 2 * (char - starts[i])
                found = struct.unpack('>H', data[at:at + 2])[0]
                return (found + deltas[i]) & 0xFFFF if found else 0
        return 0
    return glyph


def measure(path, size, text):
    data = open(path, 'rb').read()
    tables = tables_of(data)
    head, hhea, hmtx = tables['head'], tables['hhea'], tables['hmtx']
    units = struct.unpack('>H', data[head + 18:head + 20])[0]
    ascent, descent = struct.unpack('>hh', data[hhea + 4:hhea + 8])
    metrics = struct.unpack('>H', data[hhea + 34:hhea + 36])[0]
    glyph = glyph_finder(data, tables['cmap'])

    def advance(index):
        index = min(index, metrics - 1)
        return struct.unpack('>H', data[hmtx + 4 * index:hmtx + 4 * index + 2])[0]

    width = sum(round(advance(glyph(ord(c))) * size / units) for c in text)
    print(math.ceil(ascent * size / units), math.ceil(-descent * size / units), width)


args = sys.argv[1:]
for i in range(0, len(args) - 2, 3):
    measure(args[i], int(args[i + 1]), args[i + 2])
