"""What the desktop tests share: the built program started as its own process, the way a user starts it, and
the X server, window manager and settings file seen the way that user would see them.

Runs inside tests/desktop/session.sh, which provides the display, the buses, the sound server, a window manager
(WINDOW_MANAGER, openbox unless the session was asked for another) and the notification area; ORVANA_BIN names the program to start and ORVANA_VERSION the version it was built at.
"""

import configparser
import ctypes
import datetime
import os
import re
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import unittest

ORVANA = os.environ.get("ORVANA_BIN", "orvana")
# The version the program was built at, handed over by the build with ORVANA_BIN: the title and the settings
# file's name carry it.
ORVANA_VERSION = os.environ.get("ORVANA_VERSION")
if not ORVANA_VERSION:
    raise RuntimeError("ORVANA_VERSION is not set: run the desktop tests through ctest, which sets it")
PRIVATE_CUPSD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "private-cupsd.sh")
MAIN_TITLE = f"Orvana v{ORVANA_VERSION}"
SETTINGS_FILE = os.path.join(
    os.environ.get("XDG_CONFIG_HOME", os.path.expanduser("~/.config")), "Quillmere", f"{MAIN_TITLE}.conf")

WINDOW_MANAGER = os.environ.get("ORVANA_DESKTOP_WM", "openbox")

# Words that the C library and the sanitizers print when the heap is damaged or memory is misused.
HEAP_FAULTS = re.compile(r"malloc|free\(\)|corrupted|double free|fastbin|AddressSanitizer|runtime error|"
                         r"Segmentation fault|Aborted")


def wait_until(condition, timeout=10.0, what="the condition", interval=0.05):
    """Polls condition until it returns a true value, which is returned; fails the test after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def run(*args, check=True):
    result = subprocess.run(args, capture_output=True, text=True, timeout=30)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout


# --- the X server and the window manager -------------------------------------------------------------------

def xdotool(*args):
    return run("xdotool", *args, check=False)


def key(*keys):
    """Types keys into the window that has the focus, as a keyboard does (XTEST, not sent events)."""
    run("xdotool", "key", "--delay", "40", *keys)


def pointer_position():
    found = re.search(r"x:(-?\d+) y:(-?\d+)", run("xdotool", "getmouselocation"))
    return (int(found.group(1)), int(found.group(2)))


def move_pointer(x, y):
    """Moves the pointer and waits until the X server has it there. xdotool's own wait (--sync) waits for the
    pointer to move, so for a pointer already at that place it waits some 15 seconds in vain."""
    if pointer_position() != (x, y):
        run("xdotool", "mousemove", "--sync", str(x), str(y))


def click(x, y, button=1):
    move_pointer(x, y)
    run("xdotool", "click", str(button))


def root_windows(atom):
    """Window ids of a window-list property of the root window, bottom first for the stacking list."""
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", run("xprop", "-root", atom).split("=", 1)[-1])]


def stacking():
    return root_windows("_NET_CLIENT_LIST_STACKING")


def active_window():
    ids = root_windows("_NET_ACTIVE_WINDOW")
    return ids[0] if ids and ids[0] else None


def _xlib():
    """libX11 with the prototypes the helpers here call."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(_XEvent)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XGetImage.restype = ctypes.POINTER(_XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x


def close_by_window_manager(window):
    """Asks the window manager to close window (_NET_CLOSE_WINDOW, as a task bar's Close or wmctrl -c does); the
    window manager passes it on to the program as WM_DELETE_WINDOW."""
    x = _xlib()
    dpy = x.XOpenDisplay(os.environ["DISPLAY"].encode())
    if not dpy:
        raise AssertionError("cannot open the display " + os.environ["DISPLAY"])
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window.id
        event.xclient.message_type = x.XInternAtom(dpy, b"_NET_CLOSE_WINDOW", 0)
        event.xclient.format = 32
        event.xclient.l[0] = 0  # no timestamp
        event.xclient.l[1] = 2  # from a pager or task bar: the user's own request
        # SubstructureRedirectMask | SubstructureNotifyMask: the window manager's way in.
        x.XSendEvent(dpy, x.XDefaultRootWindow(dpy), 0, (1 << 20) | (1 << 19), ctypes.byref(event))
        x.XFlush(dpy)
    finally:
        x.XCloseDisplay(dpy)


