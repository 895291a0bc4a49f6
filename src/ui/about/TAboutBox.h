#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBox;
}

namespace orvana {

// The program's name and version, a few words about it and its author, and the links to the maker.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    // The sentence naming what the program was written with, as this build was made.
    static QString developmentToolText();

private:
    void LMDSpeedButton1Click();
    void fitAddresses();

    std::unique_ptr<Ui::TAboutBox> m_ui;
};

} // namespace orvana
