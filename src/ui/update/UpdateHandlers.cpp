// The main window's update check: "Check for updates" and the handlers of mxWebUpdate1's events. They are
// TOrvanaForm's own handlers, kept here beside the message window they drive.

#include "OrvanaConfig.h"
#include "components/ErrorBox.h"
#include "components/MessageBoxes.h"
#include "components/ModuleLoader.h"
#include "ui/main/TOrvanaForm.h"
#include "ui/update/Tform_Message.h"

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

void TOrvanaForm::Checkforupdates1Click()
{
    // The result is of no interest: every outcome has already been shown by the handlers.
    RunGuarded(this, [this] {
        if (!mxWebUpdate1)
            createWebUpdate1();
        mxWebUpdate1->CheckForUpdate();
    });
}

void TOrvanaForm::createWebUpdate1()
{
    auto* factory = ModuleLoader::resolveAs<WebUpdateFactory>("orvana_update", "orvana_create_web_update");
    if (!factory)
        throw OrvanaError(tr("The update module of Orvana cannot be loaded"));
    const WebUpdateOptions options = m_webUpdateOptions.value_or(BuildTimeUpdateOptions());
    // The component comes with the program's designed settings; address, port, folder and key are the options.
    WebUpdate* update = factory(this, &options);

    // Some events hand values back through their reference arguments: the handlers must run directly.
    connect(update, &WebUpdate::OnBeforeGetInfo, this, &TOrvanaForm::mxWebUpdate1BeforeGetInfo, Qt::DirectConnection);
    connect(update, &WebUpdate::OnNoUpdateFound, this, &TOrvanaForm::mxWebUpdate1NoUpdateFound, Qt::DirectConnection);
    connect(update, &WebUpdate::OnUpdateAvailable, this, &TOrvanaForm::mxWebUpdate1UpdateAvailable,
            Qt::DirectConnection);
    connect(update, &WebUpdate::OnGetClientFileName, this, &TOrvanaForm::mxWebUpdate1GetClientFileName,
            Qt::DirectConnection);
    connect(update, &WebUpdate::OnAfterDownload, this, &TOrvanaForm::mxWebUpdate1AfterDownload, Qt::DirectConnection);
    connect(update, &WebUpdate::OnDownloadError, this, &TOrvanaForm::mxWebUpdate1DownloadError, Qt::DirectConnection);
    mxWebUpdate1 = update;
}

void TOrvanaForm::closeFormMessage()
{
    if (!m_formMessage || !m_formMessage->isVisible())
        return;
    const bool wasActive = m_formMessage->isActiveWindow();
    m_formMessage->hide();
    // Activation goes back to the main window, as it does when the active window of a program disappears.
    if (wasActive)
        activateWindow();
}

void TOrvanaForm::mxWebUpdate1BeforeGetInfo()
{
    // showMessage paints at once: the request that follows may keep the event loop busy for a while.
    formMessage()->showMessage(QStringLiteral("Checking for an update"));
}

void TOrvanaForm::mxWebUpdate1NoUpdateFound()
{
    closeFormMessage();
    MessageBoxes::error(this,
                        QStringLiteral("You have the latest version, there is no update available at this time!"));
}

void TOrvanaForm::mxWebUpdate1UpdateAvailable(const QString& ActualVersion, const QString& NewVersion, bool& CanUpdate)
{
    closeFormMessage();
    const QString question = QStringLiteral("You are using version %1, but version %2 is available to \r\n"
                                            "download at the author's website.\r\n"
                                            "Do you want to update your application now?")
                                 .arg(ActualVersion, NewVersion);
    CanUpdate = MessageBoxes::warning(this, question) == MessageBoxes::Answer::Yes;
}

void TOrvanaForm::mxWebUpdate1GetClientFileName(QString& FileName)
{
    MessageBoxes::information(this, QStringLiteral("Update will be downloaded to %1").arg(FileName));
}

void TOrvanaForm::mxWebUpdate1AfterDownload(const QString& /*FileName*/)
{
    MessageBoxes::information(this, QStringLiteral("Update has been downloaded."));
}

void TOrvanaForm::mxWebUpdate1DownloadError()
{
    closeFormMessage();
    MessageBoxes::error(this, QStringLiteral("Cannot download data from the web!"));
}

} // namespace orvana
