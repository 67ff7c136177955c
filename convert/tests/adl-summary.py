#!/usr/bin/env python3
"""Reads an AES31-3 audio decision list and prints what it says, one item a line.

Time codes are turned back into seconds at the list's own sample and frame
rates, after their separators were checked against those rates; source files
are named by URL and opened with the wave module. Any text that does not
follow the format is printed as an "error" line.
"""

import re
import sys
import urllib.parse
import wave

FRAME_SEPARATORS = {"24": "=", "25": ".", "30": "|"}
RATE_SEPARATORS = {"S44100": ("|", 44100), "S48000": ("/", 48000), "S88200": ("@", 88200), "S96000": ("*", 96000)}
SECTION = re.compile(r"^\s*<(/?)([A-Z_]+)>\s*$")
TIMECODE = re.compile(r"^(\d\d)(.)(\d\d)(.)(\d\d)([.,])(\d\d)(.)(\d\d\d\d)$")

errors = []


def fields(line):
    return [part for part in line.strip().split("\t") if part != ""]


def seconds(code, frames_per_second, frame_separator, rate_separator, rate):
    match = TIMECODE.match(code)
    if not match:
        errors.append("bad time code " + code)
        return 0.0
    hours, c1, minutes, c2, secs, d, frames, s, samples = match.groups()
    if c1 != frame_separator or c2 != frame_separator or s != rate_separator or d != ".":
        errors.append("separators of " + code + " do not match the rates")
    if int(frames) >= frames_per_second or int(minutes) > 59 or int(secs) > 59:
        errors.append("time code " + code + " out of range")
    if int(samples) >= rate / frames_per_second:
        errors.append("samples of " + code + " beyond a frame")
    return int(hours) * 3600 + int(minutes) * 60 + int(secs) + int(frames) / frames_per_second + int(samples) / rate


def unquote(text):
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        errors.append("not quoted: " + text)
        return text
    return text[1:-1]


def main(path):
    with open(path, encoding="utf-8") as handle:
        lines = handle.read().split("\n")
    if not lines[0].startswith("/*") or not lines[0].endswith("*/"):
        errors.append("no comment line first")
    sections = {}
    order = []
    current = None
    for line in lines[1:]:
        match = SECTION.match(line)
        if match:
            closing, name = match.groups()
            if closing:
                if name != current and not (name == "ADL" and current is None):
                    errors.append("end tag " + name + " inside " + str(current))
                current = None
            elif name != "ADL":
                if current is not None:
                    errors.append("section " + name + " inside " + current)
                current = name
                order.append(name)
                sections[name] = []
            continue
        if line.strip() and current:
            sections[current].append(line)
    print("sections " + " ".join(order))

    values = {}
    for name in ("SYSTEM", "SEQUENCE", "PROJECT", "VERSION"):
        for line in sections.get(name, []):
            parts = fields(line)
            values[parts[0]] = parts[1] if len(parts) > 1 else ""
    frame_rate = values.get("(SEQ_FRAME_RATE)", "")
    rate_name = values.get("(SEQ_SAMPLE_RATE)", "")
    if frame_rate not in FRAME_SEPARATORS or rate_name not in RATE_SEPARATORS:
        errors.append("unknown rates " + frame_rate + " " + rate_name)
        frame_rate, rate_name = "30", "S44100"
    rate_separator, rate = RATE_SEPARATORS[rate_name]
    fps = int(frame_rate)

    def to_seconds(code):
        return seconds(code, fps, FRAME_SEPARATORS[frame_rate], rate_separator, rate)

    print("title %s rate %d fps %d bits %s" % (unquote(values.get("(PROJ_TITLE)", '""')), rate, fps,
                                                values.get("(SYS_BIT_DEPTH)", "")))
    print("start %.6f" % to_seconds(values.get("(SEQ_DEST_START)", "")))
    for line in sections.get("TRACKLIST", []):
        parts = fields(line)
        print("track %s %s" % (parts[1], unquote(parts[2])))
    for line in sections.get("SOURCE_INDEX", []):
        parts = fields(line)
        if parts[0] != "(Index)" or parts[2] != "(F)" or not re.fullmatch(r"[0-9A-F]{32}", parts[4]):
            errors.append("bad index line " + line)
            continue
        url = unquote(parts[3])
        prefix = "url:file://localhost"
        if not url.startswith(prefix):
            errors.append("not a file URL: " + url)
            continue
        file_path = urllib.parse.unquote(url[len(prefix):])
        with wave.open(file_path, "rb") as audio:
            frames, file_rate = audio.getnframes(), audio.getframerate()
        print("index %s %s frames %d rate %d start %.6f length %.6f" % (
            parts[1], file_path, frames, file_rate, to_seconds(parts[5]), to_seconds(parts[6])))
    for line in sections.get("EVENT_LIST", []):
        parts = fields(line)
        if parts[0] == "(Entry)":
            if parts[2:4] != ["(Cut)", "I"] or parts[5] != "1" or parts[10] not in ("R", "M"):
                errors.append("bad entry line " + line)
                continue
            print("entry %s source %s track %s from %.6f in %.6f out %.6f %s" % (
                parts[1], parts[4], parts[6], to_seconds(parts[7]), to_seconds(parts[8]), to_seconds(parts[9]),
                parts[10]))
        elif parts[0] == "(Gain)":
            print("  gain track %s %s" % (parts[1], parts[2]))
        elif parts[0] in ("(Infade)", "(Outfade)"):
            print("  %s %.6f %s" % (parts[0][1:-1].lower(), to_seconds(parts[1]), " ".join(parts[2:])))
        elif parts[0] == "(Xfade)":
            print("  xfade with %s from %.6f to %.6f" % (parts[1], to_seconds(parts[2]), to_seconds(parts[3])))
        else:
            errors.append("unknown event line " + line)
    for error in errors:
        print("error " + error)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
