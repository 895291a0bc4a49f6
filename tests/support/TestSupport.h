#pragma once

#include "dates/DateValue.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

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

} // namespace orvana::test
