#pragma once

#include "components/WebUpdate.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace orvana {

class InfoPageBrowser;

// The component's own information dialog: the update page above, the "check for updates" box below it and
// OK / Cancel at the bottom.
class UpdateInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdateInfoDialog(QWidget* parent = nullptr);

    // Shows the page modally, centred on the screen, with the box ticked afresh. True when closed with OK;
    // checkForUpdate receives the box's state either way.
    bool ask(const QByteArray& page, const WebUpdateInfoCaption& captions, bool* checkForUpdate);

private:
    InfoPageBrowser* m_browser;
    QCheckBox* m_checkForUpdate;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace orvana
