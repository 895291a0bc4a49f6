"""However the program ends, as long as it is asked to: the window manager's close, SIGTERM or SIGHUP save the
window's place and the picked day as the exit command does."""

import datetime
import os
import signal
import time
import unittest

from desktop import (MAIN_TITLE, SETTINGS_FILE, DesktopTestCase, close_by_window_manager, key, read_settings, run,
                     today, wait_until, write_settings)


class EndingsSaveTheSettings(DesktopTestCase):
    def run_moved_and_picked(self, end):
        """One run in which the user moves the window and picks tomorrow, ended by end(program, main)."""
        write_settings(Left=300, Top=150, StayOnTop=0)
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        wait_until(lambda: main.frame_position() == (300, 150), 10, "the frame at its stored place")
        run("xdotool", "windowmove", str(main.id), "420", "260")
        moved = wait_until(lambda: main.frame_position() if main.frame_position() != (300, 150) else None, 10,
                           "the window to move")
        key("Right")  # the calendar has the focus: tomorrow is picked
        end(program, main)
        self.assertCleanExit(program, program.wait_exit())
        stored = read_settings()
        self.assertEqual((int(stored["Left"]), int(stored["Top"])), moved)
        self.assertEqual(stored["SaveDate"], (today() + datetime.timedelta(days=1)).isoformat())
        self.assertEqual(stored["StayOnTop"], "0")

        # The next start opens where the run left off.
        program = self.start()
        main = program.main_window()
        wait_until(lambda: main.frame_position() == moved, 10,
                   f"the frame back at {moved} (it is at {main.frame_position()})")
        self.assertCleanExit(program, program.exit_via_menu())
        self.assertEqual(read_settings()["SaveDate"], (today() + datetime.timedelta(days=1)).isoformat())

    def test_window_managers_close_request(self):
        self.run_moved_and_picked(lambda program, main: close_by_window_manager(main))

    def test_sigterm(self):
        self.run_moved_and_picked(lambda program, main: program.process.send_signal(signal.SIGTERM))

    def test_sighup(self):
        self.run_moved_and_picked(lambda program, main: program.process.send_signal(signal.SIGHUP))

    def test_sigterm_followed_by_the_close_request_ends_it_once_saved(self):
        # A logging-out desktop may send both: the second comes to a program already ending.
        def end(program, main):
            program.process.send_signal(signal.SIGTERM)
            close_by_window_manager(main)
        self.run_moved_and_picked(end)

    def test_close_request_that_cannot_save_shows_the_box_and_leaves_the_window_open(self):
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        # A folder where the settings file must be: nothing can be written.
        os.makedirs(SETTINGS_FILE)
        close_by_window_manager(main)
        box = wait_until(lambda: [w for w in program.windows(MAIN_TITLE) if w != main], 10, "the error box")[0]
        program.wait_active(box)
        key("Return")
        wait_until(lambda: program.windows(MAIN_TITLE) == [main], 10, "the error box to close")
        self.assertTrue(main.is_viewable(), "the main window closed although the settings were not written")
        self.assertIsNone(program.process.poll(), "the program ended although the settings were not written")

        # Once the file can be written, the same close request ends the program, saved.
        os.rmdir(SETTINGS_FILE)
        program.wait_active(main)
        close_by_window_manager(main)
        self.assertCleanExit(program, program.wait_exit())
        self.assertEqual(read_settings()["StayOnTop"], "0")

    def test_signals_that_keep_coming_while_it_ends_change_nothing(self):
        # A desktop that logs out may send SIGTERM again and again: one that lands while the program takes itself
        # down must not end it as killed.
        program = self.start()
        program.wait_active(program.main_window())
        while program.process.poll() is None:
            try:
                os.kill(program.pid, signal.SIGTERM)
            except ProcessLookupError:
                break
            time.sleep(0.002)
        self.assertCleanExit(program, program.wait_exit())
        self.assertEqual(read_settings()["StayOnTop"], "0")

    def test_settings_that_cannot_be_saved_let_the_user_quit_without_saving(self):
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        os.makedirs(SETTINGS_FILE)
        key("alt+x")
        box = wait_until(lambda: [w for w in program.windows(MAIN_TITLE) if w != main], 10, "the error box")[0]
        program.wait_active(box)
        key("alt+q")
        self.assertCleanExit(program, program.wait_exit())
        self.assertTrue(os.path.isdir(SETTINGS_FILE))
        self.assertIn("Failed to set data for 'Left'", program.stderr())

    def test_sigterm_that_cannot_save_still_ends_the_program_and_logs_why(self):
        program = self.start()
        program.wait_active(program.main_window())
        os.makedirs(SETTINGS_FILE)
        program.process.send_signal(signal.SIGTERM)
        self.assertCleanExit(program, program.wait_exit())
        self.assertIn("orvana.settings", program.stderr())
        self.assertIn("Failed to set data for 'Left'", program.stderr())


if __name__ == "__main__":
    unittest.main()
