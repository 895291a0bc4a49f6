"""Where the main window stands: the stored Left and Top are its outer frame's corner, and a run that does not
move the window writes back exactly what it read, with or without a window manager. Window managers differ in
where they put a frame and when they tell, so these run under more than one."""
# Also under: metacity icewm

import time
import unittest

from desktop import DesktopTestCase, read_settings, run, wait_until, write_settings

# The work area is the 1280 x 1024 screen less the 24-pixel notification area at the bottom.
WORK_AREA_RIGHT, WORK_AREA_BOTTOM = 1280, 1000


class PositionRuns(DesktopTestCase):
    """Runs of the program that leave its window where it opened."""

    def open_and_leave(self, left, top):
        """One run that does not move the window; returns the stored Left and Top afterwards."""
        program = self.start()
        main = program.main_window()
        wait_until(lambda: main.frame_position() == (left, top), 10,
                   f"the frame at {left}/{top} (it is at {main.frame_position()})")
        self.assertCleanExit(program, program.exit_via_menu())
        stored = read_settings()
        return int(stored["Left"]), int(stored["Top"])

    def check_unchanged_over_runs(self, runs):
        write_settings(Left=300, Top=150, StayOnTop=0)
        for cycle in range(runs):
            with self.subTest(cycle=cycle):
                self.assertEqual(self.open_and_leave(300, 150), (300, 150))


class StoredPosition(PositionRuns):
    def test_unmoved_window_keeps_its_position_under_a_window_manager(self):
        self.check_unchanged_over_runs(10)

    def frame_size(self):
        """The main window's outer size under this window manager, from a run of its own."""
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        size = main.frame_geometry()[2:]
        self.assertCleanExit(program, program.exit_via_menu())
        return size

    def test_positions_near_the_edges_open_where_they_were_stored(self):
        width, height = self.frame_size()
        # Within the ten pixels in which a window the user drags is pulled onto the edge.
        for left, top in [(5, 5), (WORK_AREA_RIGHT - width - 3, WORK_AREA_BOTTOM - height - 3)]:
            with self.subTest(left=left, top=top):
                write_settings(Left=left, Top=top)
                self.assertEqual(self.open_and_leave(left, top), (left, top))

    def test_extreme_stored_positions_start_and_leave_cleanly(self):
        # X11 keeps window positions in 16 bits, so such a window cannot stand where the file says; the program
        # still starts, shows it and leaves normally.
        for left in ("-2147483648", "2147483647"):
            with self.subTest(left=left):
                write_settings(Left=left, Top=left)
                program = self.start()
                program.main_window()
                self.assertCleanExit(program, program.exit_via_menu())

    def drag_title_bar(self, window, dx, dy):
        """Drags the window by its title bar as a hand does: it rests a moment before letting go."""
        x, y = window.frame_position()
        grab = (x + 150, y + 10)
        run("xdotool", "mousemove", "--sync", str(grab[0]), str(grab[1]), "mousedown", "1")
        for step in range(1, 11):
            run("xdotool", "mousemove", "--sync", str(grab[0] + dx * step // 10), str(grab[1] + dy * step // 10))
        time.sleep(0.5)
        run("xdotool", "mouseup", "1")

    def test_window_dropped_near_an_edge_is_pulled_onto_it_stored_and_reopens_there(self):
        width, _ = self.frame_size()
        for edge, dx, snapped in [("left", -294, (0, 150)), ("right", WORK_AREA_RIGHT - width - 3 - 300,
                                                                (WORK_AREA_RIGHT - width, 150))]:
            with self.subTest(edge=edge):
                write_settings(Left=300, Top=150)
                program = self.start()
                main = program.main_window()
                program.wait_active(main)
                wait_until(lambda: main.frame_position() == (300, 150), 10, "the frame at its stored place")
                self.drag_title_bar(main, dx, 0)
                wait_until(lambda: main.frame_position() == snapped, 10,
                           f"the frame pulled onto the {edge} edge (it is at {main.frame_position()})")
                self.assertCleanExit(program, program.exit_via_menu())
                stored = read_settings()
                self.assertEqual((int(stored["Left"]), int(stored["Top"])), snapped)
                self.assertEqual(self.open_and_leave(*snapped), snapped)


if __name__ == "__main__":
    unittest.main()
