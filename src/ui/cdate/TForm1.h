#pragma once

#include "ui_TForm1.h"

#include <QDialog>

namespace orvana {

// The conception-date window: the day conception should take place for a wished birth date.
class TForm1 : public QDialog, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    void FormCreate();
    void MCal2DayChange();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace orvana
