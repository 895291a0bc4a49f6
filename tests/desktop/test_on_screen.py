"""The window opens wholly on the screen's work area (the notification area excluded), whatever the stored or
designed place says: a place from a larger screen or resolution, and the designed place on a screen made small by
scaling or small of itself. A place that fits is kept as it is (test_position)."""
# Also under: metacity
# Also on a screen of: 1024x768

import os
import unittest

from desktop import DesktopTestCase, read_settings, wait_until, write_settings

# The screen less the 24-pixel notification area at the bottom, in screen pixels.
SCREEN = tuple(int(n) for n in os.environ.get("ORVANA_DESKTOP_SCREEN", "1280x1024").split("x"))
WORK_AREA = (0, 0, SCREEN[0], SCREEN[1] - 24)
# Scaled by 1.5 or 2, a screen smaller than this holds neither the window's height nor its width.
SCALED_CASES_FIT = SCREEN >= (1280, 1024)


def inside(frame, slack, area=WORK_AREA):
    """Whether frame lies in area; slack screen pixels may lie beyond, at a scale at which Qt rounds the area to
    whole logical pixels."""
    x, y, w, h = frame
    ax, ay, aw, ah = area
    return ax - slack <= x and ay - slack <= y and x + w <= ax + aw + slack and y + h <= ay + ah + slack


CASES = [
    # name, stored settings, environment, where the frame must end up: "inside", or the corner it must touch
    ("designed place", {}, {}, "inside"),
] + ([
    ("designed place at scale 1.5", {}, {"QT_SCALE_FACTOR": "1.5"}, "inside"),
    # At scale 2 the screen is 640 x 500 logical pixels: the window is taller than that, so its title bar stays
    # on the screen, at the top.
    ("designed place at scale 2", {}, {"QT_SCALE_FACTOR": "2"}, "top"),
] if SCALED_CASES_FIT else []) + [
    # Left on a larger screen, or at a higher resolution, than this run has.
    ("stored from a larger screen", {"Left": 700, "Top": 380}, {}, "inside"),
    ("stored beyond the right and bottom edges", {"Left": 1500, "Top": 1100}, {}, "bottom right"),
    ("stored beyond the left and top edges", {"Left": -600, "Top": -300}, {}, "top left"),
    ("stored half off the bottom", {"Left": 300, "Top": 800}, {}, "bottom"),
]


class WhollyOnScreen(DesktopTestCase):
    def check(self, name, settings, env, where):
        write_settings(StayOnTop=0, **settings)
        program = self.start(env)
        main = program.main_window()
        program.wait_active(main)

        def placed():
            x, y, w, h = frame = main.frame_geometry()
            right, bottom = WORK_AREA[0] + WORK_AREA[2], WORK_AREA[1] + WORK_AREA[3]
            if where == "top":
                return x >= 0 and x + w <= right and y == 0
            if not inside(frame, 1 if env.get("QT_SCALE_FACTOR") == "1.5" else 0):
                return False
            return {"inside": True, "bottom right": x + w == right and y + h == bottom,
                    "top left": (x, y) == (0, 0), "bottom": x == settings.get("Left") and y + h == bottom}[where]
        wait_until(placed, 10, f"{name}: the frame on the screen ({where}); it is at {main.frame_geometry()}")
        first = main.frame_position()
        self.assertCleanExit(program, program.exit_via_menu())

        # The place it was shown at is stored, and the next run opens there.
        stored = read_settings()
        program = self.start(env)
        main = program.main_window()
        wait_until(lambda: main.frame_position() == first, 10,
                   f"{name}: the next run at {first} (stored {stored['Left']}/{stored['Top']}; "
                   f"it is at {main.frame_position()})")
        self.assertCleanExit(program, program.exit_via_menu())

    def test_frame_opens_wholly_on_the_work_area(self):
        for name, settings, env, where in CASES:
            with self.subTest(case=name):
                try:
                    self.check(name, settings, env, where)
                finally:
                    for program in self._programs:
                        program.kill()


if __name__ == "__main__":
    unittest.main()
