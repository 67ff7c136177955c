#!/usr/bin/env python3
"""A ring member written apart from the program: it checks every datagram's HMAC-SHA-256
with Python's own hmac module and the ring's key, decodes it, checks its header and payload,
prints what it is and passes it on to the next machine with one hop more, signed again.

    link_ring_member.py <first UDP port> <input port> <output port> <key as hex>
"""
import hashlib
import hmac
import socket
import struct
import sys

HEADER = struct.Struct("<IHBBiiIiiI")  # magic version kind hops size channel origin sender type sequence
MAC_SIZE = 32
TIME_SIZE = 8
MAGIC = 0x5A4C6E6B
PACKET_SIZES = {256: 0, 257: 80, 258: 260, 259: 24, 280: 8, 281: 0, 282: 16}


def describe(kind, kind_type, payload):
    if kind == 0:
        if kind_type == 257:
            rate, online, offset, in_latency, out_latency = struct.unpack_from("<d8xiiii", payload)
            width = payload[47]
            name = payload[48:80].split(b"\0")[0].decode("latin-1")
            return "packet 257 rate=%g online=%d width=%d name=%s" % (rate, online, width, name)
        if kind_type == 258:
            round_, count = struct.unpack_from("<hh", payload)
            ids = struct.unpack_from("<%di" % count, payload, 4) if count > 0 else ()
            return "packet 258 round=%d ids=%s" % (round_, ",".join(str(i) for i in ids))
        if kind_type == 259:
            left, right, cycle = struct.unpack_from("<ddi", payload)
            return "packet 259 left=%g right=%g cycle=%d" % (left, right, cycle & 1)
        if kind_type == 280:
            return "packet 280 width=%d" % struct.unpack_from("<ii", payload)[1]
        if kind_type == 282:
            tempo, fixed = struct.unpack_from("<di", payload)
            return "packet 282 tempo=%g fixed=%d" % (tempo, fixed & 1)
        return "packet %d" % kind_type
    if kind == 1:
        time, rate = struct.unpack_from("<dd", payload)
        status, data1, data2, port = payload[16:20]
        return "event time=%g status=%d data1=%d data2=%d port=%d" % (time, status, data1, data2, port)
    if kind == 2:
        return "timecode %d position=%d" % (kind_type, struct.unpack_from("<q", payload)[0])
    return None


def main():
    base, input_port, output_port = (int(a) for a in sys.argv[1:4])
    key = bytes.fromhex(sys.argv[4])
    receiver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    receiver.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    receiver.bind(("127.255.255.255", base + input_port))
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sender.setsockopt(socket.IPPROTO_IP, socket.IP_TTL, 1)
    sender.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    print("ready", flush=True)
    while True:
        data, _ = receiver.recvfrom(2048)
        if len(data) < HEADER.size + TIME_SIZE + MAC_SIZE:
            print("refused short", flush=True)
            continue
        signed, mac = data[:-MAC_SIZE], data[-MAC_SIZE:]
        if not hmac.compare_digest(hmac.new(key, signed, hashlib.sha256).digest(), mac):
            print("refused mac", flush=True)
            continue
        magic, version, kind, hops, size, channel, origin, sender_id, kind_type, sequence = HEADER.unpack_from(data)
        payload = signed[HEADER.size:-TIME_SIZE]
        made = signed[-TIME_SIZE:]
        if magic != MAGIC or version != 2 or size != len(payload):
            print("refused header", flush=True)
            continue
        if kind == 0 and PACKET_SIZES.get(kind_type) != size:
            print("refused size %d for type %d" % (size, kind_type), flush=True)
            continue
        text = describe(kind, kind_type, payload)
        if text is None:
            print("refused kind %d" % kind, flush=True)
            continue
        print(text, flush=True)
        forwarded = HEADER.pack(magic, version, kind, hops + 1, size, channel, origin, sender_id, kind_type, sequence)
        forwarded += payload + made
        forwarded += hmac.new(key, forwarded, hashlib.sha256).digest()
        sender.sendto(forwarded, ("127.255.255.255", base + output_port))


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
