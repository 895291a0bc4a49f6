#include "widgets/MonthCalendar.h"

#include "components/Clock.h"
#include "components/DateConversion.h"
#include "widgets/MonthCalendarAccessible.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>

namespace orvana {

namespace {

constexpr int kWeeksShown = 6;
constexpr int kDaysShown = 7 * kWeeksShown;
constexpr int kSpinnerWidth = 13;
constexpr int kYearRepeatDelay = 400;
constexpr int kYearRepeatInterval = 100;

QFont pixelFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

DateValue wholeDay(DateValue date)
{
    return std::clamp(std::trunc(date), kMinDateValue, kMaxDateValue);
}

void drawTriangle(QPainter& painter, const QRect& box, bool pointsUp)
{
    const QPoint c = box.center();
    const int half = std::clamp(std::min(box.width() / 2 - 2, box.height() - 4), 2, 6);
    const int base = pointsUp ? c.y() + half / 2 : c.y() - half / 2;
    const int apex = pointsUp ? base - half : base + half;
    const std::array<QPoint, 3> triangle{QPoint(c.x() - half, base), QPoint(c.x() + half, base), QPoint(c.x(), apex)};
    painter.drawPolygon(triangle.data(), int(triangle.size()));
}

} // namespace

struct MonthCalendar::Areas {
    QRect title;
    QRect monthName;
    QRect year;
    QRect yearUp;
    QRect yearDown;
    QRect header;
    QRect grid;
    QRect todayLine; // empty when the line is hidden
};

MonthCalendar::MonthCalendar(QWidget* parent)
    : QWidget(parent), m_titleFont(pixelFont(11, true)), m_dayFont(pixelFont(11, false)), m_monthMenu(new QMenu(this)),
      m_yearRepeat(new QTimer(this))
{
    MonthCalendarAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Every pixel is ours; the desktop palette never shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);

    connect(m_yearRepeat, &QTimer::timeout, this, [this] {
        // A box opened by a date-change handler can swallow the button's release.
        if (!QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
            m_yearRepeat->stop();
            return;
        }
        m_yearRepeat->setInterval(kYearRepeatInterval);
        stepYear();
    });

    m_date = wholeDay(Clock::today());
    dateShown();
}

// --- date and limits ---

void MonthCalendar::setDate(DateValue date)
{
    if (std::isnan(date))
        return;
    m_date = clamped(wholeDay(date));
    dateShown();
}

QDate MonthCalendar::selectedDate() const
{
    return ToQDate(m_date);
}

void MonthCalendar::setSelectedDate(QDate date)
{
    if (date.isValid())
        setDate(ToDateValue(date));
}

QDate MonthCalendar::minimumDate() const
{
    return ToQDate(m_minDate);
}

void MonthCalendar::setMinimumDate(QDate date)
{
    setMinDate(date.isValid() ? ToDateValue(date) : kMinDateValue);
}

QDate MonthCalendar::maximumDate() const
{
    return ToQDate(m_maxDate);
}

void MonthCalendar::setMaximumDate(QDate date)
{
    setMaxDate(date.isValid() ? ToDateValue(date) : kMaxDateValue);
}

void MonthCalendar::setMinDate(DateValue date)
{
    if (std::isnan(date))
        return;
    m_minDate = wholeDay(date);
    m_maxDate = std::max(m_maxDate, m_minDate);
    limitsChanged();
}

void MonthCalendar::setMaxDate(DateValue date)
{
    if (std::isnan(date))
        return;
    m_maxDate = wholeDay(date);
    m_minDate = std::min(m_minDate, m_maxDate);
    limitsChanged();
}

void MonthCalendar::limitsChanged()
{
    // Moving the selection into new limits is the program's doing, not the user's: no notification.
    m_date = clamped(m_date);
    dateShown();
}

DateValue MonthCalendar::clamped(DateValue date) const
{
    return std::clamp(date, m_minDate, m_maxDate);
}

void MonthCalendar::changeDate(DateValue date, bool notifyUnchanged)
{
    const DateValue oldDate = m_date;
    const DateValue newDate = clamped(wholeDay(date));
    if (newDate == oldDate && !notifyUnchanged)
        return;
    m_date = newDate;
    dateShown();
    emit OnDateChange(oldDate, newDate);
}

void MonthCalendar::moveByMonths(int months)
{
    // QDate keeps the day where it can and takes the month's last day where it cannot (31 Jan -> 28 Feb).
    changeDate(ToDateValue(selectedDate().addMonths(months)), false);
}

