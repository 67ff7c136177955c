#!/usr/bin/python3
"""A MIDI control surface on JACK for the remote tests: python3-mido on
python3-rtmidi's JACK backend. It opens an output port (what the surface
plays) and an input port (what it hears), plays the given messages, records
every message that reaches it and answers configured requests with replies.

Usage:
  midi-surface.py --client NAME [options]

Ports (JACK clients of the process's default server, $JACK_DEFAULT_SERVER):
  NAME:out       the surface's output: connect it to the program's input
  NAME-in:in     the surface's input: connect the program's output to it

Options:
  --ready FILE         written once both ports exist: the line "out NAME:out"
                       and the line "in NAME-in:in"
  --send HEX           a message to play, bytes in hexadecimal ("B0 07 64",
                       "F0 00 00 66 14 1A 00 F7"); repeat for several, played
                       in order
  --wait-connected     play only once both ports are connected (the program
                       may connect them after the ready file appeared)
  --gap SECONDS        pause between played messages (default 0.01)
  --reply REQ=REPLY    whenever a message arrives whose bytes start with REQ,
                       play REPLY; ".." in REQ matches any byte; REPLY may be
                       several messages separated by ","; repeat the option
                       for several requests (the first that matches answers)
  --record FILE        one line per message that arrived, in arrival order,
                       flushed at once: its bytes in upper-case hexadecimal,
                       a tab and mido's text of it ("control_change channel=0
                       control=7 value=100 time=0")
  --connect-out PORT   connect NAME:out to PORT with jack_connect
  --connect-in PORT    connect PORT to NAME-in:in with jack_connect
  --expect N           end once N messages were recorded
  --seconds S          end after S seconds at most (default 30)

Ends with 0 when SIGTERM or SIGINT arrive, the time is up or --expect was
reached; 1 when --expect was not reached in time; 2 when the ports could not
be opened or a message is not valid MIDI. Messages are built and decoded by
mido, so a byte sequence mido refuses is reported, never sent.
"""

import argparse
import os
import signal
import subprocess
import sys
import threading
import time

import mido

BACKEND = "mido.backends.rtmidi/UNIX_JACK"


def parse_bytes(text):
    return [int(part, 16) for part in text.replace(",", " ").split()]


def parse_message(text):
    try:
        return mido.Message.from_bytes(parse_bytes(text))
    except (ValueError, TypeError) as error:
        raise argparse.ArgumentTypeError("not a MIDI message: %r (%s)" % (text, error))


class Reply:
    def __init__(self, text):
        if "=" not in text:
            raise argparse.ArgumentTypeError("a reply is REQUEST=REPLY: %r" % text)
        request, answer = text.split("=", 1)
        self.pattern = [None if part == ".." else int(part, 16) for part in request.split()]
        self.messages = [parse_message(part) for part in answer.split(",") if part.strip()]

    def matches(self, data):
        if len(data) < len(self.pattern):
            return False
        return all(want is None or want == got for want, got in zip(self.pattern, data))


def hex_text(data):
    return " ".join("%02X" % byte for byte in data)


def port_connected(port):
    # jack_lsp -c lists a port's connections indented under its name.
    try:
        listing = subprocess.run(["jack_lsp", "-c", port], capture_output=True, text=True, timeout=10).stdout
    except (OSError, subprocess.TimeoutExpired):
        return False
    return any(line.startswith((" ", "\t")) and line.strip() for line in listing.splitlines())


def jack_connect(source, target):
    subprocess.run(["jack_connect", source, target], check=False, timeout=10)


def write_ready(path, out_port, in_port):
    temporary = path + ".part"
    with open(temporary, "w") as ready:
        ready.write("out %s\nin %s\n" % (out_port, in_port))
    os.replace(temporary, path)


def main():
    parser = argparse.ArgumentParser(description="A MIDI control surface on JACK.")
    parser.add_argument("--client", required=True)
    parser.add_argument("--ready")
    parser.add_argument("--send", action="append", type=parse_message, default=[])
    parser.add_argument("--wait-connected", action="store_true")
    parser.add_argument("--gap", type=float, default=0.01)
    parser.add_argument("--reply", action="append", type=Reply, default=[])
    parser.add_argument("--record")
    parser.add_argument("--connect-out", action="append", default=[])
    parser.add_argument("--connect-in", action="append", default=[])
    parser.add_argument("--expect", type=int)
    parser.add_argument("--seconds", type=float, default=30.0)
    options = parser.parse_args()

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())

    mido.set_backend(BACKEND)
    in_client = options.client + "-in"
    try:
        # The input's client first: a second JACK client of one name would be renamed.
        surface_in = mido.open_input("in", client_name=in_client)
        surface_out = mido.open_output("out", client_name=options.client)
    except (IOError, OSError, RuntimeError) as error:
        print("midi-surface: cannot open the JACK ports: %s" % error, file=sys.stderr)
        return 2
    out_port = options.client + ":out"
    in_port = in_client + ":in"

    record = open(options.record, "w") if options.record else None
    send_lock = threading.Lock()
    received = [0]

    def send(message):
        with send_lock:
            surface_out.send(message)

    def arrived(message):
        data = message.bytes()
        if record:
            record.write("%s\t%s\n" % (hex_text(data), message))
            record.flush()
        received[0] += 1
        for reply in options.reply:
            if reply.matches(data):
                for answer in reply.messages:
                    send(answer)
                break
        if options.expect is not None and received[0] >= options.expect:
            stop.set()

    surface_in.callback = arrived

    for target in options.connect_out:
        jack_connect(out_port, target)
    for source in options.connect_in:
        jack_connect(source, in_port)
    if options.ready:
        write_ready(options.ready, out_port, in_port)

    deadline = time.monotonic() + options.seconds
    if options.send:
        if options.wait_connected:
            while not stop.is_set() and time.monotonic() < deadline:
                if port_connected(out_port) and port_connected(in_port):
                    break
                time.sleep(0.05)
        for message in options.send:
            if stop.is_set():
                break
            send(message)
            time.sleep(options.gap)

    while not stop.is_set() and time.monotonic() < deadline:
        stop.wait(0.05)

    surface_in.callback = None
    surface_in.close()
    surface_out.close()
    if record:
        record.close()
    if options.expect is not None and received[0] < options.expect:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
