#pragma once

#include "ui_THelpForm.h"

#include <QDialog>

namespace orvana {

// Six pages of reading: how to use the program, then conception and the stages of pregnancy.
class THelpForm : public QDialog, public Ui::THelpForm {
    Q_OBJECT

public:
    explicit THelpForm(QWidget* parent = nullptr);

    void FormActivate();
    void Memo1MouseDown();
    void Memo2MouseDown();
    void Memo3MouseDown();
    void Memo4MouseDown();
    void Memo5MouseDown();
    void Memo6MouseDown();
    void CloseButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace orvana