void MonthCalendar::stepYear()
{
    moveByMonths(12 * m_yearStep);
}

void MonthCalendar::dateShown()
{
    // Screen readers announce the name of the focused control when it changes, so the chosen day is read out.
    const QString name = locale().toString(selectedDate(), QLocale::LongFormat);
    if (name != accessibleName()) {
        setAccessibleName(name);
        // Setting the name does not notify the accessibility bridge on every Qt 6 release; this does.
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    MonthCalendarAccessible::notifyFocusedDay(this);
    update();
}

// --- appearance ---

void MonthCalendar::appearanceChanged()
{
    updateGeometry();
    update();
}

void MonthCalendar::setCellSize(QSize size)
{
    m_cellSize = size.expandedTo(QSize(1, 1));
    appearanceChanged();
}

void MonthCalendar::setShowTodayLine(bool show)
{
    m_showTodayLine = show;
    appearanceChanged();
}

void MonthCalendar::setShowTodayCircle(bool show)
{
    m_showTodayCircle = show;
    update();
}

void MonthCalendar::setTodayCaption(const QString& caption)
{
    m_todayCaption = caption;
    update();
}

void MonthCalendar::setTitleFont(const QFont& font)
{
    m_titleFont = font;
    appearanceChanged();
}

void MonthCalendar::setDayFont(const QFont& font)
{
    m_dayFont = font;
    update();
}

void MonthCalendar::setTitleColor(const QColor& color)
{
    m_titleColor = color;
    update();
}

void MonthCalendar::setTitleTextColor(const QColor& color)
{
    m_titleTextColor = color;
    update();
}

void MonthCalendar::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void MonthCalendar::setDayTextColor(const QColor& color)
{
    m_dayTextColor = color;
    update();
}

void MonthCalendar::setTodayCircleColor(const QColor& color)
{
    m_todayCircleColor = color;
    update();
}

void MonthCalendar::setSundayColor(const QColor& color)
{
    m_sundayColor = color;
    update();
}

void MonthCalendar::setSaturdayColor(const QColor& color)
{
    m_saturdayColor = color;
    update();
}

void MonthCalendar::setHolidayColor(const QColor& color)
{
    m_holidayColor = color;
    update();
}

void MonthCalendar::setSelectedColor(const QColor& color)
{
    m_selectedColor = color;
    update();
}

void MonthCalendar::setSelectedTextColor(const QColor& color)
{
    m_selectedTextColor = color;
    update();
}

void MonthCalendar::setOtherMonthColor(const QColor& color)
{
    m_otherMonthColor = color;
    update();
}

// --- geometry ---

int MonthCalendar::titleHeight() const
{
    return std::max(QFontMetrics(m_titleFont).height() + 8, 18);
}

QSize MonthCalendar::sizeHint() const
{
    const int rows = 1 + kWeeksShown + (m_showTodayLine ? 1 : 0);
    return {7 * m_cellSize.width(), titleHeight() + rows * m_cellSize.height()};
}

QSize MonthCalendar::minimumSizeHint() const
{
    return sizeHint();
}

MonthCalendar::Areas MonthCalendar::areas() const
{
    Areas g;
    const int cw = m_cellSize.width();
    const int ch = m_cellSize.height();
    const int titleH = titleHeight();
    g.title = QRect(0, 0, width(), titleH);

    // Title: "Month Year" and the year's arrows, centred as one group.
    const QFontMetrics titleMetrics(m_titleFont);
    const QDate shown = selectedDate();
    const int monthW = titleMetrics.horizontalAdvance(locale().standaloneMonthName(shown.month())) + 4;
    const int yearW = titleMetrics.horizontalAdvance(QString::number(shown.year())) + 4;
    const int gap = titleMetrics.horizontalAdvance(QLatin1Char(' '));
    const int groupW = monthW + gap + yearW + 1 + kSpinnerWidth;
    int x = (width() - groupW) / 2;
    g.monthName = QRect(x, 0, monthW, titleH);
    x += monthW + gap;
    g.year = QRect(x, 0, yearW, titleH);
    x += yearW + 1;
    const int spinnerH = std::min(titleH - 4, 20);
    const int spinnerTop = (titleH - spinnerH) / 2;
    g.yearUp = QRect(x, spinnerTop, kSpinnerWidth, spinnerH / 2);
    g.yearDown = QRect(x, spinnerTop + spinnerH / 2, kSpinnerWidth, spinnerH - spinnerH / 2);

    // Below the title the rows keep their cell height; room to spare goes equally above and below them.
    const int rows = 1 + kWeeksShown + (m_showTodayLine ? 1 : 0);
    const int left = std::max(0, (width() - 7 * cw) / 2);
    const int top = titleH + std::max(0, height() - titleH - rows * ch) / 2;
    g.header = QRect(left, top, 7 * cw, ch);
    g.grid = QRect(left, top + ch, 7 * cw, kWeeksShown * ch);
    if (m_showTodayLine)
        g.todayLine = QRect(left, g.grid.bottom() + 1, 7 * cw, ch);
    return g;
}

QDate MonthCalendar::firstShownDay() const
{
    const QDate date = selectedDate();
    const QDate first(date.year(), date.month(), 1);
    // At least one day of the month before is always shown, so it can be clicked.
    int lead = (first.dayOfWeek() - locale().firstDayOfWeek() + 7) % 7;
    if (lead == 0)
        lead = 7;
    return first.addDays(-lead);
}

QRect MonthCalendar::dayRect(QDate day) const
{
    const qint64 index = firstShownDay().daysTo(day);
    if (!day.isValid() || index < 0 || index >= kDaysShown)
        return {};
    const QRect grid = areas().grid;
    const int i = static_cast<int>(index);
    return {grid.left() + (i % 7) * m_cellSize.width(), grid.top() + (i / 7) * m_cellSize.height(), m_cellSize.width(),
            m_cellSize.height()};
}

QRect MonthCalendar::partRect(Part part) const
{
    const Areas g = areas();
    switch (part) {
    case Part::MonthName:
        return g.monthName;
    case Part::Year:
        return g.year;
    case Part::YearUp:
        return g.yearUp;
    case Part::YearDown:
        return g.yearDown;
    case Part::TodayLine:
        return g.todayLine;
    }
    return {};
}

// --- painting ---

void MonthCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Areas g = areas();
    const QLocale loc = locale();
    const QDate selected = selectedDate();
    const QDate today = ToQDate(Clock::today());

    painter.fillRect(rect(), m_backgroundColor);

    painter.fillRect(g.title, m_titleColor);
    painter.setFont(m_titleFont);
    painter.setPen(m_titleTextColor);
    painter.drawText(g.monthName, Qt::AlignCenter, loc.standaloneMonthName(selected.month()));
    painter.drawText(g.year, Qt::AlignCenter, QString::number(selected.year()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_titleTextColor);
    drawTriangle(painter, g.yearUp, true);
    drawTriangle(painter, g.yearDown, false);
    painter.setBrush(Qt::NoBrush);

    painter.setFont(m_dayFont);
    const QFontMetrics dayMetrics(m_dayFont);
    painter.setPen(m_titleColor);
    for (int column = 0; column < 7; ++column) {
        const int weekday = (loc.firstDayOfWeek() - 1 + column) % 7 + 1;
        QString name = loc.dayName(weekday, QLocale::ShortFormat);
        if (dayMetrics.horizontalAdvance(name) > m_cellSize.width() - 2)
            name = loc.dayName(weekday, QLocale::NarrowFormat);
        const QRect cell(g.header.left() + column * m_cellSize.width(), g.header.top(), m_cellSize.width(),
                         m_cellSize.height() - 1);
        painter.drawText(cell, Qt::AlignCenter, name);
    }
    painter.drawLine(g.header.bottomLeft(), g.header.bottomRight());

    QDate day = firstShownDay();
    for (int i = 0; i < kDaysShown; ++i, day = day.addDays(1)) {
        const DateValue value = ToDateValue(day);
        if (value < m_minDate || value > m_maxDate)
            continue;
        const QRect cell(g.grid.left() + (i % 7) * m_cellSize.width(), g.grid.top() + (i / 7) * m_cellSize.height(),
                         m_cellSize.width(), m_cellSize.height());
        QColor textColor = m_dayTextColor;
        if (day.month() != selected.month())
            textColor = m_otherMonthColor;
        else if (day.dayOfWeek() == Qt::Sunday)
            textColor = m_sundayColor;
        else if (day.dayOfWeek() == Qt::Saturday)
            textColor = m_saturdayColor;
        if (day == selected) {
            painter.fillRect(cell.adjusted(1, 1, -1, -1), m_selectedColor);
            textColor = m_selectedTextColor;
        }
        painter.setPen(textColor);
        painter.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
        if (day == selected && hasFocus()) {
            painter.setPen(QPen(m_selectedTextColor, 1, Qt::DotLine));
            painter.drawRect(cell.adjusted(2, 2, -3, -3));
        }
        if (m_showTodayCircle && day == today) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(m_todayCircleColor, 1.5));
            painter.drawEllipse(QRectF(cell).adjusted(1.5, 1.5, -1.5, -1.5));
            painter.restore();
        }
    }

    if (!g.todayLine.isEmpty()) {
        QRect textRect = g.todayLine.adjusted(4, 0, 0, 0);
        if (m_showTodayCircle) {
            const QRectF sample(textRect.left(), textRect.top() + 3, 20, textRect.height() - 6);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(m_todayCircleColor, 1.5));
            painter.drawEllipse(sample);
            painter.restore();
            textRect.setLeft(textRect.left() + 26);
        }
        QFont bold = m_dayFont;
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(m_dayTextColor);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         m_todayCaption + loc.toString(today, QLocale::ShortFormat));
    }
}

