"""The icon in the notification area: a click on it brings the window back, a press alone does not."""

import time
import unittest

from desktop import DesktopTestCase, key, run, wait_until

# The notification area fills the bottom 24 pixels of the 1024-pixel screen.
WORK_AREA_BOTTOM = 1000


class TrayIcon(DesktopTestCase):
    def tray_icon(self, program):
        """The program's icon window, embedded in the notification area at the bottom of the screen."""
        def find():
            for window in program.windows(visible=False):
                if window.is_viewable() and window.client_geometry()[1] >= WORK_AREA_BOTTOM:
                    return window
            return None
        return wait_until(find, 10, "the tray icon")

    def test_restores_on_a_click_not_on_a_press_released_elsewhere(self):
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        placed = main.frame_position()
        key("alt+m")
        wait_until(lambda: not main.is_viewable(), 10, "the main window to hide")
        icon = self.tray_icon(program)
        x, y, w, h = icon.client_geometry()
        centre = (x + w // 2, y + h // 2)

        run("xdotool", "mousemove", "--sync", str(centre[0]), str(centre[1]), "mousedown", "1",
            "mousemove", "--sync", "400", "400", "mouseup", "1")
        # Nothing to poll for: the window must stay hidden for a while.
        time.sleep(1.5)
        self.assertFalse(main.is_viewable(), "a press released away from the icon restored the window")

        run("xdotool", "mousemove", "--sync", str(centre[0]), str(centre[1]), "click", "1")
        wait_until(main.is_viewable, 10, "the main window to come back")
        wait_until(lambda: main.frame_position() == placed, 10,
                   f"the window back at {placed} (it is at {main.frame_position()})")
        self.assertCleanExit(program, program.exit_via_menu())


if __name__ == "__main__":
    unittest.main()
