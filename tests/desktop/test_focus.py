"""The keyboard focus after the big buttons and the windows they open."""

import datetime
import unittest

from desktop import DesktopTestCase, key, read_settings, today

# The "Conception Date" button in the main window's central area, and the return button of its window.
CONCEPTION_DATE_BUTTON = (10 + 27 + 166 // 2, 13 + 122 + 85 // 2)
FORM1_RETURN_BUTTON = (10 + 178 + 137 // 2, 120 + 348 + 65 // 2)
CENTRAL_HEIGHT = 546


class FocusAfterTheBigButtons(DesktopTestCase):
    def test_arrow_key_after_conception_date_and_back_moves_the_day(self):
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        menu_bar = main.client_geometry()[3] - CENTRAL_HEIGHT
        main.click(CONCEPTION_DATE_BUTTON[0], CONCEPTION_DATE_BUTTON[1] + menu_bar)
        form1 = program.wait_window("Conception Date !!!")
        program.wait_active(form1)
        form1.click(*FORM1_RETURN_BUTTON)
        program.wait_no_window("Conception Date !!!")
        # The focus and the activation are back in the main window, on the calendar.
        program.wait_active(main)
        key("Right")
        self.assertCleanExit(program, program.exit_via_menu())
        self.assertEqual(read_settings()["SaveDate"], (today() + datetime.timedelta(days=1)).isoformat())

    def test_big_buttons_are_reached_with_tab(self):
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        # From the calendar, Tab goes round to the two buttons; space presses the one with the focus.
        key("Tab", "space")
        window = program.wait_window("Input Box")
        program.wait_active(window)
        key("Escape")
        program.wait_no_window("Input Box")
        program.wait_active(main)
        key("Tab", "space")  # from the print button, where the focus came back
        window = program.wait_window("Conception Date !!!")
        program.wait_active(window)
        key("Escape")
        program.wait_no_window("Conception Date !!!")
        self.assertCleanExit(program, program.exit_via_menu())


if __name__ == "__main__":
    unittest.main()