def window_manager_running():
    # The property outlives the window manager; its window does not.
    m = re.search(r"window id # (0x[0-9a-f]+)", run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False))
    return bool(m) and subprocess.run(["xwininfo", "-id", m.group(1)], capture_output=True).returncode == 0


class Window:
    """A top-level client window of the program, by its X id."""

    def __init__(self, wid):
        self.id = int(wid)

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    def __repr__(self):
        return f"Window(0x{self.id:x} {self.title()!r})"

    def prop(self, name):
        return run("xprop", "-id", str(self.id), name, check=False)

    def title(self):
        for name in ("_NET_WM_NAME", "WM_NAME"):
            m = re.search(r'= "(.*)"', self.prop(name))
            if m:
                return m.group(1)
        return ""

    def transient_for(self):
        m = re.search(r"window id # (0x[0-9a-f]+)", self.prop("WM_TRANSIENT_FOR"))
        return int(m.group(1), 16) if m else None

    def states(self):
        return re.findall(r"_NET_WM_STATE_\w+", self.prop("_NET_WM_STATE"))

    def frame_extents(self):
        """Left, right, top, bottom of the window manager's frame; zeros without a window manager."""
        numbers = re.findall(r"\d+", self.prop("_NET_FRAME_EXTENTS").split("=", 1)[-1])
        return tuple(int(n) for n in numbers) if len(numbers) == 4 else (0, 0, 0, 0)

    def client_geometry(self):
        """x, y, width, height of the client area on the screen."""
        info = run("xwininfo", "-id", str(self.id))
        field = lambda name: int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"))

    def frame_position(self):
        """The outer frame's top-left corner on the screen."""
        return self.frame_geometry()[:2]

    def frame_geometry(self):
        """x, y, width, height of the outer frame, as the window manager's _NET_FRAME_EXTENTS tell it."""
        x, y, width, height = self.client_geometry()
        left, right, top, bottom = self.frame_extents()
        return (x - left, y - top, width + left + right, height + top + bottom)

    def is_viewable(self):
        return "IsViewable" in run("xwininfo", "-id", str(self.id), check=False)

    def click(self, x, y, button=1):
        """Clicks at a point of the client area."""
        cx, cy, _, _ = self.client_geometry()
        click(cx + x, cy + y, button)


# --- the settings file ------------------------------------------------------------------------------------

def write_settings(**values):
    """Replaces the settings file with these values (Left=300, SaveDate="", ...); None leaves no file."""
    os.makedirs(os.path.dirname(SETTINGS_FILE), exist_ok=True)
    with open(SETTINGS_FILE, "w", encoding="utf-8") as f:
        f.write("[General]\n")
        for name, value in values.items():
            f.write(f"{name}={value}\n")


def read_settings():
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(SETTINGS_FILE, encoding="utf-8")
    return dict(parser["General"]) if parser.has_section("General") else {}


def remove_settings():
    if os.path.isdir(SETTINGS_FILE):
        shutil.rmtree(SETTINGS_FILE)
    elif os.path.exists(SETTINGS_FILE):
        os.remove(SETTINGS_FILE)


# --- the program ------------------------------------------------------------------------------------------

