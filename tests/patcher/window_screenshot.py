#!/usr/bin/env python3
"""The patcher's window on an X server (run under xvfb-run) during a slow download: a screenshot shows the status
text and a partly filled bar, and a close request from the title bar does not end the update.

usage: window_screenshot.py <patcher executable> <output.png>
"""
import ctypes
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import https_fixture  # noqa: E402
from https_fixture import finish, wait_until  # noqa: E402

TITLE = "Tavri Classic Patcher"
BAR = (24, 68, 455, 24)
STATUS = (24, 30, 455, 24)
GREEN = (6, 176, 37)


def fail(text):
    print("FAILED: " + text, file=sys.stderr)
    sys.exit(1)


def find_window():
    done = subprocess.run(["xdotool", "search", "--name", "^" + TITLE + "$"], capture_output=True, text=True)
    ids = done.stdout.split()
    return int(ids[0]) if ids else None


def send_close_request(window):
    """What a window manager sends when the title bar's close button is clicked: WM_DELETE_WINDOW."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(None)
    event = Event()
    event.message.type = 33  # ClientMessage
    event.message.window = window
    event.message.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.message.format = 32
    event.message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def read_ppm(data):
    """Width, height and RGB bytes of a binary PPM (P6) with maxval 255."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        fail("unexpected picture format")
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def main():
    patcher, out_png = sys.argv[1], os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="tavri-patcher-window-")
    try:
        certs = https_fixture.make_certificates(os.path.join(work, "certs"))
        root = os.path.join(work, "root")
        folder = os.path.join(work, "install")
        os.makedirs(root)
        os.makedirs(folder)
        shutil.copy(patcher, os.path.join(folder, TITLE))
        package = os.urandom(400000)
        with open(os.path.join(root, "Tavri.tca"), "wb") as f:
            f.write(package)
        https_fixture.TRICKLE_BYTES, https_fixture.TRICKLE_PAUSE = 4096, 0.04  # about 4 s for the file
        server = https_fixture.start(root, certs)
        base = "https://127.0.0.1:%d" % server.port
        with open(os.path.join(root, "manifest.json"), "w") as f:
            json.dump({"version": "1.2.0", "clientVersion": 510, "files": [{
                "name": "Tavri.tca", "url": base + "/trickle/Tavri.tca", "size": len(package),
                "sha256": hashlib.sha256(package).hexdigest()}]}, f)

        env = dict(os.environ, SDL_VIDEODRIVER="x11", SSL_CERT_FILE=certs["ca"], NO_PROXY="*", no_proxy="*")
        env.pop("TAVRI_ASSUME_ANSWER", None)
        run = subprocess.Popen([os.path.join(folder, TITLE), "--check-only", "--manifest", base + "/manifest.json"],
                               env=env, stderr=subprocess.PIPE, text=True)
        wait_until(lambda: any("tvhash" in r for r in server.requests), 30, "the patcher's download")
        time.sleep(1.5)
        wait_until(lambda: find_window() is not None, 30, "a window titled " + TITLE)
        window = find_window()

        xwd = subprocess.run(["xwd", "-silent", "-id", str(window)], capture_output=True, check=True).stdout
        subprocess.run(["convert", "xwd:-", "png:" + out_png], input=xwd, check=True)
        ppm = subprocess.run(["convert", "png:" + out_png, "-strip", "ppm:-"], capture_output=True, check=True).stdout
        width, height, pixels = read_ppm(ppm)
        print("screenshot %dx%d: %s" % (width, height, out_png))

        def pixel(x, y):
            i = (y * width + x) * 3
            return tuple(pixels[i:i + 3])

        x0, y0, w, h = BAR
        green = sum(1 for x in range(x0 + 1, x0 + w - 1) if pixel(x, y0 + h // 2) == GREEN)
        share = green / (w - 2)
        x0, y0, w, h = STATUS
        dark = sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if max(pixel(x, y)) < 100)
        print("bar filled %.0f%%, %d dark pixels of status text" % (share * 100, dark))
        if not 0.02 < share < 0.98:
            fail("the bar is not partly filled")
        if dark < 100:
            fail("no status text")

        # The title bar's close button only minimises the window; the update goes on to its end.
        send_close_request(window)
        time.sleep(0.3)
        if run.poll() is not None:
            fail("the patcher ended on a close request (exit %d)" % run.returncode)
        _, err = finish(run, 120, "the patcher to end")
        if run.returncode != 0:
            fail("patcher exit %d: %s" % (run.returncode, err))
        with open(os.path.join(folder, "Tavri.tca"), "rb") as f:
            if f.read() != package:
                fail("the package was not replaced")
        server.shutdown()
        server.server_close()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
