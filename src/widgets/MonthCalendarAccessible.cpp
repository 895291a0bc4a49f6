/*
 * Gives assistive technology a tree of parts for each MonthCalendar once install has registered
 * the factory, which creates one MonthCalendarAccessible per calendar widget. That interface
 * creates a CalendarPartAccessible for a part the first time it is asked for, registers it with Qt
 * and keeps its id in m_parts, so later queries return the same object; its destructor deletes
 * them. A part stores only its kind, its index and a guarded pointer to the calendar, and
 * recomputes its name, rectangle and state from the calendar on every call. Its press action calls
 * the calendar's private moves, which it may reach as a friend.
 */
#include "widgets/MonthCalendarAccessible.h"

#include "components/Clock.h"
#include "components/DateConversion.h"
#include "widgets/MonthCalendar.h"

#include <QPointer>
#include <QWindow>

#include <array>

namespace orvana {

namespace {

using Kind = MonthCalendarAccessible::Kind;

// The shown grid is seven columns by six weeks: 42 days, so the day table has 7 headers plus 42
// cells, 49 children in all.
constexpr int kColumns = 7;
constexpr int kRows = 6;
// The calendar's own parts, in the order of its children; the today line comes last, where it is shown.
constexpr std::array kTopParts{Kind::MonthButton, Kind::YearText, Kind::PreviousYear,
                               Kind::NextYear,    Kind::DayTable, Kind::TodayButton};

// The cast is null when the interface Qt holds for the calendar is not one made by this factory.
MonthCalendarAccessible* CalendarInterface(MonthCalendar* calendar)
{
    return dynamic_cast<MonthCalendarAccessible*>(QAccessible::queryAccessibleInterface(calendar));
}

} // namespace

// One part of the calendar; it reads everything from the calendar as it stands, so it never goes stale.
class CalendarPartAccessible final : public QAccessibleInterface,
                                     public QAccessibleActionInterface,
                                     public QAccessibleTableInterface,
                                     public QAccessibleTableCellInterface {
public:
    // Index is a header's column (0 to 6) or a day's place in the grid (0 to 41); the other kinds
    // use 0.
    CalendarPartAccessible(MonthCalendar* calendar, Kind kind, int index)
        : m_calendar(calendar), m_kind(kind), m_index(index)
    {
    }

    Kind kind() const { return m_kind; }
    int index() const { return m_index; }

    // Invalid once the calendar is destroyed, which nulls the QPointer, and for the today button
    // while the today line is hidden.
    bool isValid() const override { return m_calendar && (m_kind != Kind::TodayButton || m_calendar->showTodayLine()); }
    // Parts are not QObjects; Qt knows them only by the id they were registered under.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_calendar ? m_calendar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        // Headers and days hang under the day table; every other part hangs directly under the
        // calendar's interface.
        MonthCalendarAccessible* calendar = m_calendar ? CalendarInterface(m_calendar) : nullptr;
        if (calendar && (m_kind == Kind::Header || m_kind == Kind::Day))
            return calendar->part(Kind::DayTable);
        return calendar;
    }

    int childCount() const override { return m_kind == Kind::DayTable ? kColumns + kColumns * kRows : 0; }
    QAccessibleInterface* child(int index) const override
    {
        if (m_kind != Kind::DayTable || index < 0 || index >= childCount() || !m_calendar)
            return nullptr;
        MonthCalendarAccessible* calendar = CalendarInterface(m_calendar);
        if (!calendar)
            return nullptr;
        // Headers come first, then days. For example, child 10 is day place 3, the fourth day of
        // the first shown week.
        return index < kColumns ? calendar->part(Kind::Header, index) : calendar->part(Kind::Day, index - kColumns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* part = dynamic_cast<const CalendarPartAccessible*>(child);
        if (m_kind != Kind::DayTable || !part)
            return -1;
        if (part->kind() == Kind::Header)
            return part->index();
        // The inverse of child: a day at place p is child p + 7; any other kind, or a non-part,
        // gives -1.
        return part->kind() == Kind::Day ? kColumns + part->index() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // A linear search of all 49 cells; x and y are screen coordinates because rect() maps each
        // cell to the screen.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* cell = child(i);
            if (cell && cell->rect().contains(x, y))
                return cell;
        }
        return nullptr;
    }

    QAccessible::Role role() const override
    {
        switch (m_kind) {
        case Kind::YearText:
            return QAccessible::StaticText;
        case Kind::DayTable:
            return QAccessible::Table;
        case Kind::Header:
            return QAccessible::ColumnHeader;
        case Kind::Day:
            return QAccessible::Cell;
        default:
            return QAccessible::Button;
        }
    }

