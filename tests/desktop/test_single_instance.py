"""One Orvana per user: starting it again brings the running window forward, from the tray too, and the new
start ends with status 0, over the session bus or, without one, by the running program's lock."""
# Also under: metacity kwin_x11

import os
import subprocess
import unittest

from desktop import ORVANA, ORVANA_VERSION, DesktopTestCase, active_window, key, run, wait_until

APP_ID = os.environ["ORVANA_APP_ID"]
NO_BUS = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/bus"}


def tray_icons(program):
    """The program's icon windows embedded in the notification area at the bottom of the 1024-pixel screen."""
    return [w for w in program.windows(visible=False) if w.is_viewable() and w.client_geometry()[1] >= 1000]


class SecondStart(DesktopTestCase):
    def start_again(self, env=None, *args):
        """A second start as a user makes it; its exit status and what it printed."""
        again = subprocess.Popen([ORVANA, *args], env=dict(os.environ, **(env or {})), stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
        try:
            output, _ = again.communicate(timeout=15)
        except subprocess.TimeoutExpired:
            again.kill()
            again.communicate()
            self.fail("the second start did not end: a second copy of the program runs")
        return again.returncode, output

    def hide_to_tray(self, program, main):
        program.wait_active(main)
        key("alt+m")
        wait_until(lambda: not main.is_viewable(), 10, "the main window to hide")
        wait_until(lambda: tray_icons(program), 10, "the tray icon")

    def assert_back(self, program, main, placed):
        wait_until(main.is_viewable, 10, "the main window to come back")
        wait_until(lambda: main.frame_position() == placed, 5, f"the window back at {placed}")
        program.wait_active(main)
        wait_until(lambda: not tray_icons(program), 5, "the tray icon to leave")
        self.assertEqual(program.windows(), [main])

    def check_brought_back(self, env=None):
        program = self.start(env)
        main = program.main_window()
        program.wait_active(main)
        placed = main.frame_position()

        # --help and --version answer on their own, and leave the running window where it is.
        self.hide_to_tray(program, main)
        for option, expected in [("--version", f"Orvana {ORVANA_VERSION}"), ("--help", "Usage: orvana")]:
            with self.subTest(option=option):
                status, output = self.start_again(env, option)
                self.assertEqual(status, 0, output)
                self.assertIn(expected, output)
        self.assertFalse(main.is_viewable(), "an answer to an option brought the window back")

        # From the tray.
        status, output = self.start_again(env)
        self.assertEqual((status, output), (0, ""))
        self.assert_back(program, main, placed)

        # From behind another program's window.
        other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "another program"], env=dict(os.environ, LC_ALL="C"),
                                 stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (other.kill(), other.wait()))
        program_windows = set(w.id for w in program.windows())
        wait_until(lambda: active_window() not in program_windows and active_window(), 10, "the other window")
        status, output = self.start_again(env)
        self.assertEqual((status, output), (0, ""))
        self.assert_back(program, main, placed)

        self.assertIsNone(program.process.poll())
        self.assertCleanExit(program, program.exit_via_menu())

    def test_second_start_brings_the_window_back_over_the_session_bus(self):
        self.check_brought_back()

    def test_second_start_brings_the_window_back_without_a_session_bus(self):
        self.check_brought_back(NO_BUS)

    def test_the_running_program_answers_the_desktop_on_the_session_bus(self):
        program = self.start()
        main = program.main_window()
        placed = main.frame_position()
        owner = wait_until(lambda: run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                       "/org/freedesktop/DBus", "org.freedesktop.DBus.GetNameOwner",
                                       f"string:{APP_ID}", check=False), 10, "the program's name on the bus")
        unique = owner.split('"')[1]
        pid = run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                  "org.freedesktop.DBus.GetConnectionUnixProcessID", f"string:{unique}")
        self.assertEqual(int(pid.split()[-1]), program.pid)

        self.hide_to_tray(program, main)
        # As a desktop activates an application it is asked to start again.
        from gi.repository import Gio, GLib
        Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync(
            APP_ID, "/" + APP_ID.replace(".", "/"), "org.freedesktop.Application", "Activate",
            GLib.Variant("(a{sv})", ({},)), None, Gio.DBusCallFlags.NONE, 5000, None)
        self.assert_back(program, main, placed)
        self.assertCleanExit(program, program.exit_via_menu())


if __name__ == "__main__":
    unittest.main()
