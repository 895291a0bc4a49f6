#include "components/update/UpdateInfoDialog.h"

#include "components/update/InfoPageBrowser.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace orvana {

UpdateInfoDialog::UpdateInfoDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_browser(new InfoPageBrowser(this)),
      m_checkForUpdate(new QCheckBox(this)), m_ok(new QPushButton(this)), m_cancel(new QPushButton(this))
{
    setWindowTitle(QStringLiteral("mxWebUpdate"));
    setSizeGripEnabled(true);
    m_browser->setObjectName(QStringLiteral("infoPage"));
    m_checkForUpdate->setObjectName(QStringLiteral("checkForUpdate"));
    m_ok->setObjectName(QStringLiteral("ok"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addWidget(m_checkForUpdate);
    layout->addLayout(buttons);
    resize(560, 420);
}

void UpdateInfoDialog::present(const QByteArray& page, const WebUpdateInfoCaption& captions)
{
    m_ok->setText(captions.OkButton);
    m_cancel->setText(captions.CancelButton);
    m_checkForUpdate->setText(captions.CheckForUpdate);
    m_checkForUpdate->setChecked(true);

    QStringDecoder decoder = QStringDecoder::decoderForHtml(page);
    const QString html = decoder.isValid() ? QString(decoder(page)) : QString::fromUtf8(page);
    // A page that would take long to lay out gives way to a word of why it is missing; the offer stands.
    if (InfoPageBrowser::fitsToShow(html))
        m_browser->setHtml(html);
    else
        m_browser->setPlainText(QStringLiteral("The description of this update is too long or too complex to be "
                                               "shown here."));

    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    m_ok->setFocus();

    // Modal to the whole program, as a dialog run in a loop of its own would be, yet without one: the check goes
    // on when finished reports the answer. (open() would make it modal to its parent window alone.)
    setWindowModality(Qt::ApplicationModal);
    setResult(0);
    show();
}

bool UpdateInfoDialog::checkForUpdate() const
{
    return m_checkForUpdate->isChecked();
}

} // namespace orvana
