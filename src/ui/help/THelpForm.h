#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class THelpForm;
}

namespace orvana {

// Six pages of reading: how to use the program, then conception and the stages of pregnancy.
class THelpForm : public QDialog {
    Q_OBJECT

public:
    explicit THelpForm(QWidget* parent = nullptr);
    ~THelpForm() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    // A press on any of the six pages' texts gives the focus back to the Close button: one handler serves all six
    // memos.
    void Memo1MouseDown();
    void CloseButtonClick();

    std::unique_ptr<Ui::THelpForm> m_ui;
};

} // namespace orvana