class Orvana:
    """One run of the program: started like a user starts it, left through its own commands."""

    def __init__(self, env=None):
        self._stderr = tempfile.TemporaryFile(mode="w+", encoding="utf-8", errors="replace")
        full_env = dict(os.environ)
        full_env.pop("QT_QPA_PLATFORM", None)
        full_env.update(env or {})
        self.process = subprocess.Popen([ORVANA], stdout=subprocess.DEVNULL, stderr=self._stderr, env=full_env)
        self.returncode = None

    @property
    def pid(self):
        return self.process.pid

    def windows(self, title=None, visible=True):
        """The program's top-level client windows, optionally those whose title starts with title."""
        args = ["search", "--all"]
        if visible:
            args.append("--onlyvisible")
        args += ["--pid", str(self.pid)]
        args += ["--name", "^" + re.escape(title) if title else ""]
        found = [Window(w) for w in xdotool(*args).split()]
        # Qt keeps a hidden leader window per program; only windows with a title are the user's.
        return [w for w in found if w.title()]

    def wait_window(self, title, timeout=15.0):
        """The visible window whose title starts with title, once the window manager has mapped it."""
        def find():
            self._check_alive()
            found = self.windows(title)
            return found[0] if found and found[0].is_viewable() else None
        return wait_until(find, timeout, f"the window {title!r}")

    def wait_no_window(self, title, timeout=10.0):
        wait_until(lambda: not self.windows(title), timeout, f"the window {title!r} to close")

    def main_window(self, timeout=15.0):
        return self.wait_window(MAIN_TITLE, timeout)

    def wait_active(self, window, timeout=10.0):
        """Waits for the window manager to make window the active one; without one there is nothing to wait
        for, the program gives itself the keyboard focus."""
        if not window_manager_running():
            return
        wait_until(lambda: active_window() == window.id, timeout, f"{window} to be the active window")

    def wait_exit(self, timeout=15.0):
        try:
            self.returncode = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout:g} s")
        return self.returncode

    def exit_via_menu(self, timeout=15.0):
        """E&xit on the menu bar, typed into the main window."""
        main = self.main_window()
        self.wait_active(main)
        key("alt+x")
        return self.wait_exit(timeout)

    def stderr(self):
        self._stderr.seek(0)
        return self._stderr.read()

    def kill(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait(10)

    def _check_alive(self):
        code = self.process.poll()
        if code is not None:
            raise AssertionError(f"the program ended with status {code}:\n{self.stderr()}")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()
        self._stderr.close()


class DesktopTestCase(unittest.TestCase):
    """Starts every test from no settings file, and never leaves a program behind."""

    def setUp(self):
        remove_settings()
        self._programs = []

    def tearDown(self):
        for program in self._programs:
            program.kill()
        # A window manager that a test stopped comes back for the next one.
        if not window_manager_running():
            start_window_manager()

    def start(self, env=None):
        program = Orvana(env)
        self._programs.append(program)
        self.addCleanup(program.__exit__)
        return program

    def assertCleanExit(self, program, status):
        self.assertEqual(status, 0, f"exit status {status}; stderr:\n{program.stderr()}")
        self.assertNotRegex(program.stderr(), HEAP_FAULTS)


def stop_window_manager():
    run("openbox", "--exit", check=False)
    wait_until(lambda: not window_manager_running(), 10, "openbox to stop")


def start_window_manager():
    # Started on its own, the new openbox outlives this process; it ends with the X server at teardown.
    subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                     start_new_session=True)
    wait_until(window_manager_running, 10, "openbox to start")


def today():
    return datetime.date.today()


# --- the accessibility bus --------------------------------------------------------------------------------

def accessible_window(program, title, timeout=15.0):
    """The window of the program with this title, as a screen reader finds it on the accessibility bus."""
    import pyatspi

    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.get_process_id() != program.pid:
                continue
            for window in app:
                if window is not None and window.name == title:
                    return window
        return None
    return wait_until(find, timeout, f"{title!r} on the accessibility bus", interval=0.2)


def accessible_descendants(root, role_name):
    """Every object below root whose role is role_name ("page tab", "text"...), in tree order."""
    import pyatspi
    return pyatspi.findAllDescendants(root, lambda a: a.getRoleName() == role_name)


