"""The help window as a reader, a screen reader and a magnifier meet it."""

import subprocess
import unittest

from desktop import (DesktopTestCase, accessible_descendants, accessible_text, accessible_window, click, is_selected,
                     is_showing, key, screen_extents, wait_until)

HELP_TITLE = "Orvana Help"


class HelpWindow(DesktopTestCase):
    def open_help(self):
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        key("alt+h", "h")
        window = program.wait_window(HELP_TITLE)
        program.wait_active(window)
        return program, window, accessible_window(program, HELP_TITLE)

    def tabs(self, accessible):
        tabs = accessible_descendants(accessible, "page tab")
        self.assertEqual([t.name.strip() for t in tabs],
                         ["1. How to use the program", "2. Conception", "3. Boy or Girl", "4. The Embryo",
                          "5. Second Trimester", "6. Third Trimester"])
        return tabs

    def test_each_tab_is_reported_where_it_is_painted(self):
        program, window, accessible = self.open_help()
        x, y, width, height = window.client_geometry()
        rows = set()
        for tab in self.tabs(accessible):
            with self.subTest(tab=tab.name):
                tx, ty, tw, th = screen_extents(tab)
                self.assertTrue(x <= tx and tx + tw <= x + width and y <= ty and ty + th <= y + height,
                                f"{tab.name!r} at {(tx, ty, tw, th)} is outside the window {(x, y, width, height)}")
                rows.add(ty)
                # A click where the tab is reported picks that tab.
                click(tx + tw // 2, ty + th // 2)
                wait_until(lambda: is_selected(tab), 10, f"{tab.name!r} to be the current tab")
        self.assertEqual(len(rows), 2, "the six tabs stand in two rows")
        key("Escape")
        program.wait_no_window(HELP_TITLE)
        self.assertCleanExit(program, program.exit_via_menu())

    def test_middle_click_in_an_editable_page_pastes_nothing(self):
        # Something in the X selection, as after selecting text in another program.
        subprocess.run(["xsel", "--primary", "--input"], input="PASTED FROM ELSEWHERE", text=True, check=True,
                       timeout=10)
        program, window, accessible = self.open_help()
        tabs = self.tabs(accessible)
        for page in (3, 4, 5):
            with self.subTest(page=page + 1):
                tx, ty, tw, th = screen_extents(tabs[page])
                click(tx + tw // 2, ty + th // 2)
                wait_until(lambda: is_selected(tabs[page]), 10, "the page")
                memo = wait_until(lambda: [m for m in accessible_descendants(accessible, "text") if is_showing(m)],
                                  10, "the page's text")[0]
                before = accessible_text(memo)
                mx, my, mw, mh = screen_extents(memo)
                click(mx + mw // 2, my + mh // 2, button=2)
                # The press hands the focus to the button; the page's text stays as it was.
                wait_until(lambda: "Return to Program" in (focused_name(accessible) or ""), 10,
                           "the focus on the return button")
                self.assertEqual(accessible_text(memo), before)
        key("Escape")
        program.wait_no_window(HELP_TITLE)
        self.assertCleanExit(program, program.exit_via_menu())


def focused_name(root):
    import pyatspi
    found = pyatspi.findDescendant(root, lambda a: a.getState().contains(pyatspi.STATE_FOCUSED))
    return found.name if found else None


if __name__ == "__main__":
    unittest.main()
