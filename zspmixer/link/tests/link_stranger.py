#!/usr/bin/env python3
"""A stranger on the link's network: sends datagrams that look like the ring's own (tempo,
locators, a machine's info, a hello) but signed with a key of its own, then bytes that are
no datagram of the ring at all, to the broadcast address of the loopback network.

    link_stranger.py <UDP port>
"""
import hashlib
import hmac
import os
import socket
import struct
import sys
import time

HEADER = struct.Struct("<IHBBiiIiiI")  # magic version kind hops size channel origin sender type sequence
MAGIC = 0x5A4C6E6B


def datagram(key, packet_type, payload, sequence):
    header = HEADER.pack(MAGIC, 2, 0, 0, len(payload), -1, 0x57A46E, 0x57A46E, packet_type, sequence)
    signed = header + payload + struct.pack("<q", int(time.time() * 1000))
    return signed + hmac.new(key, signed, hashlib.sha256).digest()


def main():
    port = int(sys.argv[1])
    key = os.urandom(32)
    info = struct.pack("<d8xiiiii11xB", 44100.0, 1, 0, 0, 0, 0, 1) + b"Stranger".ljust(32, b"\0")
    packets = [
        (282, struct.pack("<di4x", 300.0, 1)),
        (259, struct.pack("<ddi4x", 441000.0, 882000.0, 1)),
        (257, info),
        (256, b""),
    ]
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sender.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    for sequence, (packet_type, payload) in enumerate(packets, start=1):
        sender.sendto(datagram(key, packet_type, payload, sequence), ("127.255.255.255", port))
    sender.sendto(os.urandom(200), ("127.255.255.255", port))
    print("sent %d" % (len(packets) + 1), flush=True)


if __name__ == "__main__":
    main()
