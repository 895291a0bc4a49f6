#pragma once

#include "dates/DateValue.h"
#include "ui_TForm1.h"

#include <QDialog>

namespace orvana {

// The conception-date window: the day conception should take place for a wished birth date.
class TForm1 : public QDialog, private Ui::TForm1 {
    Q_OBJECT

public:
    // The calendar starts on the day the program started, which may lie before the day of first opening.
    explicit TForm1(QWidget* parent = nullptr);
    TForm1(DateValue startDay, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void MCal2DayChange();
    void SpeedButton2Click();

    DateValue m_startDay;
};

} // namespace orvana
