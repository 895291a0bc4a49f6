"""The stored position without a window manager: a run that does not move the window writes back what it read.
A file of its own, so that its desktop never has to bring the window manager back for other tests."""

import unittest

from desktop import stop_window_manager
from test_position import PositionRuns


class StoredPositionWithoutWindowManager(PositionRuns):
    def test_unmoved_window_keeps_its_position_without_a_window_manager(self):
        stop_window_manager()
        self.check_unchanged_over_runs(10)


if __name__ == "__main__":
    unittest.main()
