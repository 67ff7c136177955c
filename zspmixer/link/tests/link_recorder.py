#!/usr/bin/env python3
"""A recorder on the link's network: keeps every datagram that reaches a UDP port of the
loopback network, as anybody on the network could, and later sends a kept tempo datagram
again, byte for byte, to a port of its choosing.

    link_recorder.py record <UDP port> <file>     (one datagram a line, as hex)
    link_recorder.py replay <UDP port> <file> <tempo>
"""
import socket
import struct
import sys

HEADER = struct.Struct("<IHBBiiIiiI")  # magic version kind hops size channel origin sender type sequence
NETWORK = "127.255.255.255"
TEMPO = 282


def record(port, path):
    receiver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    receiver.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    receiver.bind((NETWORK, port))
    print("ready", flush=True)
    with open(path, "a") as out:
        while True:
            data, _ = receiver.recvfrom(2048)
            out.write(data.hex() + "\n")
            out.flush()


def replay(port, path, tempo):
    with open(path) as kept:
        for line in kept:
            data = bytes.fromhex(line.strip())
            if len(data) < HEADER.size + 16:
                continue
            _, _, kind, hops, _, _, _, _, packet_type, sequence = HEADER.unpack_from(data)
            if kind != 0 or packet_type != TEMPO or hops != 0:
                continue
            if struct.unpack_from("<d", data, HEADER.size)[0] != tempo:
                continue
            sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            sender.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
            sender.sendto(data, (NETWORK, port))
            print("replayed %d" % sequence, flush=True)
            return 0
    print("none kept", flush=True)
    return 1


def main():
    if sys.argv[1] == "record":
        record(int(sys.argv[2]), sys.argv[3])
        return 0
    return replay(int(sys.argv[2]), sys.argv[3], float(sys.argv[4]))


if __name__ == "__main__":
    sys.exit(main())
