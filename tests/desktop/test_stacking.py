"""Windows that the program opens while its main window stays on top come up above it, transient for it."""

import os
import unittest

import pyatspi

from desktop import (MAIN_TITLE, SETTINGS_FILE, DesktopTestCase, PrintServer, click, is_showing, key,
                     screen_extents, stacking, wait_until)

# Each modal window: how it is opened from the main window, its title, and where its return button sits in
# its client area.
RETURNING_WINDOWS = [
    ("help", ("alt+h", "h"), "Orvana Help", (196 + 129 // 2, 492 + 48 // 2)),
    ("about", ("alt+h", "a"), "About the Author and Program", (202 + 105 // 2, 460 + 65 // 2)),
    ("conception date", ("alt+c",), "Conception Date !!!", (10 + 178 + 137 // 2, 120 + 348 + 65 // 2)),
]


class StackingAboveTheMainWindow(DesktopTestCase):
    def assertAbove(self, window, main):
        self.assertEqual(window.transient_for(), main.id, f"{window} is not transient for the main window")
        order = stacking()
        self.assertGreater(order.index(window.id), order.index(main.id), f"{window} is below the main window")

    def test_modal_windows_open_above_and_return_with_their_button(self):
        program = self.start()
        main = program.main_window()
        self.assertIn("_NET_WM_STATE_ABOVE", main.states())
        program.wait_active(main)
        for name, keys, title, button in RETURNING_WINDOWS:
            with self.subTest(window=name):
                key(*keys)
                window = program.wait_window(title)
                self.assertAbove(window, main)
                program.wait_active(window)
                window.click(*button)
                program.wait_no_window(title)
                program.wait_active(main)
        self.assertCleanExit(program, program.exit_via_menu())

    def test_stay_on_top_changes_the_shown_window(self):
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        self.assertIn("_NET_WM_STATE_ABOVE", main.states())

        def shown(name):
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == program.pid:
                    return pyatspi.findAllDescendants(app, lambda a: a.name == name and is_showing(a))
            return []

        def click_on(name):
            found = wait_until(lambda: shown(name), 15, f"{name!r} shown", interval=0.2)[0]
            x, y, width, height = screen_extents(found)
            click(x + width // 2, y + height // 2)

        for above in (False, True):
            with self.subTest(above=above):
                click_on("Defaults")
                click_on("Stay on top")
                wait_until(lambda: ("_NET_WM_STATE_ABOVE" in main.states()) == above, 10,
                           f"the window manager's above state to be {above}")
        self.assertCleanExit(program, program.exit_via_menu())

    def test_name_prompt_and_print_dialog_open_above(self):
        with PrintServer() as server:
            program = self.start(env=server.env)
            main = program.main_window()
            program.wait_active(main)
            key("alt+p")
            prompt = program.wait_window("Input Box")
            self.assertAbove(prompt, main)
            program.wait_active(prompt)
            key("A", "n", "n", "a", "Return")
            program.wait_no_window("Input Box")
            dialog = program.wait_window("Print", timeout=30)
            self.assertAbove(dialog, main)
            program.wait_active(dialog)
            key("Escape")
            wait_until(lambda: program.windows() == [main], 10, "the print dialog to close")
            program.wait_active(main)
            self.assertCleanExit(program, program.exit_via_menu())

    def test_message_box_opens_above(self):
        program = self.start()
        main = program.main_window()
        # A folder where the settings file must be: the exit cannot write and says so.
        os.makedirs(SETTINGS_FILE)
        program.wait_active(main)
        key("alt+x")
        box = wait_until(lambda: [w for w in program.windows(MAIN_TITLE) if w != main], 10, "the error box")[0]
        self.assertAbove(box, main)
        program.wait_active(box)
        key("Return")
        wait_until(lambda: program.windows(MAIN_TITLE) == [main], 10, "the error box to close")
        program.wait_active(main)
        self.assertIsNone(program.process.poll(), "the program ended although the settings were not written")
        os.rmdir(SETTINGS_FILE)
        self.assertCleanExit(program, program.exit_via_menu())


if __name__ == "__main__":
    unittest.main()
