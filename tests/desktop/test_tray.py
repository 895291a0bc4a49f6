"""The icon in the notification area: a click on it brings the window back where it stood, a press alone does
not; and it does so at once however the pointer came onto the icon."""
# Also under: metacity icewm

import time
import unittest

from desktop import DesktopTestCase, click, key, move_pointer, run, wait_until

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

    def hide_to_tray(self, program, main):
        """Minimise from the menu bar; returns the centre of the icon that takes the window's place."""
        program.wait_active(main)
        key("alt+m")
        wait_until(lambda: not main.is_viewable(), 10, "the main window to hide")
        x, y, w, h = self.tray_icon(program).client_geometry()
        return (x + w // 2, y + h // 2)

    def assert_restored_at_once(self, main, placed):
        wait_until(main.is_viewable, 2, "the main window to come back")
        wait_until(lambda: main.frame_position() == placed, 2,
                   f"the window back at {placed} (it is at {main.frame_position()})")

    def test_restores_on_a_click_not_on_a_press_released_elsewhere(self):
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        placed = main.frame_position()
        centre = self.hide_to_tray(program, main)

        move_pointer(*centre)
        run("xdotool", "mousedown", "1")
        move_pointer(400, 400)
        run("xdotool", "mouseup", "1")
        # Nothing to poll for: the window must stay hidden for a while.
        time.sleep(1.5)
        self.assertFalse(main.is_viewable(), "a press released away from the icon restored the window")

        click(*centre)
        self.assert_restored_at_once(main, placed)
        self.assertCleanExit(program, program.exit_via_menu())

    def test_every_restore_is_at_once_and_in_place_with_the_pointer_left_on_the_icon(self):
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        placed = main.frame_position()
        for restore in range(3):
            with self.subTest(restore=restore):
                centre = self.hide_to_tray(program, main)
                # From the second round on the icon comes back under the pointer, which never left it.
                click(*centre)
                self.assert_restored_at_once(main, placed)
        self.assertCleanExit(program, program.exit_via_menu())


if __name__ == "__main__":
    unittest.main()