def screen_extents(accessible):
    """x, y, width, height on the screen."""
    import pyatspi
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def is_showing(accessible):
    import pyatspi
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def is_selected(accessible):
    import pyatspi
    return accessible.getState().contains(pyatspi.STATE_SELECTED)


def window_text(program, window):
    """The texts of a window's labels (a message box's message among them), as a screen reader reads them."""
    root = accessible_window(program, window.title())
    return "\n".join(label.name for label in accessible_descendants(root, "label"))


def accessible_text(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


# --- answers measured at the X protocol ---------------------------------------------------------------------

class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Responsiveness:
    """Times, on a connection of its own to the X server, how long the program takes to answer a window
    manager's ping (_NET_WM_PING, answered by the GUI thread like any other event) and to repaint after a
    click, without the delays of starting a tool for each."""

    CLIENT_MESSAGE, ALL_PLANES, Z_PIXMAP = 33, ~0, 2

    def __init__(self):
        x = self.x = _xlib()
        xtst = self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                              ctypes.c_ulong]
        xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = x.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.dpy:
            raise AssertionError("cannot open the display " + os.environ["DISPLAY"])
        self.root = x.XDefaultRootWindow(self.dpy)
        self.protocols = x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        self.ping_atom = x.XInternAtom(self.dpy, b"_NET_WM_PING", 0)
        # The answer to a ping comes to the root window.
        x.XSelectInput(self.dpy, self.root, (1 << 17) | (1 << 19))
        self.fd = x.XConnectionNumber(self.dpy)
        self.serial = 0

    def close(self):
        self.x.XCloseDisplay(self.dpy)

    def ping(self, window, timeout):
        """Milliseconds until the program answered a ping to window; timeout (in seconds) counts as its own
        length, so that a program that never answers shows as kept from answering that long."""
        self.serial += 1
        event = _XEvent()
        event.xclient.type = self.CLIENT_MESSAGE
        event.xclient.window = window.id
        event.xclient.message_type = self.protocols
        event.xclient.format = 32
        event.xclient.l[0] = self.ping_atom
        event.xclient.l[1] = self.serial
        event.xclient.l[2] = window.id
        start = time.monotonic()
        self.x.XSendEvent(self.dpy, window.id, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.dpy)
        while True:
            while self.x.XPending(self.dpy):
                answer = _XEvent()
                self.x.XNextEvent(self.dpy, ctypes.byref(answer))
                c = answer.xclient
                if answer.type == self.CLIENT_MESSAGE and c.message_type == self.protocols and \
                        c.l[0] == self.ping_atom and c.l[1] == self.serial:
                    return (time.monotonic() - start) * 1000.0
            left = start + timeout - time.monotonic()
            if left <= 0:
                return timeout * 1000.0
            select.select([self.fd], [], [], left)

    def pixels(self, x, y, width, height):
        """The screen's contents in a rectangle, as bytes."""
        image = self.x.XGetImage(self.dpy, self.root, x, y, width, height, self.ALL_PLANES, self.Z_PIXMAP)
        if not image:
            raise AssertionError("the screen cannot be read")
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
        self.x.XDestroyImage(image)
        return data

    def click_until_repainted(self, point, area, timeout):
        """Milliseconds from a click at point (screen coordinates) until the contents of area (x, y, width,
        height) change; timeout (in seconds) when they do not."""
        before = self.pixels(*area)
        start = time.monotonic()
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, point[0], point[1], 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x.XSync(self.dpy, 0)
        while self.pixels(*area) == before:
            if time.monotonic() - start > timeout:
                return timeout * 1000.0
            time.sleep(0.002)
        return (time.monotonic() - start) * 1000.0


# --- the print server ---------------------------------------------------------------------------------------

