"""What a screen reader finds of the results on the accessibility bus: each value labelled by its caption, the
captions read without their dashed arrows, and each value that changes with the picked day announced."""

import datetime
import unittest

import pyatspi
from gi.repository import GLib

from desktop import DesktopTestCase, accessible_descendants, accessible_window, key, today, wait_until

# Caption as read out, and how many values it names.
CAPTIONS = {
    "When baby was probably conceived": 1,
    "Start of 2nd Trimester": 1,
    "Start of 3rd Trimester": 1,
    "Most babies will probably arrive between these dates": 2,
    "How many weeks & days pregnant": 1,
    "How many weeks & days left": 1,
    "Expected DELIVERY DATE": 1,
    "Your baby's astrological sign will be": 1,
}


def related(accessible, relation_type):
    found = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == relation_type:
            found += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return found


class ResultsOnTheAccessibilityBus(DesktopTestCase):
    def test_values_are_labelled_by_their_captions_and_changes_announced(self):
        program = self.start()
        main = program.main_window()
        program.wait_active(main)
        window = accessible_window(program, main.title())
        labels = accessible_descendants(window, "label")
        captions = {label.name: label for label in labels if related(label, pyatspi.RELATION_LABEL_FOR)}
        self.assertEqual(sorted(captions), sorted(CAPTIONS))
        values = []
        for name, count in CAPTIONS.items():
            with self.subTest(caption=name):
                named = related(captions[name], pyatspi.RELATION_LABEL_FOR)
                self.assertEqual(len(named), count)
                for value in named:
                    self.assertEqual(related(value, pyatspi.RELATION_LABELLED_BY), [captions[name]])
                values += named
        self.assertFalse([c for c in captions if "-" in c or ">" in c])
        delivery = related(captions["Expected DELIVERY DATE"], pyatspi.RELATION_LABEL_FOR)[0]
        self.assertIn(str((today() + datetime.timedelta(days=280)).year), delivery.name)

        # A new day picked: each value that changes is announced with its new text.
        announced = []
        listener = lambda event: announced.append((event.source.name, event.source.getRoleName()))
        pyatspi.Registry.registerEventListener(listener, "object:property-change:accessible-name")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, listener, "object:property-change:accessible-name")
        key("Right")
        context = GLib.MainContext.default()

        def changed_values():
            while context.iteration(False):
                pass
            return len({name for name, role in announced if role == "label"}) >= 7
        wait_until(changed_values, 10, f"the changed values to be announced (so far: {announced})")
        new_delivery = (today() + datetime.timedelta(days=281)).strftime("%d %B %Y")
        self.assertTrue(any(new_delivery in name for name, _ in announced), announced)
        self.assertCleanExit(program, program.exit_via_menu())


if __name__ == "__main__":
    unittest.main()
