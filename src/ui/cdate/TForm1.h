#pragma once

#include "dates/DateValue.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TForm1;
}

namespace orvana {

// The conception-date window: the day conception should take place for a wished birth date.
class TForm1 : public QDialog {
    Q_OBJECT

public:
    // The calendar starts on the day the program started, which may lie before the day of first opening.
    explicit TForm1(QWidget* parent = nullptr);
    TForm1(DateValue startDay, QWidget* parent);
    ~TForm1() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void MCal2DayChange();
    void SpeedButton2Click();

    std::unique_ptr<Ui::TForm1> m_ui;
    DateValue m_startDay;
};

} // namespace orvana
