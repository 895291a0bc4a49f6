"""The captions' arrows reach their result fields, as the screen shows them."""

import os
import re
import subprocess
import unittest

from desktop import DesktopTestCase

CENTRAL_HEIGHT = 546
FIELDS_LEFT = 247  # the result fields' left edge in the central area


def last_dark_column(shot, x, y, width, height):
    """The rightmost column of the area that holds a dark (text) pixel, relative to x; -1 for none."""
    out = subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{x}+{y}", "-colorspace", "gray", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    columns = [int(m.group(1)) for m in re.finditer(r"^(\d+),\d+: \((\d+)", out, re.M) if int(m.group(2)) < 110]
    return max(columns, default=-1)


class CaptionArrows(DesktopTestCase):
    def test_every_arrow_ends_at_its_field(self):
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        shot = os.path.join(os.environ["ORVANA_DESKTOP_DIR"], "captions.png")
        subprocess.run(["import", "-window", "root", shot], check=True)
        x, y, _, height = main.client_geometry()
        central = y + height - CENTRAL_HEIGHT
        # Each caption's line with the arrow: its top and height in the central area.
        for name, top, rows in [("Label1", 250, 16), ("Label2", 281, 24), ("StaticText1", 318, 21),
                                ("Label5, second line", 366, 18), ("Label6", 411, 16), ("Label7", 442, 23),
                                ("Label9", 512, 16)]:
            with self.subTest(caption=name):
                end = last_dark_column(shot, x, central + top, FIELDS_LEFT - 1, rows)
                self.assertGreaterEqual(end, FIELDS_LEFT - 4, f"{name}'s arrow ends at x = {end}")
        self.assertCleanExit(program, program.exit_via_menu())


if __name__ == "__main__":
    unittest.main()
