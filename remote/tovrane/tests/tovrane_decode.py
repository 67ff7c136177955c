# Reads one message a line (decimal bytes) with mido; prints mido's text of
# each, and for the surface's own system-exclusive messages whether the
# checksum (the sum of the bytes from 0x39 through the last data byte) holds.
import sys

import mido

for line in open(sys.argv[1]):
    message = mido.Message.from_bytes([int(byte) for byte in line.split()])
    if message.type == 'sysex':
        data = message.data
        good = data[:2] == (0x39, 0x48) and (sum(data[:-1]) & 0x7F) == data[-1]
        print('sysex', 'checksum-ok' if good else 'checksum-bad')
    else:
        print(message.type)
