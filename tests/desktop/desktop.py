"""What the desktop tests share: the built program started as its own process, the way a user starts it, and
the X server, window manager and settings file seen the way that user would see them.

Runs inside tests/desktop/session.sh, which provides the display, the buses, the sound server, openbox and the
notification area; ORVANA_BIN names the program to start.
"""

import configparser
import datetime
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

ORVANA = os.environ.get("ORVANA_BIN", "orvana")
SETTINGS_FILE = os.path.join(
    os.environ.get("XDG_CONFIG_HOME", os.path.expanduser("~/.config")), "Quillmere", "Orvana v2.73.conf")
MAIN_TITLE = "Orvana v2.73"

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


def click(x, y, button=1):
    run("xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button))


def root_windows(atom):
    """Window ids of a window-list property of the root window, bottom first for the stacking list."""
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", run("xprop", "-root", atom).split("=", 1)[-1])]


def stacking():
    return root_windows("_NET_CLIENT_LIST_STACKING")


def active_window():
    ids = root_windows("_NET_ACTIVE_WINDOW")
    return ids[0] if ids and ids[0] else None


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
        x, y, _, _ = self.client_geometry()
        left, _, top, _ = self.frame_extents()
        return (x - left, y - top)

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


def accessible_text(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)
