#include "ui/update/UpdateCheck.h"

#include "OrvanaConfig.h"
#include "components/ErrorBox.h"
#include "components/MessageBoxes.h"
#include "components/Services.h"
#include "components/UpdateModule.h"
#include "ui/update/Tform_Message.h"

#include <QWidget>

namespace orvana {

namespace {

WebUpdateOptions BuildTimeUpdateOptions()
{
    WebUpdateOptions options;
    options.updatePageUrl = QStringLiteral(ORVANA_UPDATE_URL);
    options.httpPort = 80;
    options.targetFolder = QStringLiteral("c:\\");
    options.publicKey = QStringLiteral(ORVANA_UPDATE_PUBLIC_KEY);
    return options;
}

} // namespace

UpdateCheck::UpdateCheck(Services& services, QWidget* window) : QObject(window), m_services(services), m_window(window)
{
    setObjectName(QStringLiteral("UpdateCheck"));
}

void UpdateCheck::check()
{
    // The result is of no interest: every outcome has already been shown by the handlers.
    RunGuarded(m_services.boxes(), m_window, [this] {
        if (!mxWebUpdate1)
            createWebUpdate1();
        mxWebUpdate1->CheckForUpdate();
    });
}

void UpdateCheck::createWebUpdate1()
{
    auto* module = m_services.updateModule();
    if (!module)
        throw OrvanaError(tr("The update module of Orvana cannot be loaded"));
    const WebUpdateOptions options = m_options.value_or(BuildTimeUpdateOptions());
    // The component belongs to the main window, which its information dialog takes as parent.
    WebUpdate* update = module->createWebUpdate(options, m_window);
    update->setObjectName(QStringLiteral("mxWebUpdate1"));

    // Some events hand values back through their reference arguments: the handlers must run directly.
    connect(update, &WebUpdate::OnBeforeGetInfo, this, &UpdateCheck::mxWebUpdate1BeforeGetInfo, Qt::DirectConnection);
    connect(update, &WebUpdate::OnNoUpdateFound, this, &UpdateCheck::mxWebUpdate1NoUpdateFound, Qt::DirectConnection);
    connect(update, &WebUpdate::OnUpdateAvailable, this, &UpdateCheck::mxWebUpdate1UpdateAvailable,
            Qt::DirectConnection);
    connect(update, &WebUpdate::OnGetClientFileName, this, &UpdateCheck::mxWebUpdate1GetClientFileName,
            Qt::DirectConnection);
    connect(update, &WebUpdate::OnAfterDownload, this, &UpdateCheck::mxWebUpdate1AfterDownload, Qt::DirectConnection);
    connect(update, &WebUpdate::OnVerificationFailed, this, &UpdateCheck::mxWebUpdate1VerificationFailed,
            Qt::DirectConnection);
    connect(update, &WebUpdate::OnDownloadError, this, &UpdateCheck::mxWebUpdate1DownloadError, Qt::DirectConnection);
    mxWebUpdate1 = update;
}

void UpdateCheck::closeFormMessage()
{
    if (!m_formMessage || !m_formMessage->isVisible())
        return;
    const bool wasActive = m_formMessage->isActiveWindow();
    m_formMessage->hide();
    // Activation goes back to the main window, as it does when the active window of a program disappears.
    if (wasActive)
        m_window->activateWindow();
}

void UpdateCheck::mxWebUpdate1BeforeGetInfo()
{
    // showMessage paints at once: the request that follows may keep the event loop busy for a while.
    if (m_formMessage)
        m_formMessage->showMessage(QStringLiteral("Checking for an update"));
}

void UpdateCheck::mxWebUpdate1NoUpdateFound()
{
    closeFormMessage();
    m_services.boxes().error(m_window,
                             QStringLiteral("You have the latest version, there is no update available at this time!"));
}

void UpdateCheck::mxWebUpdate1UpdateAvailable(const QString& ActualVersion, const QString& NewVersion, bool& CanUpdate)
{
    closeFormMessage();
    const QString question = QStringLiteral("You are using version %1, but version %2 is available to \r\n"
                                            "download at the author's website.\r\n"
                                            "Do you want to update your application now?")
                                 .arg(ActualVersion, NewVersion);
    CanUpdate = m_services.boxes().warning(m_window, question) == MessageBoxes::Answer::Yes;
}

void UpdateCheck::mxWebUpdate1GetClientFileName(QString& FileName)
{
    m_services.boxes().information(m_window, QStringLiteral("Update will be downloaded to %1").arg(FileName));
}

void UpdateCheck::mxWebUpdate1AfterDownload(const QString& /*FileName*/)
{
    m_services.boxes().information(m_window, QStringLiteral("Update has been downloaded."));
}

void UpdateCheck::mxWebUpdate1VerificationFailed(const QString& /*FileName*/)
{
    // The file may have been tampered with on its way; it is gone, and the user should not wait for it.
    m_services.boxes().error(m_window,
                             QStringLiteral("The downloaded update could not be verified and was not started."));
}

void UpdateCheck::mxWebUpdate1DownloadError()
{
    closeFormMessage();
    m_services.boxes().error(m_window, QStringLiteral("Cannot download data from the web!"));
}

} // namespace orvana
