#pragma once

#include "dates/DateValue.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

class QMenu;
class QTimer;

namespace orvana {

// One month of days under a navy title, the calendar both windows pick their date on.
// It paints only with its own colours, so a dark desktop theme leaves it as designed.
// The shown month is always the month of the selected day: every way of moving the month moves the day too.
class MonthCalendar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QDate selectedDate READ selectedDate WRITE setSelectedDate)
    Q_PROPERTY(QDate minimumDate READ minimumDate WRITE setMinimumDate)
    Q_PROPERTY(QDate maximumDate READ maximumDate WRITE setMaximumDate)
    Q_PROPERTY(QSize cellSize READ cellSize WRITE setCellSize)
    Q_PROPERTY(bool showTodayLine READ showTodayLine WRITE setShowTodayLine)
    Q_PROPERTY(bool showTodayCircle READ showTodayCircle WRITE setShowTodayCircle)
    Q_PROPERTY(QString todayCaption READ todayCaption WRITE setTodayCaption)
    Q_PROPERTY(QFont titleFont READ titleFont WRITE setTitleFont)
    Q_PROPERTY(QFont dayFont READ dayFont WRITE setDayFont)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor)
    Q_PROPERTY(QColor titleTextColor READ titleTextColor WRITE setTitleTextColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor dayTextColor READ dayTextColor WRITE setDayTextColor)
    Q_PROPERTY(QColor todayCircleColor READ todayCircleColor WRITE setTodayCircleColor)
    Q_PROPERTY(QColor sundayColor READ sundayColor WRITE setSundayColor)
    Q_PROPERTY(QColor saturdayColor READ saturdayColor WRITE setSaturdayColor)
    Q_PROPERTY(QColor holidayColor READ holidayColor WRITE setHolidayColor)
    Q_PROPERTY(QColor selectedColor READ selectedColor WRITE setSelectedColor)
    Q_PROPERTY(QColor selectedTextColor READ selectedTextColor WRITE setSelectedTextColor)
    Q_PROPERTY(QColor otherMonthColor READ otherMonthColor WRITE setOtherMonthColor)

public:
    // The clickable parts of the title and the bottom line, for hit testing and for placing pointers.
    enum class Part { MonthName, Year, YearUp, YearDown, TodayLine };
    Q_ENUM(Part)

    explicit MonthCalendar(QWidget* parent = nullptr);

    // The selected day. Writing it shows that day's month and raises no OnDateChange.
    DateValue Date() const { return m_date; }
    void setDate(DateValue date);
    QDate selectedDate() const;
    void setSelectedDate(QDate date);

    // No limit by default beyond the whole range of date values.
    QDate minimumDate() const;
    void setMinimumDate(QDate date);
    QDate maximumDate() const;
    void setMaximumDate(QDate date);
    DateValue minDate() const { return m_minDate; }
    void setMinDate(DateValue date);
    DateValue maxDate() const { return m_maxDate; }
    void setMaxDate(DateValue date);

    QSize cellSize() const { return m_cellSize; }
    void setCellSize(QSize size);
    bool showTodayLine() const { return m_showTodayLine; }
    void setShowTodayLine(bool show);
    bool showTodayCircle() const { return m_showTodayCircle; }
    void setShowTodayCircle(bool show);
    QString todayCaption() const { return m_todayCaption; }
    void setTodayCaption(const QString& caption);
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont& font);
    QFont dayFont() const { return m_dayFont; }
    void setDayFont(const QFont& font);

    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color);
    QColor titleTextColor() const { return m_titleTextColor; }
    void setTitleTextColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor dayTextColor() const { return m_dayTextColor; }
    void setDayTextColor(const QColor& color);
    QColor todayCircleColor() const { return m_todayCircleColor; }
    void setTodayCircleColor(const QColor& color);
    QColor sundayColor() const { return m_sundayColor; }
    void setSundayColor(const QColor& color);
    QColor saturdayColor() const { return m_saturdayColor; }
    void setSaturdayColor(const QColor& color);
    QColor holidayColor() const { return m_holidayColor; }
    void setHolidayColor(const QColor& color);
    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor& color);
    QColor selectedTextColor() const { return m_selectedTextColor; }
    void setSelectedTextColor(const QColor& color);
    QColor otherMonthColor() const { return m_otherMonthColor; }
    void setOtherMonthColor(const QColor& color);

    // Where a day of the shown six weeks, or a part, is drawn; empty when it is not shown.
    QRect dayRect(QDate day) const;
    QRect partRect(Part part) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Every change the user makes, even one that lands on the day already selected (old == new then).
    void OnDateChange(orvana::DateValue oldDate, orvana::DateValue newDate);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What assistive technology is shown of the parts, and what its actions do, are the calendar's own.
    friend class MonthCalendarAccessible;
    friend class CalendarPartAccessible;

    struct Areas;
    Areas areas() const;
    QDate firstShownDay() const;
    int titleHeight() const;
    DateValue clamped(DateValue date) const;
    // A pick (a day, today) always notifies; a move that ends where it started does not.
    void changeDate(DateValue date, bool notifyUnchanged);
    void moveByMonths(int months);
    void stepYear();
    void showMonthList();
    void dateShown();
    void limitsChanged();
    void appearanceChanged();

    DateValue m_date = 0;
    DateValue m_minDate = kMinDateValue;
    DateValue m_maxDate = kMaxDateValue;

    QSize m_cellSize{35, 20};
    bool m_showTodayLine = true;
    bool m_showTodayCircle = true;
    QString m_todayCaption = QStringLiteral("Today: ");
    QFont m_titleFont;
    QFont m_dayFont;

    QColor m_titleColor{0, 0, 128};
    QColor m_titleTextColor{255, 255, 255};
    QColor m_backgroundColor{255, 255, 225};
    QColor m_dayTextColor{0, 0, 0};
    QColor m_todayCircleColor{255, 0, 0};
    QColor m_sundayColor{255, 0, 0};
    QColor m_saturdayColor{255, 0, 0};
    QColor m_holidayColor{255, 0, 0};
    QColor m_selectedColor{0, 128, 0};
    QColor m_selectedTextColor{255, 255, 255};
    QColor m_otherMonthColor{192, 192, 192};

    QMenu* m_monthMenu = nullptr;
    // Holding a year arrow keeps stepping, as a spin box does.
    QTimer* m_yearRepeat = nullptr;
    int m_yearStep = 0;
};

} // namespace orvana
