#!/usr/bin/env python3
"""Drops files on an X window the way a file manager does: an XDND source
(protocol version 5) offering text/uri-list, answering the target's request
for the data. Usage: xdnd-drop.py WINDOW-ID X Y PATH... (root coordinates).
Exits 0 once the target said it finished, 1 on a timeout."""

import ctypes
import sys
import time
import urllib.parse
from ctypes import POINTER, Structure, Union, byref, c_char_p, c_int, c_long, c_ubyte, c_ulong, c_void_p

TIMEOUT = 20.0
CLIENT_MESSAGE = 33
SELECTION_REQUEST = 30
SELECTION_NOTIFY = 31
PROP_MODE_REPLACE = 0


class ClientMessage(Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                ("window", c_ulong), ("message_type", c_ulong), ("format", c_int), ("l", c_long * 5)]


class SelectionRequest(Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                ("owner", c_ulong), ("requestor", c_ulong), ("selection", c_ulong), ("target", c_ulong),
                ("property", c_ulong), ("time", c_ulong)]


class Selection(Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                ("requestor", c_ulong), ("selection", c_ulong), ("target", c_ulong), ("property", c_ulong),
                ("time", c_ulong)]


class Event(Union):
    _fields_ = [("type", c_int), ("client", ClientMessage), ("request", SelectionRequest),
                ("selection", Selection), ("pad", c_long * 24)]


def main():
    target = int(sys.argv[1], 0)
    x, y = int(sys.argv[2]), int(sys.argv[3])
    uris = "".join("file://" + urllib.parse.quote(path) + "\r\n" for path in sys.argv[4:]).encode()

    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = c_void_p
    xlib.XOpenDisplay.argtypes = [c_char_p]
    xlib.XInternAtom.restype = c_ulong
    xlib.XInternAtom.argtypes = [c_void_p, c_char_p, c_int]
    xlib.XDefaultRootWindow.restype = c_ulong
    xlib.XDefaultRootWindow.argtypes = [c_void_p]
    xlib.XCreateSimpleWindow.restype = c_ulong
    xlib.XCreateSimpleWindow.argtypes = [c_void_p, c_ulong, c_int, c_int, c_int, c_int, c_int, c_ulong, c_ulong]
    xlib.XSetSelectionOwner.argtypes = [c_void_p, c_ulong, c_ulong, c_ulong]
    xlib.XSendEvent.argtypes = [c_void_p, c_ulong, c_int, c_long, POINTER(Event)]
    xlib.XChangeProperty.argtypes = [c_void_p, c_ulong, c_ulong, c_ulong, c_int, c_int, POINTER(c_ubyte), c_int]
    xlib.XPending.argtypes = [c_void_p]
    xlib.XNextEvent.argtypes = [c_void_p, POINTER(Event)]
    xlib.XFlush.argtypes = [c_void_p]

    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("no display")

    def atom(name):
        return xlib.XInternAtom(display, name.encode(), 0)

    source = xlib.XCreateSimpleWindow(display, xlib.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    selection = atom("XdndSelection")
    uri_list = atom("text/uri-list")
    xlib.XSetSelectionOwner(display, selection, source, 0)

    def tell(message, l1=0, l2=0, l3=0, l4=0):
        event = Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = target
        event.client.message_type = atom(message)
        event.client.format = 32
        event.client.l[:] = [source, l1, l2, l3, l4]
        xlib.XSendEvent(display, target, 0, 0, byref(event))
        xlib.XFlush(display)

    def wait_for(handle):
        end = time.monotonic() + TIMEOUT
        event = Event()
        while time.monotonic() < end:
            while xlib.XPending(display):
                xlib.XNextEvent(display, byref(event))
                if handle(event):
                    return True
            time.sleep(0.01)
        return False

    def status(event):
        return event.type == CLIENT_MESSAGE and event.client.message_type == atom("XdndStatus")

    def serve(event):
        if event.type == SELECTION_REQUEST:
            request = event.request
            data = (c_ubyte * len(uris)).from_buffer_copy(uris)
            xlib.XChangeProperty(display, request.requestor, request.property, request.target, 8,
                                 PROP_MODE_REPLACE, data, len(uris))
            notify = Event()
            notify.selection.type = SELECTION_NOTIFY
            notify.selection.requestor = request.requestor
            notify.selection.selection = request.selection
            notify.selection.target = request.target
            notify.selection.property = request.property
            notify.selection.time = request.time
            xlib.XSendEvent(display, request.requestor, 0, 0, byref(notify))
            xlib.XFlush(display)
            return False
        return event.type == CLIENT_MESSAGE and event.client.message_type == atom("XdndFinished")

    tell("XdndEnter", 5 << 24, uri_list)
    tell("XdndPosition", 0, (x << 16) | y, 0, atom("XdndActionCopy"))
    if not wait_for(status):
        sys.exit(1)
    tell("XdndDrop", 0, 0)
    sys.exit(0 if wait_for(serve) else 1)


if __name__ == "__main__":
    main()
