"""What a screen reader finds of the two calendars on the accessibility bus: a table of days whose cells are named
by their dates, the selected day the focused cell, headed by the weekdays, with the month and year controls and
the today line as named buttons that do what a click does."""

import datetime
import unittest

import pyatspi

from desktop import (DesktopTestCase, accessible_descendants, accessible_window, click, is_selected, key,
                     screen_extents, today, wait_until)

WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]


def long_date(day):
    """The C locale's long date, as the program names a day."""
    return f"{WEEKDAYS[day.weekday()]}, {day.day} {day.strftime('%B')} {day.year}"


def is_focused(accessible):
    return accessible.getState().contains(pyatspi.STATE_FOCUSED)


class CalendarOnTheAccessibilityBus(DesktopTestCase):
    def calendar_parts(self, window):
        tables = accessible_descendants(window, "table")
        self.assertEqual(len(tables), 1, "no table of days")
        table = tables[0]
        cells = [table.getChildAtIndex(i) for i in range(table.childCount)]
        days = [c for c in cells if c.getRoleName() == "table cell"]
        headers = [c for c in cells if "column header" in c.getRoleName()]
        buttons = {b.name: b for b in accessible_descendants(table.parent, "push button")}
        return table, days, headers, buttons

    def focused_day(self, days):
        return wait_until(lambda: next((d for d in days if is_focused(d)), None), 5, "a focused day")

    def check_calendar(self, window, start, today_line):
        table, days, headers, buttons = self.calendar_parts(window)
        self.assertEqual(len(days), 42)
        self.assertEqual(table.queryTable().nRows, 6)
        self.assertEqual(table.queryTable().nColumns, 7)
        self.assertEqual(sorted(h.name for h in headers), sorted(WEEKDAYS))
        focused = self.focused_day(days)
        self.assertEqual(focused.name, long_date(start))
        self.assertTrue(is_selected(focused))
        self.assertTrue(focused.getState().contains(pyatspi.STATE_FOCUSABLE))
        self.assertIn(start.strftime("%B"), buttons)
        self.assertIn("Previous year", buttons)
        self.assertIn("Next year", buttons)
        self.assertEqual(any(name.startswith("Today: ") for name in buttons), today_line)

        # The keys move the focused cell.
        key("Right")
        wait_until(lambda: self.focused_day(days).name == long_date(start + datetime.timedelta(days=1)), 5,
                   "the next day focused")
        # A cell is where it is painted: a click on it picks its day.
        target = next(d for d in days if d.name == long_date(start + datetime.timedelta(days=3)))
        x, y, w, h = screen_extents(target)
        click(x + w // 2, y + h // 2)
        wait_until(lambda: self.focused_day(days).name == target.name, 5, "the clicked day focused")
        # The year's buttons do what their arrows do.
        buttons["Next year"].queryAction().doAction(0)
        wait_until(lambda: table.name.endswith(str(start.year + 1)), 5, f"the table in {start.year + 1}")

    def test_both_calendars_are_tables_of_named_days(self):
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        self.check_calendar(accessible_window(program, main.title()), today(), True)

        key("alt+c")
        form1 = program.wait_window("Conception Date !!!")
        program.wait_active(form1)
        self.check_calendar(accessible_window(program, "Conception Date !!!"), today(), False)


if __name__ == "__main__":
    unittest.main()