    QString text(QAccessible::Text t) const override
    {
        // Only the Name text is provided; descriptions, values and the other texts are empty.
        if (!isValid() || t != QAccessible::Name)
            return {};
        const QLocale locale = m_calendar->locale();
        const QDate selected = m_calendar->selectedDate();
        switch (m_kind) {
        case Kind::MonthButton:
            return locale.standaloneMonthName(selected.month());
        case Kind::YearText:
            return QString::number(selected.year());
        case Kind::PreviousYear:
            return QStringLiteral("Previous year");
        case Kind::NextYear:
            return QStringLiteral("Next year");
        case Kind::DayTable:
            return locale.standaloneMonthName(selected.month()) + QLatin1Char(' ') + QString::number(selected.year());
        case Kind::TodayButton:
            // Today's date comes from Clock, not from the calendar's selection, and is shown in
            // the locale's short format after the caption.
            return m_calendar->todayCaption() + locale.toString(ToQDate(Clock::today()), QLocale::ShortFormat);
        case Kind::Header:
            // Header names follow the locale's first day of the week, worked out in weekday().
            return locale.dayName(weekday(), QLocale::LongFormat);
        case Kind::Day:
            return locale.toString(day(), QLocale::LongFormat);
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        // Hidden or invalid parts report an empty rectangle.
        if (!isValid() || !m_calendar->isVisible())
            return {};
        const QRect local = localRect();
        return QRect(m_calendar->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_calendar->isVisible();
        // Only day cells carry selection, focus and enabled state; the selected cell counts as
        // focused only while the calendar has the keyboard focus.
        if (m_kind == Kind::Day) {
            const DateValue value = ToDateValue(day());
            s.focusable = true;
            s.selectable = true;
            s.selected = day() == m_calendar->selectedDate();
            s.focused = s.selected && m_calendar->hasFocus();
            // A day outside the calendar's minimum and maximum is reported disabled, and doAction
            // will not pick it.
            s.disabled = value < m_calendar->minDate() || value > m_calendar->maxDate();
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The action interface is offered only to parts that have a press action, so YearText,
        // DayTable and Header offer none.
        if (type == QAccessible::ActionInterface && !actionNames().isEmpty())
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::TableInterface && m_kind == Kind::DayTable)
            return static_cast<QAccessibleTableInterface*>(this);
        if (type == QAccessible::TableCellInterface && m_kind == Kind::Day)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // --- the press action: what a click on the part does ---

    QStringList actionNames() const override
    {
        switch (m_kind) {
        case Kind::MonthButton:
        case Kind::PreviousYear:
        case Kind::NextYear:
        case Kind::TodayButton:
        case Kind::Day:
            return {pressAction()};
        default:
            return {};
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override
    {
        // Ignores an invalid part and every action name other than press.
        if (!isValid() || name != pressAction())
            return;
        switch (m_kind) {
        case Kind::MonthButton:
            m_calendar->showMonthList();
            break;
        case Kind::PreviousYear:
            // A year step is a move of twelve months, so the selected day moves with the shown
            // month.
            m_calendar->moveByMonths(-12);
            break;
        case Kind::NextYear:
            m_calendar->moveByMonths(12);
            break;
        case Kind::TodayButton:
            // Passing true makes a pick notify even when it lands on the day already selected.
            m_calendar->changeDate(Clock::today(), true);
            break;
        case Kind::Day:
            if (!state().disabled)
                m_calendar->changeDate(ToDateValue(day()), true);
            break;
        default:
            break;
        }
    }

    // --- the table of days ---

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // Cells are numbered row by row. For example, row 2, column 3 is child 7 + 14 + 3 = 24,
        // day place 17.
        if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
            return nullptr;
        return child(kColumns + row * kColumns + column);
    }
    // At most one cell is ever selected: the selected day, and only while it lies within the shown
    // six weeks.
    int selectedCellCount() const override { return selectedIndex() >= 0 ? 1 : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        const int index = selectedIndex();
        if (index < 0)
            return {};
        return {child(kColumns + index)};
    }
    QString columnDescription(int column) const override
    {
        // Header children sit at indexes 0 to 6, so the column number is also the child index.
        QAccessibleInterface* header = child(column);
        return header ? header->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return kColumns; }
    int rowCount() const override { return kRows; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // --- a day's cell ---

    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        // A day's header is the one in its column, e.g. day place 17 is under header 3.
        MonthCalendarAccessible* calendar = m_calendar ? CalendarInterface(m_calendar) : nullptr;
        if (!calendar)
            return {};
        return {calendar->part(Kind::Header, m_index % kColumns)};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_index % kColumns; }
    int rowIndex() const override { return m_index / kColumns; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Day places count from the first shown day, which may belong to the previous month.
    QDate day() const { return m_calendar->firstShownDay().addDays(m_index); }
    // Weekdays use Qt's numbering, 1 for Monday to 7 for Sunday. With Sunday first (7), column 0
    // gives (6 + 0) % 7 + 1 = 7 and column 1 gives (6 + 1) % 7 + 1 = 1, Monday.
    int weekday() const { return (m_calendar->locale().firstDayOfWeek() - 1 + m_index) % 7 + 1; }
    // Gives -1 when the selected date falls before or after the 42 shown days.
    int selectedIndex() const
    {
        if (!m_calendar)
            return -1;
        const qint64 index = m_calendar->firstShownDay().daysTo(m_calendar->selectedDate());
        return index >= 0 && index < kColumns * kRows ? int(index) : -1;
    }

    // The rectangle in calendar coordinates; rect() maps it to the screen.
    QRect localRect() const
    {
        using Part = MonthCalendar::Part;
        const QDate first = m_calendar->firstShownDay();
        // The weekday headings stand one row above the first week.
        const QRect firstWeek = m_calendar->dayRect(first).united(m_calendar->dayRect(first.addDays(kColumns - 1)));
        // The heading row is the first week's row moved up by one cell height.
        const QRect headings = firstWeek.translated(0, -m_calendar->cellSize().height());
        switch (m_kind) {
        case Kind::MonthButton:
            return m_calendar->partRect(Part::MonthName);
        case Kind::YearText:
            return m_calendar->partRect(Part::Year);
        case Kind::PreviousYear:
            return m_calendar->partRect(Part::YearDown);
        case Kind::NextYear:
            return m_calendar->partRect(Part::YearUp);
        case Kind::DayTable:
            // The table spans from the headings down to the last shown day, the 42nd.
            return headings.united(m_calendar->dayRect(first.addDays(kColumns * kRows - 1)));
        case Kind::TodayButton:
            return m_calendar->partRect(Part::TodayLine);
        case Kind::Header:
            return m_calendar->dayRect(first.addDays(m_index)).translated(0, -m_calendar->cellSize().height());
        case Kind::Day:
            return m_calendar->dayRect(day());
        }
        return {};
    }

    // Becomes null when the calendar is destroyed; isValid checks it before any part reads the
    // calendar.
    QPointer<MonthCalendar> m_calendar;
    const Kind m_kind;
    const int m_index;
};

namespace {

// Returns null for any other class or a non-widget object, so Qt falls back to another factory.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String(MonthCalendar::staticMetaObject.className()) && object && object->isWidgetType())
        return new MonthCalendarAccessible(static_cast<MonthCalendar*>(object));
    return nullptr;
}

} // namespace

// The calendar itself is a Grouping; its parts supply the buttons, text and table.
MonthCalendarAccessible::MonthCalendarAccessible(MonthCalendar* calendar)
    : QAccessibleWidget(calendar, QAccessible::Grouping)
{
}

MonthCalendarAccessible::~MonthCalendarAccessible()
{
    // Parts were registered with Qt's registry, so they are deleted through it by id.
    for (const QAccessible::Id id : std::as_const(m_parts))
        QAccessible::deleteAccessibleInterface(id);
}

void MonthCalendarAccessible::install()
{
    // The static's initialiser runs once, so repeated calls install the factory only once.
    static const bool installed = (QAccessible::installFactory(&Factory), true);
    Q_UNUSED(installed);
}

void MonthCalendarAccessible::notifyFocusedDay(MonthCalendar* calendar)
{
    // Sends nothing unless the calendar has the keyboard focus and some assistive client is
    // listening.
    if (!calendar->hasFocus() || !QAccessible::isActive())
        return;
    MonthCalendarAccessible* face = CalendarInterface(calendar);
    const qint64 index = calendar->firstShownDay().daysTo(calendar->selectedDate());
    // When the selected day is outside the shown grid there is no cell to focus.
    if (!face || index < 0 || index >= kColumns * kRows)
        return;
    QAccessibleEvent event(face->part(Kind::Day, int(index)), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

MonthCalendar* MonthCalendarAccessible::calendar() const
{
    return static_cast<MonthCalendar*>(widget());
}

int MonthCalendarAccessible::childCount() const
{
    // The today button is last in the list of parts, so hiding the today line just drops the final
    // child.
    return calendar()->showTodayLine() ? int(kTopParts.size()) : int(kTopParts.size()) - 1;
}

QAccessibleInterface* MonthCalendarAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return part(kTopParts[std::size_t(index)]);
}

int MonthCalendarAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; i < childCount(); ++i) {
        // Comparing pointers works because part() hands back the same cached interface on each
        // call.
        if (this->child(i) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface* MonthCalendarAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* part = child(i);
        if (part && part->rect().contains(x, y))
            return part;
    }
    return nullptr;
}

QAccessibleInterface* MonthCalendarAccessible::part(Kind kind, int index) const
{
    // Headers stay below 7 and days below 42, so kind * 100 + index never collides; e.g. day place
    // 17 gets key 717.
    const int key = int(kind) * 100 + index;
    if (const auto it = m_parts.constFind(key); it != m_parts.cend())
        return QAccessible::accessibleInterface(*it);
    auto* face = new CalendarPartAccessible(calendar(), kind, index);
    m_parts.insert(key, QAccessible::registerAccessibleInterface(face));
    return face;
}

} // namespace orvana
