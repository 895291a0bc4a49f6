"""The window manager's own close key, Alt+F4, ends the program and saves as the exit command does: every window
manager lets it, KWin among them, which honours a window's declared functions to the letter."""
# Also under: kwin_x11

import unittest

import test_endings
from desktop import DesktopTestCase, key


class CloseKey(DesktopTestCase):
    run_moved_and_picked = test_endings.EndingsSaveTheSettings.run_moved_and_picked

    def test_alt_f4_ends_the_program_saved(self):
        self.run_moved_and_picked(lambda program, main: key("alt+F4"))


if __name__ == "__main__":
    unittest.main()
