#pragma once

#include "dates/DateValue.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace orvana {
class MonthCalendar;
}

namespace orvana::test {

// Fonts, style and palette as the program sets them up, so that widgets measure as they do for a user.
void SetUpLikeTheProgram();

// Today as the tests want it; restored to the system's date by ResetToday.
void SetToday(DateValue today);
void ResetToday();

// Points the program's settings at a fresh folder of this test run, so no test reads or writes the
// user's own; returns the folder. The settings file of a section is then <folder>/Quillmere/<section>.conf.
QString UseTemporarySettingsFolder();

// The bytes of a file; empty when it cannot be read.
QByteArray FileContent(const QString& path);

// While it lives, closes every modal window as soon as it is up, as its user would, and keeps which
// windows those were: for tests whose clicks open a window they do not look into.
class ModalWindowCloser {
public:
    ModalWindowCloser();
    const QList<QPointer<QWidget>>& closed() const { return m_closed; }

private:
    QTimer m_timer;
    QList<QPointer<QWidget>> m_closed;
};

} // namespace orvana::test
