"""Printing through a print server that stops answering: the main window keeps answering clicks and repainting.

The server (a real cupsd of the test's own) is frozen with SIGSTOP, as a server that hangs is. A program that
waits for it on its GUI thread stays blocked for as long as the server stays frozen, seconds here; a window
that keeps working answers each event within a few milliseconds. Each event is timed on its own (a ping
answered, a click that repaints the window), so the 200 ms limit is the longest the window may go without
answering, not a total.
"""

import os
import shutil
import time
import unittest

from desktop import (DesktopTestCase, PrintServer, Responsiveness, SlowJobs, accessible_descendants,
                     accessible_window, close_by_window_manager, free_port, key, run, screen_extents, wait_until, window_text)

LIMIT_MS = 200
FROZEN_SECONDS = 3.0
# Escape while the dialog waits on the frozen server: how long the dialog may take to close.
CLOSE_LIMIT_S = 1.0
# Two days in the middle rows of the calendar (always days of the month shown), in the central area.
CALENDAR_DAYS = [(248 + 36 * 1 + 18, 32 + 120), (248 + 36 * 4 + 18, 32 + 120)]
CENTRAL_HEIGHT = 546


def open_print_dialog(program, main, name="Ann"):
    """Print the Results, the name typed into the prompt: the print dialog, active."""
    program.wait_active(main)
    key("alt+p")
    program.wait_active(program.wait_window("Input Box"))
    key(*name, "Return")
    dialog = program.wait_window("Print", timeout=30)
    program.wait_active(dialog)
    return dialog



