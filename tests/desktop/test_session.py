"""The program under a session manager that speaks XSMP, as a desktop's does: a checkpoint or a cancelled logout
saves what the run holds without ending its saving, and a logout with settings that cannot be written is told to
the manager, asks the user only where the manager allows it, and ends with the session."""

import datetime
import os
import queue
import subprocess
import threading
import unittest

from desktop import MAIN_TITLE, SETTINGS_FILE, DesktopTestCase, key, read_settings, today, wait_until

SESSION_MANAGER = os.environ.get("ORVANA_SESSION_MANAGER")


class SessionManager:
    """tests/desktop/session_manager.cpp: one client's session, driven line by line."""

    def __init__(self):
        self.process = subprocess.Popen([SESSION_MANAGER], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        first = self.expect("listening")
        self.address = first.split(" ", 1)[1]

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.strip())

    def expect(self, prefix, timeout=15.0):
        """The next line the manager prints, which must start with prefix."""
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError(f"the session manager said nothing within {timeout:g} s; expected {prefix!r}")
        if not line.startswith(prefix):
            raise AssertionError(f"the session manager said {line!r}; expected {prefix!r}")
        return line

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait(10)


@unittest.skipUnless(SESSION_MANAGER, "no session manager of the tests' own (libSM missing when built)")
class UnderASessionManager(DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.manager = SessionManager()
        self.addCleanup(self.manager.close)

    def start_in_session(self):
        program = self.start({"SESSION_MANAGER": self.manager.address})
        self.manager.expect("registered")
        main = program.main_window()
        program.wait_active(main)
        return program, main

    def test_what_changes_after_a_checkpoint_or_a_cancelled_logout_is_saved_at_the_end(self):
        for ending in ("checkpoint", "cancelled logout"):
            with self.subTest(ending):
                if os.path.exists(SETTINGS_FILE):
                    os.remove(SETTINGS_FILE)
                program, main = self.start_in_session()
                key("Right")  # the calendar has the focus: tomorrow is picked
                self.manager.send("save 1 any" if ending == "cancelled logout" else "save 0 any")
                self.manager.expect("save-done 1")
                if ending == "cancelled logout":
                    self.manager.send("cancelled")
                tomorrow = (today() + datetime.timedelta(days=1)).isoformat()
                wait_until(lambda: read_settings().get("SaveDate") == tomorrow, 10, "the session's save")

                # The run goes on, and its latest state is what its end writes.
                program.wait_active(main)
                key("Right")
                self.assertCleanExit(program, program.exit_via_menu())
                self.manager.expect("closed")
                self.assertEqual(read_settings()["SaveDate"], (today() + datetime.timedelta(days=2)).isoformat())

    def test_logout_without_leave_to_ask_reports_the_failure_and_ends_with_the_session(self):
        program, main = self.start_in_session()
        os.makedirs(SETTINGS_FILE)  # a folder where the file must be: nothing can be written
        self.manager.send("save 1 none")
        self.manager.expect("save-done 0")
        self.assertEqual(program.windows(MAIN_TITLE), [main], "a box came up without the manager's leave")
        self.manager.send("die")
        self.assertCleanExit(program, program.wait_exit())
        self.assertEqual(program.windows(MAIN_TITLE, visible=False), [])
        self.assertIn("Failed to set data for 'Left'", program.stderr())

    def test_logout_with_leave_to_ask_shows_the_box_and_the_users_choice_decides(self):
        program, main = self.start_in_session()
        os.makedirs(SETTINGS_FILE)
        # OK keeps the program, and with it the session: the logout is cancelled.
        self.manager.send("save 1 errors")
        self.manager.expect("interact-request error")
        box = wait_until(lambda: [w for w in program.windows(MAIN_TITLE) if w != main], 10, "the error box")[0]
        program.wait_active(box)
        key("Return")
        self.manager.expect("interact-done 1")
        self.manager.expect("save-done 0")
        self.manager.send("cancelled")
        self.assertIsNone(program.process.poll(), "the program ended although the user kept it")

        # Quit without saving lets the logout go on, and the program ends.
        self.manager.send("save 1 errors")
        self.manager.expect("interact-request error")
        box = wait_until(lambda: [w for w in program.windows(MAIN_TITLE) if w != main], 10, "the error box")[0]
        program.wait_active(box)
        key("alt+q")
        self.manager.expect("interact-done 0")
        self.manager.expect("save-done 1")
        self.assertCleanExit(program, program.wait_exit())


if __name__ == "__main__":
    unittest.main()
