"""At a scale other than 1 the window keeps its place as it does at 1: across runs, tray restores and snaps, with
the windows it opens at its corner. The stored Left and Top are Qt's logical pixels; the X server shows them
scaled."""

import unittest

from desktop import DesktopTestCase, click, key, read_settings, run, wait_until, write_settings
import test_position
import test_tray

SCREEN_WIDTH = 1280

# The screen is 640 x 500 logical pixels at scale 2 and 853 x 667 at 1.5: each place is one at which the whole
# window fits (at scale 2 the window is taller than the screen, so its title bar is at the top).
SCALES = [
    ("QT_SCALE_FACTOR 2", {"QT_SCALE_FACTOR": "2"}, None, 2.0, (70, 0)),
    ("QT_SCALE_FACTOR 1.5", {"QT_SCALE_FACTOR": "1.5"}, None, 1.5, (150, 40)),
    ("Xft.dpi 192", {}, "Xft.dpi:\t192\n", 2.0, (70, 0)),
]


def set_resources(text):
    """The X resources a desktop publishes on the root window (what xrdb loads); None removes them."""
    if text is None:
        run("xprop", "-root", "-remove", "RESOURCE_MANAGER")
    else:
        run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", text)


def on_screen(logical, scale):
    return tuple(round(v * scale) for v in logical)


class PlaceAtScale(DesktopTestCase):
    tray_icon = test_tray.TrayIcon.tray_icon
    hide_to_tray = test_tray.TrayIcon.hide_to_tray
    assert_restored_at_once = test_tray.TrayIcon.assert_restored_at_once
    drag_title_bar = test_position.StoredPosition.drag_title_bar

    def at_each_scale(self, check):
        for name, env, resources, scale, place in SCALES:
            with self.subTest(scale=name):
                set_resources(resources)
                try:
                    check(env, scale, place)
                finally:
                    set_resources(None)
                    for program in self._programs:
                        program.kill()

    def stored(self):
        values = read_settings()
        return int(values["Left"]), int(values["Top"])

    def test_place_kept_across_runs_tray_restores_and_opened_windows(self):
        self.at_each_scale(self.check_place_kept)

    def check_place_kept(self, env, scale, place):
        write_settings(Left=place[0], Top=place[1], StayOnTop=0)
        placed = on_screen(place, scale)
        program = self.start(env)
        main = program.main_window()
        program.wait_active(main)
        wait_until(lambda: main.frame_position() == placed, 10,
                   f"the frame at {placed} (it is at {main.frame_position()})")
        centre = self.hide_to_tray(program, main)
        click(*centre)
        self.assert_restored_at_once(main, placed)
        program.wait_active(main)
        key("alt+h", "a")
        about = program.wait_window("About the Author and Program")
        self.assertEqual(about.frame_position(), placed)
        key("Escape")
        program.wait_no_window("About the Author and Program")

        # Moved by the user: what is stored is where it went, and the next runs open there.
        run("xdotool", "windowmove", str(main.id), str(placed[0] + 60), str(placed[1]))
        moved = wait_until(lambda: main.frame_position() if main.frame_position() != placed else None, 10,
                           "the window to move")
        self.assertCleanExit(program, program.exit_via_menu())
        stored = self.stored()
        slack = 0 if scale.is_integer() else 1  # a logical pixel is not a whole number of screen pixels
        self.assertLessEqual(max(abs(a - b) for a, b in zip(on_screen(stored, scale), moved)), slack,
                             f"stored {stored} for a frame at {moved}")
        for cycle in range(2):
            program = self.start(env)
            main = program.main_window()
            wait_until(lambda: main.frame_position() == on_screen(stored, scale), 10,
                       f"run {cycle}: the frame at {on_screen(stored, scale)} (it is at {main.frame_position()})")
            self.assertCleanExit(program, program.exit_via_menu())
            self.assertEqual(self.stored(), stored)

    def test_snaps_onto_the_left_and_right_edges(self):
        self.at_each_scale(self.check_snaps)

    def check_snaps(self, env, scale, place):
        for edge in ("left", "right"):
            write_settings(Left=place[0], Top=place[1], StayOnTop=0)
            program = self.start(env)
            main = program.main_window()
            program.wait_active(main)
            wait_until(lambda: main.frame_position() == on_screen(place, scale), 10, "the stored place")
            x, y, width, _ = main.frame_geometry()
            # Dropped 4 screen pixels short of the edge.
            dx = -x + 4 if edge == "left" else SCREEN_WIDTH - 4 - (x + width)
            self.drag_title_bar(main, dx, 0)
            expected_x = 0 if edge == "left" else SCREEN_WIDTH - width
            wait_until(lambda: abs(main.frame_position()[0] - expected_x) <= 1 and main.frame_position()[1] == y,
                       10, f"the frame pulled onto the {edge} edge at x = {expected_x}, y = {y} "
                           f"(it is at {main.frame_position()})")
            snapped = main.frame_position()
            self.assertCleanExit(program, program.exit_via_menu())
            self.assertEqual(self.stored()[1], place[1])

            program = self.start(env)
            main = program.main_window()
            wait_until(lambda: main.frame_position() == snapped, 10,
                       f"the next run at {snapped} (it is at {main.frame_position()})")
            self.assertCleanExit(program, program.exit_via_menu())


if __name__ == "__main__":
    unittest.main()
