"""Coming back from the notification area under a window manager with the habits that a window must survive: it
puts a window that returns from hiding by its inner area, a title bar's height too high (metacity and marco do),
and gives the focus only to a window that asks for it (inner_area_wm.py)."""

import os
import subprocess
import sys
import time
import unittest

from desktop import (DesktopTestCase, click, key, read_settings, stop_window_manager, wait_until,
                     window_manager_running, write_settings)

HERE = os.path.dirname(os.path.abspath(__file__))


# The notification area fills the bottom 24 pixels of the 1024-pixel screen.
WORK_AREA_BOTTOM = 1000


class RestoreUnderAnInnerAreaWindowManager(DesktopTestCase):
    def use_window_manager(self, late=0.0):
        stop_window_manager()
        wm = subprocess.Popen([sys.executable, os.path.join(HERE, "inner_area_wm.py"), "--late", str(late)])
        self.addCleanup(lambda: (wm.kill(), wm.wait(10)))
        wait_until(window_manager_running, 10, "the window manager to start")

    def start_and_hide(self):
        write_settings(Left=300, Top=150, StayOnTop=0)
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        wait_until(lambda: main.frame_position() == (300, 150), 10,
                   f"the frame at its stored place (it is at {main.frame_position()})")
        key("alt+m")
        wait_until(lambda: not main.is_viewable(), 10, "the main window to hide")

        def icon():
            for window in program.windows(visible=False):
                x, y, w, h = window.client_geometry()
                if window.is_viewable() and y >= WORK_AREA_BOTTOM:
                    return (x + w // 2, y + h // 2)
            return None
        return program, main, wait_until(icon, 10, "the tray icon")

    def test_window_back_from_the_tray_is_active_and_where_it_was(self):
        self.use_window_manager()
        program, main, icon = self.start_and_hide()
        click(*icon)
        # Nothing but the program's own request gives it the focus here.
        program.wait_active(main, 5)
        wait_until(lambda: main.frame_position() == (300, 150), 2,
                   f"the window back at its place (it is at {main.frame_position()})")
        time.sleep(0.5)
        self.assertEqual(main.frame_position(), (300, 150), "the window left its place after coming back")
        self.assertCleanExit(program, program.exit_via_menu())
        self.assertEqual((read_settings()["Left"], read_settings()["Top"]), ("300", "150"))

    def test_place_saved_while_the_window_manager_is_still_placing_is_where_the_user_left_it(self):
        # The window manager carries out the move back only after five seconds; the program ends before.
        self.use_window_manager(late=5)
        program, main, icon = self.start_and_hide()
        click(*icon)
        program.wait_active(main, 5)
        wait_until(lambda: main.frame_position() == (300, 120), 5,
                   f"the window put by its inner area for a while (it is at {main.frame_position()})")
        self.assertCleanExit(program, program.exit_via_menu())
        self.assertEqual((read_settings()["Left"], read_settings()["Top"]), ("300", "150"))


if __name__ == "__main__":
    unittest.main()
