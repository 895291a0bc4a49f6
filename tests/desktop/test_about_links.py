"""The About window's two links work from the keyboard as links do: Tab reaches each, Enter or Space opens it
through the desktop's opener (here a stand-in xdg-open that notes what it was given), and a screen reader finds
them as links."""

import os
import stat
import unittest

import pyatspi

from desktop import DesktopTestCase, accessible_descendants, accessible_window, key, wait_until

ABOUT = "About the Author and Program"


class AboutLinksByKeyboard(DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.bin = os.path.join(os.environ["ORVANA_DESKTOP_DIR"], "opener-bin")
        self.opened = os.path.join(os.environ["ORVANA_DESKTOP_DIR"], "opened.txt")
        os.makedirs(self.bin, exist_ok=True)
        for name in ("xdg-open", "xdg-email"):
            path = os.path.join(self.bin, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >>"{self.opened}"\n')
            os.chmod(path, stat.S_IRWXU)
        if os.path.exists(self.opened):
            os.remove(self.opened)

    def opened_links(self):
        if not os.path.exists(self.opened):
            return []
        with open(self.opened, encoding="utf-8") as f:
            return f.read().split()

    def tab_to(self, link, limit=8):
        for _ in range(limit):
            if link.getState().contains(pyatspi.STATE_FOCUSED):
                return
            key("Tab")
            # The bus reports the move a moment later.
            try:
                wait_until(lambda: link.getState().contains(pyatspi.STATE_FOCUSED), 0.5, "the focus")
                return
            except AssertionError:
                pass
        self.fail(f"Tab never reached the link {link.name!r}")

    def test_tab_reaches_each_link_and_enter_or_space_opens_it(self):
        program = self.start({"PATH": self.bin + os.pathsep + os.environ["PATH"]})
        main = program.main_window()
        program.wait_active(main)
        key("alt+h", "a")
        about = program.wait_window(ABOUT)
        program.wait_active(about)

        links = accessible_descendants(accessible_window(program, ABOUT), "link")
        self.assertEqual(len(links), 2, "the About window's links are not seen as links")
        mail = next(link for link in links if "@" in link.name)
        web = next(link for link in links if link is not mail)

        for link, press, expected in [(web, "Return", "http://" + web.name), (mail, "space", "mailto:")]:
            with self.subTest(link=link.name):
                before = len(self.opened_links())
                self.tab_to(link)
                key(press)
                opened = wait_until(lambda: self.opened_links()[before:], 10, f"{link.name} to be opened")
                self.assertEqual(len(opened), 1)
                self.assertTrue(opened[0].startswith(expected), opened[0])

        # The window stays open: a link is not its return button.
        self.assertTrue(about.is_viewable())
        key("Escape")
        program.wait_no_window(ABOUT)
        self.assertCleanExit(program, program.exit_via_menu())


if __name__ == "__main__":
    unittest.main()
