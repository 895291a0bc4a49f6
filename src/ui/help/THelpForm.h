#pragma once

#include "ui_THelpForm.h"

#include <QDialog>

namespace orvana {

// Six pages of reading: how to use the program, then conception and the stages of pregnancy.
class THelpForm : public QDialog, private Ui::THelpForm {
    Q_OBJECT

public:
    explicit THelpForm(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    // A press on any of the six pages' texts gives the focus back to the Close button: one handler serves all six
    // memos.
    void Memo1MouseDown();
    void CloseButtonClick();
};

} // namespace orvana
