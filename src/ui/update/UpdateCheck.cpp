#include "ui/update/UpdateCheck.h"

#include "OrvanaConfig.h"
#include "components/ErrorBox.h"
#include "components/MessageBoxes.h"
#include "components/RegistryIniFile.h"
#include "components/Services.h"
#include "ui/main/SettingsStore.h"
#include "ui/update/Tform_Message.h"

#include <QRegularExpression>
#include <QWidget>

#include <algorithm>

namespace orvana {

namespace {

WebUpdateOptions BuildTimeUpdateOptions()
{
    WebUpdateOptions options;
    options.updatePageUrl = QStringLiteral(ORVANA_UPDATE_URL);
    options.httpPort = 80;
    options.targetFolder = QStringLiteral("c:\\");
    options.publicKeys = QString::fromLatin1(ORVANA_UPDATE_PUBLIC_KEY " " ORVANA_UPDATE_TRUSTED_KEYS)
                             .split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
    options.productName = QStringLiteral(ORVANA_PRODUCT_NAME);
    options.releasedAt = QByteArrayLiteral(ORVANA_RELEASED_TEXT).toLongLong();
    return options;
}

// Kept apart from the version's own section, so that a copy updated to the next version still refuses what this
// one refused.
const QString kUpdateSection = QStringLiteral(ORVANA_PRODUCT_NAME " updates");
const QString kNewestIssued = QStringLiteral("NewestIssued");

} // namespace

UpdateCheck::UpdateCheck(Services& services, QWidget* window) : QObject(window), m_services(services), m_window(window)
{
    setObjectName(QStringLiteral("UpdateCheck"));
}

void UpdateCheck::check()
{
    // The result is of no interest: every outcome is shown by the handlers.
    RunGuarded(m_services.boxes(), m_window, [this] {
        if (!mxWebUpdate1)
            createWebUpdate1();
        if (!mxWebUpdate1->isRunning()) {
            // Another copy of the program may have accepted a newer statement since.
            const QString stored = RegistryIniFile(SettingsStore::kOrganisation)
                                       .ReadString(kUpdateSection, kNewestIssued, QStringLiteral("0"));
            mxWebUpdate1->NewestIssued = std::max(mxWebUpdate1->NewestIssued, stored.toLongLong());
        }
        mxWebUpdate1->CheckForUpdate();
    });
}

void UpdateCheck::cancel()
{
    if (mxWebUpdate1)
        mxWebUpdate1->cancel();
}

void UpdateCheck::createWebUpdate1()
{
    const WebUpdateOptions options = m_options.value_or(BuildTimeUpdateOptions());
    // The component belongs to the main window, which its information dialog takes as parent.
    WebUpdate* update = m_services.createWebUpdate(options, m_window);
    if (!update)
        throw OrvanaError(tr("The update module of Orvana cannot be loaded"));
    update->setObjectName(QStringLiteral("mxWebUpdate1"));

    // The handlers run as the check goes on, from the event loop, each in a guard of its own; a failure ends the
    // check, as it ends any handler.
    const auto guarded = [this, update](auto handler) {
        return [this, update, handler](const auto&... arguments) {
            if (!RunGuarded(m_services.boxes(), m_window, [&] { (this->*handler)(arguments...); }))
                update->cancel();
        };
    };
    connect(update, &WebUpdate::OnBeforeGetInfo, this, guarded(&UpdateCheck::mxWebUpdate1BeforeGetInfo));
    connect(update, &WebUpdate::OnStatementAccepted, this, guarded(&UpdateCheck::mxWebUpdate1StatementAccepted));
    connect(update, &WebUpdate::OnNoUpdateFound, this, guarded(&UpdateCheck::mxWebUpdate1NoUpdateFound));
    connect(update, &WebUpdate::OnNotConfirmed, this, guarded(&UpdateCheck::mxWebUpdate1NotConfirmed));
    connect(update, &WebUpdate::OnClockWrong, this, guarded(&UpdateCheck::mxWebUpdate1ClockWrong));
    connect(update, &WebUpdate::OnAfterDownload, this, guarded(&UpdateCheck::mxWebUpdate1AfterDownload));
    connect(update, &WebUpdate::OnVerificationFailed, this, guarded(&UpdateCheck::mxWebUpdate1VerificationFailed));
    connect(update, &WebUpdate::OnCannotExecute, this, guarded(&UpdateCheck::mxWebUpdate1CannotExecute));
    connect(update, &WebUpdate::OnDownloadError, this, guarded(&UpdateCheck::mxWebUpdate1DownloadError));
    // Comes whenever the started installer ends, long after the check.
    connect(update, &WebUpdate::OnUpdateFailed, this, guarded(&UpdateCheck::mxWebUpdate1UpdateFailed));
    // However the check ended (cancelled, say), the checking window does not stay.
    connect(update, &WebUpdate::finished, this, [this] { closeFormMessage(); });

    // The questions the check asks, answered by return value.
    update->Handlers.updateAvailable = [this, update](const QString& ActualVersion, const QString& NewVersion,
                                                      bool CanUpdate) {
        if (!RunGuarded(m_services.boxes(), m_window,
                        [&] { CanUpdate = mxWebUpdate1UpdateAvailable(ActualVersion, NewVersion); }))
            update->cancel();
        return CanUpdate;
    };
    update->Handlers.clientFileName = [this, update](const QString& FileName) {
        QString name = FileName;
        if (!RunGuarded(m_services.boxes(), m_window, [&] { name = mxWebUpdate1GetClientFileName(FileName); }))
            update->cancel();
        return name;
    };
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
    m_verificationFailed = false;
    // showMessage paints at once, before the request goes out.
    if (m_formMessage)
        m_formMessage->showMessage(QStringLiteral("Checking for an update"));
}

void UpdateCheck::mxWebUpdate1NoUpdateFound()
{
    closeFormMessage();
    m_services.boxes().error(m_window,
                             QStringLiteral("You have the latest version, there is no update available at this time!"));
}

void UpdateCheck::mxWebUpdate1StatementAccepted(qint64 Issued)
{
    RegistryIniFile(SettingsStore::kOrganisation).WriteString(kUpdateSection, kNewestIssued, QString::number(Issued));
}

void UpdateCheck::mxWebUpdate1NotConfirmed()
{
    closeFormMessage();
    // Whether the page says "no update" or offers one, it may be an old page replayed: nothing is claimed.
    m_services.boxes().error(m_window,
                             QStringLiteral("The update check could not be confirmed. Please try again later."));
}

void UpdateCheck::mxWebUpdate1ClockWrong()
{
    closeFormMessage();
    // Trying again later would not help: the maker's statement is good, but this computer's clock does not agree.
    m_services.boxes().error(m_window,
                             QStringLiteral("The update check could not be confirmed: the date and time of "
                                            "this computer look wrong. Please correct them, then try again."));
}

bool UpdateCheck::mxWebUpdate1UpdateAvailable(const QString& ActualVersion, const QString& NewVersion)
{
    closeFormMessage();
    const QString question = QStringLiteral("You are using version %1, but version %2 is available to \r\n"
                                            "download at the author's website.\r\n"
                                            "Do you want to update your application now?")
                                 .arg(ActualVersion, NewVersion);
    return m_services.boxes().warning(m_window, question) == MessageBoxes::Answer::Yes;
}

QString UpdateCheck::mxWebUpdate1GetClientFileName(const QString& FileName)
{
    m_services.boxes().information(m_window, QStringLiteral("Update will be downloaded to %1").arg(FileName));
    return FileName;
}

void UpdateCheck::mxWebUpdate1AfterDownload(const QString& /*FileName*/)
{
    m_services.boxes().information(m_window, QStringLiteral("Update has been downloaded."));
}

void UpdateCheck::mxWebUpdate1VerificationFailed(const QString& /*FileName*/)
{
    m_verificationFailed = true;
    // The file may have been tampered with on its way; it is gone, and the user should not wait for it.
    m_services.boxes().error(m_window,
                             QStringLiteral("The downloaded update could not be verified and was not started."));
}

void UpdateCheck::mxWebUpdate1CannotExecute(const QString& /*FileName*/)
{
    // An unverified file has had its own box; a verified one the system would not start must not end in silence.
    if (m_verificationFailed)
        return;
    m_services.boxes().error(m_window, QStringLiteral("The downloaded update could not be started."));
}

void UpdateCheck::mxWebUpdate1UpdateFailed(const QString& /*FileName*/, int ExitStatus)
{
    // The installer says why where it can (a notification, its output); this box makes sure the user knows that
    // the version in use is still the old one.
    m_services.boxes().error(
        m_window, QStringLiteral("The update was not installed: its installer ended with status %1.").arg(ExitStatus));
}

void UpdateCheck::mxWebUpdate1DownloadError()
{
    closeFormMessage();
    m_services.boxes().error(m_window, QStringLiteral("Cannot download data from the web!"));
}

} // namespace orvana
