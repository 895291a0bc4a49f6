#pragma once

#include "dates/DateValue.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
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

// Whether the tests run as root, as CI runs them: permissions on files and folders do not stop root.
bool RunsAsRoot();
// Runs the test function (the current row of it) again, alone, in a process of its own as the unprivileged user nobody,
// so that a file or folder without write permission stops it as it stops a user. True when that run passed; its output
// is printed otherwise. For a test that checks permissions and finds itself running as root.
bool PassesUnprivileged(const char* testFunction);

// The bytes of a file; empty when it cannot be read.
QByteArray FileContent(const QString& path);

// What a tool writes on its standard output, or a text naming the failure (which no expected output matches)
// when it cannot be started, fails or takes longer than 30 s.
QString RunTool(const QString& program, const QStringList& arguments);

// The lines of a PDF's text that are not empty, each with its runs of blanks made one.
QStringList PdfLines(const QString& path);

// The lines of the report printed for mother on Wednesday 5 August 2009 when her last period began on
// Monday 25 May 2009, as PdfLines reads them back.
QStringList ExampleReportLines(const QString& mother);

// The report's fonts a PDF does not hold; empty when it holds them all.
QStringList MissingReportFonts(const QString& pdfPath);

// A window's control, menu item or component by its designed name, as a user-level test finds it; a name the
// window does not hold ends the test run at once, naming it.
template <typename T> T* Child(const QObject& window, const char* name)
{
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("%s holds no %s named %s", qPrintable(window.objectName()), T::staticMetaObject.className(), name);
    return child;
}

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
