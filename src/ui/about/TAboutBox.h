#pragma once

#include "ui_TAboutBox.h"

#include <QDialog>

namespace orvana {

// The program's name and version, a few words about it and its author, and the links to the maker.
class TAboutBox : public QDialog, private Ui::TAboutBox {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // The sentence naming what the program was written with, as this build was made.
    static QString developmentToolText();

private:
    void LMDSpeedButton1Click();
    void fitAddresses();
};

} // namespace orvana
