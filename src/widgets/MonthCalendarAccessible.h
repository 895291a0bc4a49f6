#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace orvana {

class MonthCalendar;

// What assistive technology sees of a MonthCalendar, as it sees Qt's own calendar: the month as a button that
// opens the list of months, the year with its two arrows as buttons, a table of the shown six weeks whose
// columns are headed by the weekdays and whose cells are named by their dates (the selected day is the selected,
// and with the keyboard focus the focused, cell), and the today line as a button where it is shown.
class MonthCalendarAccessible : public QAccessibleWidget {
public:
    explicit MonthCalendarAccessible(MonthCalendar* calendar);
    ~MonthCalendarAccessible() override;

    // Makes Qt's accessibility use this interface for every MonthCalendar.
    static void install();
    // Tells assistive technology that the selected day's cell has the focus (after a change of day or month, or
    // when the calendar takes the keyboard focus).
    static void notifyFocusedDay(MonthCalendar* calendar);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // The parts, in the order of the children; the table's own children are its cells.
    enum class Kind { MonthButton, YearText, PreviousYear, NextYear, DayTable, TodayButton, Header, Day };
    // The interface of a part; index is the column of a header or the place (0 to 41) of a day.
    QAccessibleInterface* part(Kind kind, int index = 0) const;

private:
    MonthCalendar* calendar() const;

    mutable QHash<int, QAccessible::Id> m_parts;
};

} // namespace orvana
