"""The astrological sign comes up with the main window, also where nothing ever activates the window: a native
Wayland compositor (weston, headless) shows the window but gives it no keyboard focus."""

import os
import shutil
import subprocess
import unittest

from desktop import MAIN_TITLE, DesktopTestCase, accessible_descendants, wait_until, write_settings

# The first day of the last period 1 January 2025 puts the delivery on 8 October 2025: Libra.
SAVED_DATE, DELIVERY, SIGN = "2025-01-01", "Wednesday 08 October 2025", "Libra"


@unittest.skipUnless(shutil.which("weston"), "weston is not installed (tools/install-deps.sh)")
class SignWithoutActivation(DesktopTestCase):
    def start_compositor(self):
        """A headless weston of the test's own; returns the environment that sends a program to it."""
        socket = "orvana-wayland"
        runtime = os.environ["XDG_RUNTIME_DIR"]
        log = open(os.path.join(os.environ.get("ORVANA_DESKTOP_DIR", runtime), "weston.log"), "w")
        self.addCleanup(log.close)
        weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--no-config", "--idle-time=0",
                                   f"--socket={socket}"], stdout=log, stderr=log)
        self.addCleanup(weston.wait, 10)
        self.addCleanup(weston.terminate)
        wait_until(lambda: os.path.exists(os.path.join(runtime, socket)), 10, "weston's socket")
        return {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": socket}

    def main_window_fields(self, program):
        """The main window's labels that carry a description, found on the accessibility bus."""
        import pyatspi

        def find():
            for app in pyatspi.Registry.getDesktop(0):
                if app is None or app.get_process_id() != program.pid:
                    continue
                for window in app:
                    if window is not None and window.name.startswith(MAIN_TITLE):
                        return {a.description: a for a in accessible_descendants(window, "label") if a.description}
            return None
        return wait_until(find, 15, "the main window on the accessibility bus", interval=0.2)

    def test_sign_is_shown_with_a_window_that_is_never_activated(self):
        env = self.start_compositor()
        write_settings(SaveDate=SAVED_DATE)
        program = self.start(env)
        fields = self.main_window_fields(program)
        wait_until(lambda: fields["Expected delivery date"].name == DELIVERY, 10, "the delivery date")
        sign = fields["Astrological sign"]
        wait_until(lambda: sign.name == SIGN, 5, f"the sign {SIGN!r} (the field shows {sign.name!r})")


if __name__ == "__main__":
    unittest.main()
