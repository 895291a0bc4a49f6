#!/usr/bin/env python3
"""How long a frozen print server keeps the main window from answering, measured on the built program.

Starts its own X server (Xvfb on a free display, no window manager) and its own CUPS server
(tests/support/private-cupsd.sh on a free loopback port, with a queue that keeps jobs in a file as the
default), then the program, and prints two reports with the keyboard, as a user does:

1. for "Ann", the server is frozen (SIGSTOP) the moment the print dialog has closed, while the job is being
   handed over;
2. for "Bea", the server is frozen while the dialog is open, and the dialog is then confirmed.

Each time the main window is pinged (_NET_WM_PING, answered by the program's GUI thread like any click or
repaint) every 20 ms for 3 s, the server is resumed, and the printed file must hold the report.

Prints the figures; exits 1 when the main window was kept from answering for more than 200 ms, or when a
report was not printed.

    tests/desktop/print_responsiveness.py BUILD/bin/orvana
"""

import ctypes
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PRIVATE_CUPSD = os.path.join(HERE, "..", "support", "private-cupsd.sh")
MAIN_TITLE = "^Orvana v2\\.73"
LIMIT_MS = 200


# --- a minimal Xlib client: send _NET_WM_PING, wait for the answer on the root window -------------------------

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY_MASK = 1 << 17
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class Pinger:
    def __init__(self, display):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                      ctypes.POINTER(XEvent)]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        self.root = self.x.XDefaultRootWindow(self.dpy)
        self.protocols = self.x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        self.ping_atom = self.x.XInternAtom(self.dpy, b"_NET_WM_PING", 0)
        self.x.XSelectInput(self.dpy, self.root, STRUCTURE_NOTIFY_MASK | SUBSTRUCTURE_NOTIFY_MASK)
        self.fd = self.x.XConnectionNumber(self.dpy)
        self.serial = 0

    def ping(self, window, timeout):
        """Milliseconds until the window's program answered a ping; None after timeout seconds."""
        self.serial += 1
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self.protocols
        event.xclient.format = 32
        event.xclient.l[0] = self.ping_atom
        event.xclient.l[1] = self.serial
        event.xclient.l[2] = window
        start = time.monotonic()
        self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.dpy)
        while True:
            while self.x.XPending(self.dpy):
                answer = XEvent()
                self.x.XNextEvent(self.dpy, ctypes.byref(answer))
                c = answer.xclient
                if answer.type == CLIENT_MESSAGE and c.message_type == self.protocols and \
                        c.l[0] == self.ping_atom and c.l[1] == self.serial:
                    return (time.monotonic() - start) * 1000.0
            left = start + timeout - time.monotonic()
            if left <= 0:
                return None
            select.select([self.fd], [], [], left)


# --- the programs ----------------------------------------------------------------------------------------------

def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise RuntimeError(f"timed out waiting for {what}")
        time.sleep(0.05)


def xdotool(*args):
    return subprocess.run(("xdotool",) + args, capture_output=True, text=True, timeout=30).stdout


def windows_named(pattern):
    return [int(w) for w in xdotool("search", "--onlyvisible", "--name", pattern).split()]


def cups_ready(env):
    answer = subprocess.run(["lpstat", "-r"], env=env, capture_output=True, text=True, timeout=10).stdout
    return "scheduler is running" in answer


def lpadmin(env, *args):
    tool = shutil.which("lpadmin") or "/usr/sbin/lpadmin"
    subprocess.run([tool] + list(args), env=env, check=True, capture_output=True, timeout=10)