class SlowJobs:
    """Stands between the program and a print server and, while held, freezes the server as a report's document
    starts on its way to it, as a server that is slow to take a job is; every question before that goes through
    at once. env holds what the program needs to find it."""

    def __init__(self, server):
        import threading
        self._server = server
        self._address = server.env["CUPS_SERVER"].rsplit(":", 1)
        self._listener = socket.socket()
        self._listener.bind(("127.0.0.1", 0))
        self._listener.listen(16)
        self.env = {"CUPS_SERVER": f"127.0.0.1:{self._listener.getsockname()[1]}"}
        self.held = threading.Event()
        self._closed = False
        threading.Thread(target=self._accept, daemon=True).start()

    def hold(self):
        self.held.set()

    def release(self):
        self.held.clear()
        self._server.resume()

    def close(self):
        self._closed = True
        self.release()
        self._listener.close()

    def _accept(self):
        import threading
        while not self._closed:
            try:
                client, _ = self._listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(client,), daemon=True).start()

    def _serve(self, client):
        try:
            server = socket.create_connection((self._address[0], int(self._address[1])))
        except OSError:
            client.close()
            return
        with client, server:
            while not self._closed:
                readable, _, _ = select.select([client, server], [], [], 0.1)
                for source in readable:
                    data = source.recv(65536)
                    if not data:
                        return
                    if source is client and self.held.is_set() and b"%PDF-" in data:
                        self._server.pause()
                    (server if source is client else client).sendall(data)


def free_port():
    """A loopback port that nothing listens on."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class PrintServer:
    """A CUPS server of the test's own on a free loopback port (tests/support/private-cupsd.sh), whose default
    queue keeps each job in a file. env holds what the program needs to find it; lang, when given, is the
    server's own language (LANG and LC_ALL), and extra_conf directives added to its configuration."""

    def __init__(self, lang=None, extra_conf=None):
        self.root = tempfile.mkdtemp(prefix="orvana-cups-")
        if extra_conf:
            os.makedirs(os.path.join(self.root, "cups"))
            with open(os.path.join(self.root, "cups", "extra.conf"), "w", encoding="utf-8") as f:
                f.write(extra_conf)
        port = free_port()
        self.env = {"CUPS_SERVER": f"127.0.0.1:{port}"}
        self.printed = os.path.join(self.root, "cups", "printed.pdf")
        server_env = dict(os.environ, LANG=lang, LC_ALL=lang) if lang else None
        self.process = subprocess.Popen(["bash", PRIVATE_CUPSD, os.path.join(self.root, "cups"), str(port)],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=server_env)
        try:
            wait_until(lambda: "scheduler is running" in self._tool("lpstat", "-r", check=False), 15,
                       "the print server")
            self._tool(shutil.which("lpadmin") or "/usr/sbin/lpadmin", "-p", "pdf", "-E", "-v",
                       "capture:" + self.printed)
            self._tool(shutil.which("lpadmin") or "/usr/sbin/lpadmin", "-d", "pdf")
        except BaseException:
            self.close()
            raise

    def _tool(self, *args, check=True):
        result = subprocess.run(args, env=dict(os.environ, **self.env), capture_output=True, text=True,
                                timeout=15)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def add_queue(self, name, uri, default=False):
        """A queue that sends its jobs to uri (an "ipp://" printer, or "capture:FILE")."""
        lpadmin = shutil.which("lpadmin") or "/usr/sbin/lpadmin"
        self._tool(lpadmin, "-p", name, "-E", "-v", uri)
        if default:
            self._tool(lpadmin, "-d", name)

    def pause(self):
        """Freezes the server, as a server that stopped answering does."""
        self.process.send_signal(signal.SIGSTOP)

    def resume(self):
        self.process.send_signal(signal.SIGCONT)

    def printed_text(self, timeout=30.0):
        """The text of the job the queue received, which is then removed."""
        wait_until(lambda: os.path.exists(self.printed) and os.path.getsize(self.printed) > 0, timeout,
                   "the printed report")
        time.sleep(0.2)  # the backend may still be writing
        text = run("pdftotext", "-layout", self.printed, "-")
        os.remove(self.printed)
        return text

    def close(self):
        if self.process.poll() is None:
            self.resume()
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(10)
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
