"""Sounds with a sound server running, and leaving the program after they played."""

import datetime
import re
import unittest

from desktop import DesktopTestCase, key, run, today, wait_until, write_settings

ABOUT_TITLE = "About the Author and Program"


def sound_streams():
    """The program's playback streams that the sound server holds."""
    return re.findall(r"^\d+\s", run("pactl", "list", "short", "sink-inputs"), re.M)


class SoundAtExit(DesktopTestCase):
    def test_exit_after_sound2_of_the_about_window(self):
        for cycle in range(20):
            with self.subTest(cycle=cycle):
                program = self.start()
                main = program.main_window()
                program.wait_active(main)
                key("alt+h", "a")
                about = program.wait_window(ABOUT_TITLE)
                if cycle == 0:
                    # The sound really reaches the sound server, not only the program's own record.
                    wait_until(sound_streams, 10, "the about window's sound at the sound server")
                program.wait_active(about)
                key("Escape")
                program.wait_no_window(ABOUT_TITLE)
                self.assertCleanExit(program, program.exit_via_menu())

    def test_exit_after_the_delivery_day_sound(self):
        delivery_day_start = today() - datetime.timedelta(days=280)
        for cycle in range(5):
            with self.subTest(cycle=cycle):
                write_settings(SaveDate=delivery_day_start.isoformat())
                program = self.start()
                program.main_window()
                if cycle == 0:
                    wait_until(sound_streams, 10, "the delivery day sound at the sound server")
                self.assertCleanExit(program, program.exit_via_menu())


if __name__ == "__main__":
    unittest.main()