class PrintingWithAFrozenServer(DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.server = PrintServer()
        self.addCleanup(self.server.close)
        self.probe = Responsiveness()
        self.addCleanup(self.probe.close)

    def answers_while_frozen(self, main, clicks):
        """The longest ping answer and, with clicks, the longest click-to-repaint while the server is frozen."""
        x, y, width, height = main.client_geometry()
        menu_bar = height - CENTRAL_HEIGHT
        days = [(x + dx, y + menu_bar + dy) for dx, dy in CALENDAR_DAYS]
        pings, repaints = [], []
        until = time.monotonic() + FROZEN_SECONDS
        while time.monotonic() < until:
            pings.append(self.probe.ping(main, 10.0))
            if clicks:
                repaints.append(self.probe.click_until_repainted(days[len(repaints) % 2], (x, y, width, height),
                                                                 10.0))
            time.sleep(0.02)
        return pings, repaints

    def report(self, what, values):
        if values:
            ordered = sorted(values)
            print(f"{what}: {len(values)}, median {ordered[len(values) // 2]:.1f} ms, worst {ordered[-1]:.1f} ms",
                  flush=True)

    def test_window_answers_while_a_frozen_server_takes_the_job(self):
        program = self.start(env=self.server.env)
        main = program.main_window()
        open_print_dialog(program, main, "Ann")
        key("Return")
        program.wait_no_window("Print")
        self.server.pause()
        pings, repaints = self.answers_while_frozen(main, clicks=True)
        self.server.resume()
        self.report("pings while the job waits on the frozen server", pings)
        self.report("clicks repainted while the job waits on the frozen server", repaints)
        self.assertLessEqual(max(pings), LIMIT_MS)
        self.assertLessEqual(max(repaints), LIMIT_MS)
        self.assertIn("Obstetric Printout for Ann", self.server.printed_text())
        self.assertCleanExit(program, program.exit_via_menu())

    def test_window_answers_while_the_dialog_waits_on_a_frozen_server(self):
        # Frozen while the dialog is open: confirming it asks the server about the chosen printer. The dialog
        # stays open until the server answers (the main window is then modally blocked, so only pings tell
        # whether the program still answers).
        program = self.start(env=self.server.env)
        main = program.main_window()
        open_print_dialog(program, main, "Bea")
        self.server.pause()
        key("Return")
        pings, _ = self.answers_while_frozen(main, clicks=False)
        self.server.resume()
        program.wait_no_window("Print", timeout=30)
        self.report("pings while the dialog waits on the frozen server", pings)
        self.assertLessEqual(max(pings), LIMIT_MS)
        self.assertIn("Obstetric Printout for Bea", self.server.printed_text())
        self.assertCleanExit(program, program.exit_via_menu())

    def test_escape_leaves_a_dialog_waiting_on_a_frozen_server(self):
        # Confirmed while the server is frozen, the dialog waits for it; Escape two seconds in closes it at once,
        # the main window is free again and answers, and nothing is printed once the server answers again.
        program = self.start(env=self.server.env)
        main = program.main_window()
        dialog = open_print_dialog(program, main, "Cy")
        self.server.pause()
        key("Return")
        time.sleep(2.0)
        self.assertTrue(dialog.is_viewable(), "the dialog closed before the server answered")
        escaped = time.monotonic()
        key("Escape")
        program.wait_no_window("Print", timeout=CLOSE_LIMIT_S)
        closed_ms = (time.monotonic() - escaped) * 1000
        pings, repaints = self.answers_while_frozen(main, clicks=True)
        self.server.resume()
        print(f"dialog closed {closed_ms:.0f} ms after Escape", flush=True)
        self.report("pings after Escape, the server still frozen", pings)
        self.report("clicks repainted after Escape, the server still frozen", repaints)
        self.assertLessEqual(max(pings), LIMIT_MS)
        self.assertLessEqual(max(repaints), LIMIT_MS)
        time.sleep(2.0)
        self.assertFalse(os.path.exists(self.server.printed), "a report was printed after Escape")
        self.assertCleanExit(program, program.exit_via_menu())


class ExitWhileTheReportIsHandedOver(DesktopTestCase):
    """The program is asked to end while the server is slow to take the report: the report is never lost
    without a word."""

    def setUp(self):
        super().setUp()
        self.server = PrintServer()
        self.addCleanup(self.server.close)
        self.slow = SlowJobs(self.server)
        self.addCleanup(self.slow.close)

    def hand_over_to_a_slow_server(self):
        program = self.start(env=self.slow.env)
        main = program.main_window()
        open_print_dialog(program, main)
        self.slow.hold()
        key("Return")
        program.wait_no_window("Print")
        return program, main

    def test_exit_waits_for_a_server_that_answers_soon(self):
        program, main = self.hand_over_to_a_slow_server()
        key("alt+x")
        time.sleep(1.0)
        self.assertIsNone(program.process.poll(), "the program ended before the report was handed over")
        self.slow.release()
        self.assertEqual(program.wait_exit(10), 0)
        self.assertIn("Obstetric Printout for Ann", self.server.printed_text())

    def test_exit_asks_and_no_keeps_the_program(self):
        program, main = self.hand_over_to_a_slow_server()
        key("alt+x")
        box = program.wait_window("Warning", timeout=10)
        self.assertIn("Quit without it?", window_text(program, box))
        program.wait_active(box)
        key("n")
        program.wait_no_window("Warning")
        self.assertIsNone(program.process.poll(), "the program ended")
        self.slow.release()
        self.assertIn("Obstetric Printout for Ann", self.server.printed_text())
        self.assertCleanExit(program, program.exit_via_menu())

    def test_window_manager_close_asks_and_yes_quits(self):
        program, main = self.hand_over_to_a_slow_server()
        close_by_window_manager(main)
        box = program.wait_window("Warning", timeout=10)
        program.wait_active(box)
        key("y")
        self.assertEqual(program.wait_exit(10), 0)


class PrintingToAPrinterOutOfReach(DesktopTestCase):
    """A network printer that cannot be reached: the server takes the job and keeps it. What it says about it
    (the IPP back end's messages, in the job's language, which is the program's) depends on language, and no
    reason keyword says it: the user learns that the report waits whatever the languages of the program and
    of the server."""

    def report_waits(self, program_lang, server_lang):
        server = PrintServer(lang=server_lang)
        self.addCleanup(server.close)
        server.add_queue("far", f"ipp://127.0.0.1:{free_port()}/ipp/print", default=True)
        program = self.start(env=dict(server.env, LANG=program_lang, LC_ALL=program_lang))
        main = program.main_window()
        open_print_dialog(program, main)
        key("Return")
        program.wait_no_window("Print")
        box = wait_until(lambda: [w for w in program.windows() if w != main], 30, "the notice")[0]
        # Nothing failed: the notice is for information.
        self.assertEqual(box.title(), "Information")
        text = window_text(program, box)
        self.assertIn('The report is waiting in the queue of the printer "far"', text)
        program.wait_active(box)
        key("Return")
        self.assertCleanExit(program, program.exit_via_menu())

    def test_german_program_english_server(self):
        self.report_waits("de_DE.UTF-8", "C.UTF-8")

    def test_english_program_german_server(self):
        self.report_waits("C.UTF-8", "de_DE.UTF-8")


class PrintingToAPausedPrinter(DesktopTestCase):
    def test_long_reason_wraps_in_the_notice(self):
        # The server's reason for the pause is a thousand characters without a space: the notice stays a box
        # of reasonable width, and the end of its text lies within it.
        server = PrintServer()
        self.addCleanup(server.close)
        server._tool("cupsdisable", "-r", "x" * 1000, "pdf")
        program = self.start(env=server.env)
        main = program.main_window()
        open_print_dialog(program, main)
        key("Return")
        program.wait_no_window("Print")
        box = wait_until(lambda: [w for w in program.windows() if w != main], 30, "the notice")[0]
        x, y, width, height = box.client_geometry()
        self.assertLessEqual(width, 700)
        label = [a for a in accessible_descendants(accessible_window(program, box.title()), "label")
                 if "paused" in a.name][0]
        self.assertTrue(label.name.endswith("It will print once the printer is resumed."), label.name)
        # Wrapped into lines within the box, rather than one line cut at its edge.
        lx, ly, lwidth, lheight = screen_extents(label)
        self.assertLessEqual(lx + lwidth, x + width, "the text is cut on the right")
        self.assertLessEqual(ly + lheight, y + height, "the text is cut at the bottom")
        self.assertGreaterEqual(lheight, 4 * 13, "the text is not wrapped")
        self.assertEqual(box.title(), "Information")
        program.wait_active(box)
        key("Return")
        self.assertCleanExit(program, program.exit_via_menu())


class PrintingToAQueueThatWantsAPassword(DesktopTestCase):
    def test_password_is_asked_and_cancel_is_told(self):
        server = PrintServer(extra_conf="<Policy password>\n  <Limit Create-Job Print-Job Send-Document>\n"
                                        "    AuthType Basic\n    Require valid-user\n    Order deny,allow\n"
                                        "  </Limit>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                        "</Policy>\n")
        self.addCleanup(server.close)
        server._tool(shutil.which("lpadmin") or "/usr/sbin/lpadmin", "-p", "pdf", "-o", "printer-op-policy=password")
        program = self.start(env=server.env)
        main = program.main_window()
        open_print_dialog(program, main)
        key("Return")
        prompt = program.wait_window("Print server", timeout=15)
        self.assertIn("asks for a user name and password", window_text(program, prompt))
        program.wait_active(prompt)
        key("Escape")
        box = wait_until(lambda: [w for w in program.windows() if w not in (main, prompt)], 15, "the error box")[0]
        self.assertIn("asks for a user name and password, and none was given", window_text(program, box))
        program.wait_active(box)
        key("Return")
        self.assertFalse(os.path.exists(server.printed))
        self.assertCleanExit(program, program.exit_via_menu())


class PrintingWithoutAPrinter(DesktopTestCase):
    def test_dialog_opens_on_a_pdf_file(self):
        # No print server answers, so there is no printer at all: the dialog opens on Qt's own PDF printer with
        # a file in the home folder, and the report lands there with the lines and fonts of paper.
        program = self.start(env={"CUPS_SERVER": f"127.0.0.1:{free_port()}"})
        main = program.main_window()
        open_print_dialog(program, main)
        key("Return")
        program.wait_no_window("Print")
        pdf = os.path.join(os.environ["HOME"], "Orvana report.pdf")
        wait_until(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0, 10, "the PDF file")
        self.assertEqual([w for w in program.windows() if w != main], [], "a box came with the PDF")
        lines = [" ".join(line.split()) for line in run("pdftotext", "-layout", pdf, "-").splitlines() if line.strip()]
        self.assertEqual(len(lines), 10, lines)
        self.assertTrue(lines[0].startswith("Obstetric Printout for Ann, dated "), lines[0])
        self.assertEqual(lines[1], "Congratulations.....")
        fonts = run("pdffonts", pdf)
        for font in ("LiberationSans-Bold ", "LiberationSans-BoldItalic ", "LiberationSans "):
            self.assertIn(font, fonts)
        self.assertCleanExit(program, program.exit_via_menu())


if __name__ == "__main__":
    unittest.main()
