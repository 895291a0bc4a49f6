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

    // Shows the page modally, centred on the screen, with the box ticked afresh, and returns at once; finished
    // tells how it was closed (Accepted: with OK).
    void present(const QByteArray& page, const WebUpdateInfoCaption& captions);
    bool checkForUpdate() const;

private:
    InfoPageBrowser* m_browser;
    QCheckBox* m_checkForUpdate;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace orvana