def main():
    program = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="orvana-print-")
    children = []
    cupsd = None
    try:
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER"):
            env.pop(name, None)
        env.update(HOME=os.path.join(root, "home"), XDG_RUNTIME_DIR=os.path.join(root, "run"),
                   XDG_CONFIG_HOME=os.path.join(root, "home", ".config"), LC_ALL="C.UTF-8")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        os.makedirs(env["XDG_CONFIG_HOME"])

        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
        children.append(xvfb)
        os.close(write_end)
        with os.fdopen(read_end) as displayfd:
            env["DISPLAY"] = ":" + displayfd.readline().strip()
        os.environ["DISPLAY"] = env["DISPLAY"]

        port = free_port()
        env["CUPS_SERVER"] = f"127.0.0.1:{port}"
        cupsd = subprocess.Popen(["bash", PRIVATE_CUPSD, os.path.join(root, "cups"), str(port)],
                                 stderr=subprocess.DEVNULL)
        children.append(cupsd)
        wait_until(lambda: cups_ready(env), 15, "the CUPS server")
        printed = os.path.join(root, "cups", "printed.pdf")
        lpadmin(env, "-p", "pdf", "-E", "-v", "capture:" + printed)
        lpadmin(env, "-d", "pdf")

        orvana = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        children.append(orvana)
        main_window = wait_until(lambda: windows_named(MAIN_TITLE), 20, "the main window")[0]
        pinger = Pinger(env["DISPLAY"])
        baseline = [pinger.ping(main_window, 2.0) for _ in range(10)]

        def open_print_dialog(name):
            xdotool("windowfocus", "--sync", str(main_window))
            xdotool("key", "alt+p")
            prompt = wait_until(lambda: windows_named("^Input Box$"), 10, "the name prompt")[0]
            xdotool("windowfocus", "--sync", str(prompt))
            xdotool("type", "--delay", "40", name)
            xdotool("key", "Return")
            dialog = wait_until(lambda: windows_named("^Print$"), 20, "the print dialog")[0]
            time.sleep(0.5)
            xdotool("windowfocus", "--sync", str(dialog))
            return dialog

        def pings(seconds):
            gaps = []
            until = time.monotonic() + seconds
            while time.monotonic() < until:
                answer = pinger.ping(main_window, 5.0)
                gaps.append(answer if answer is not None else 5000.0)
                time.sleep(0.02)
            return gaps

        def printed_text():
            wait_until(lambda: os.path.exists(printed) and os.path.getsize(printed) > 0, 30, "the printed report")
            text = subprocess.run(["pdftotext", "-layout", printed, "-"], capture_output=True, text=True).stdout
            os.remove(printed)
            return text

        def describe(gaps):
            return (f"{len(gaps)} pings, median {sorted(gaps)[len(gaps) // 2]:.1f} ms, "
                    f"worst {max(gaps):.1f} ms")

        ok = True
        print(f"main window with an idle print server: median {sorted(baseline)[5]:.1f} ms, "
              f"worst {max(baseline):.1f} ms")

        # 1. The server freezes after the dialog has closed, while the job is being handed over.
        open_print_dialog("Ann")
        pressed = time.monotonic()
        xdotool("key", "Return")
        wait_until(lambda: not windows_named("^Print$"), 60, "the print dialog to close")
        os.kill(cupsd.pid, signal.SIGSTOP)
        closed = (time.monotonic() - pressed) * 1000.0
        gaps = pings(3.0)
        os.kill(cupsd.pid, signal.SIGCONT)
        resumed = time.monotonic()
        text = printed_text()
        print(f"1. server frozen as the dialog closed ({closed:.0f} ms after its OK); "
              f"for 3 s after: {describe(gaps)}; printed {(time.monotonic() - resumed) * 1000.0:.0f} ms "
              "after the server was resumed")
        if max(gaps) > LIMIT_MS or "Obstetric Printout for Ann" not in text:
            print(f"FAIL: kept from answering for more than {LIMIT_MS} ms, or not printed:\n" + text)
            ok = False

        # 2. The server is already frozen when the dialog is confirmed: the dialog waits, shut, until it answers.
        open_print_dialog("Bea")
        os.kill(cupsd.pid, signal.SIGSTOP)
        xdotool("key", "Return")
        gaps = pings(3.0)
        still_open = bool(windows_named("^Print$"))
        os.kill(cupsd.pid, signal.SIGCONT)
        resumed = time.monotonic()
        wait_until(lambda: not windows_named("^Print$"), 30, "the print dialog to close")
        closed = (time.monotonic() - resumed) * 1000.0
        gaps += pings(1.0)
        text = printed_text()
        print(f"2. server frozen before the dialog's OK: dialog still open after 3 s: {still_open}; "
              f"closed {closed:.0f} ms after the server was resumed; while frozen and after: {describe(gaps)}")
        if max(gaps) > LIMIT_MS or "Obstetric Printout for Bea" not in text:
            print(f"FAIL: kept from answering for more than {LIMIT_MS} ms, or not printed:\n" + text)
            ok = False
        return 0 if ok else 1
    finally:
        if cupsd and cupsd.poll() is None:
            os.kill(cupsd.pid, signal.SIGCONT)
        for child in reversed(children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(10)
                except subprocess.TimeoutExpired:
                    child.kill()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