// --- input ---

void MonthCalendar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const Areas g = areas();
    if (g.yearUp.contains(pos) || g.yearDown.contains(pos)) {
        m_yearStep = g.yearUp.contains(pos) ? 1 : -1;
        stepYear();
        m_yearRepeat->start(kYearRepeatDelay);
    } else if (g.monthName.contains(pos)) {
        showMonthList();
    } else if (g.todayLine.contains(pos)) {
        changeDate(Clock::today(), true);
    } else if (g.grid.contains(pos)) {
        const int column = (pos.x() - g.grid.left()) / m_cellSize.width();
        const int row = (pos.y() - g.grid.top()) / m_cellSize.height();
        const DateValue value = ToDateValue(firstShownDay().addDays(row * 7 + column));
        // Days beyond the limits are left blank and take no click.
        if (value >= m_minDate && value <= m_maxDate)
            changeDate(value, true);
    }
    event->accept();
}

void MonthCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_yearRepeat->stop();
    QWidget::mouseReleaseEvent(event);
}

void MonthCalendar::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
    case Qt::Key_Left:
        changeDate(m_date - 1, false);
        break;
    case Qt::Key_Right:
        changeDate(m_date + 1, false);
        break;
    case Qt::Key_Up:
        changeDate(m_date - 7, false);
        break;
    case Qt::Key_Down:
        changeDate(m_date + 7, false);
        break;
    case Qt::Key_PageUp:
        moveByMonths(ctrl ? -12 : -1);
        break;
    case Qt::Key_PageDown:
        moveByMonths(ctrl ? 12 : 1);
        break;
    case Qt::Key_Space:
        changeDate(Clock::today(), true);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void MonthCalendar::showMonthList()
{
    const QDate selected = selectedDate();
    m_monthMenu->clear();
    m_monthMenu->setFont(m_dayFont);
    QPalette palette = m_monthMenu->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, m_backgroundColor);
        palette.setColor(group, QPalette::Base, m_backgroundColor);
        palette.setColor(group, QPalette::WindowText, m_dayTextColor);
        palette.setColor(group, QPalette::Text, m_dayTextColor);
        palette.setColor(group, QPalette::ButtonText, m_dayTextColor);
        palette.setColor(group, QPalette::Highlight, m_selectedColor);
        palette.setColor(group, QPalette::HighlightedText, m_selectedTextColor);
    }
    m_monthMenu->setPalette(palette);

    for (int month = 1; month <= 12; ++month) {
        QAction* action = m_monthMenu->addAction(locale().standaloneMonthName(month));
        action->setCheckable(true);
        action->setChecked(month == selected.month());
        const QDate first(selected.year(), month, 1);
        const QDate last(selected.year(), month, first.daysInMonth());
        action->setEnabled(ToDateValue(last) >= m_minDate && ToDateValue(first) <= m_maxDate);
        connect(action, &QAction::triggered, this, [this, month] {
            const QDate current = selectedDate();
            moveByMonths(month - current.month());
        });
    }
    m_monthMenu->popup(mapToGlobal(areas().monthName.bottomLeft()));
}

void MonthCalendar::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
    MonthCalendarAccessible::notifyFocusedDay(this);
}

void MonthCalendar::focusOutEvent(QFocusEvent* event)
{
    m_yearRepeat->stop();
    update();
    QWidget::focusOutEvent(event);
}

void MonthCalendar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        dateShown();
    QWidget::changeEvent(event);
}

} // namespace orvana
