#include "components/update/NetworkWebUpdate.h"

#include "components/update/UpdateAddress.h"
#include "components/update/UpdateInfoDialog.h"
#include "components/update/UpdatePageReader.h"
#include "components/update/UpdateTransfer.h"
#include "components/update/VersionCompare.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QWidget>

namespace orvana {

NetworkWebUpdate::NetworkWebUpdate(const WebUpdateOptions& options, QObject* parent)
    : WebUpdate(options, parent), m_options(options), m_verifier(options.publicKey)
{
}

NetworkWebUpdate::~NetworkWebUpdate()
{
    delete m_dialog.data();
}

UpdateTransfer& NetworkWebUpdate::transfer()
{
    if (!m_transfer)
        m_transfer = new UpdateTransfer(m_options.idleTimeoutMs, this);
    m_transfer->setCredentials(UserName, Password);
    return *m_transfer;
}

QUrl NetworkWebUpdate::resolve(const QString& address) const
{
    return UpdateAddress::resolve(address, withHttpScheme(ProductInfo.URL), HTTPPort);
}

bool NetworkWebUpdate::CheckForUpdate()
{
    if (m_running)
        return false;
    m_running = true;
    const auto clearMark = qScopeGuard([this] { m_running = false; });
    m_values.Redirection.clear();

    emit OnBeforeGetInfo();
    readInfoPage();
    emit OnAfterGetInfo();
    if (m_values.ProductName.isEmpty() || m_values.Version.isEmpty()) {
        emit OnDownloadError();
        return false;
    }

    if (!isNewerVersion(ProductInfo.Version, m_values.Version, ProductInfo.VersionFormat)) {
        emit OnNoUpdateFound();
        return false;
    }
    bool canUpdate = true;
    emit OnUpdateAvailable(ProductInfo.Version, m_values.Version, canUpdate);
    if (!canUpdate)
        return false;

    bool show = true;
    emit OnBeforeShowInfo(show);
    bool checkForUpdate = true;
    const bool accepted = !show || showInfo(&checkForUpdate);
    emit OnAfterShowInfo(checkForUpdate);
    if (!accepted)
        return false;

    const std::optional<QString> target = targetPath(m_values.ClientFileName);
    if (!target) {
        emit OnDownloadError();
        return false;
    }
    QString fileName = *target;
    emit OnGetClientFileName(fileName);

    const QFileInfo existing(fileName);
    if (existing.exists() || existing.isSymLink()) {
        bool overwrite = Options.testFlag(uoOverwrite);
        emit OnClientFileExists(fileName, overwrite);
        if (!overwrite) {
            emit OnDownloadError();
            return false;
        }
    }

    emit OnBeforeDownload(fileName);
    if (!download(fileName)) {
        emit OnDownloadError();
        return false;
    }
    emit OnAfterDownload(fileName);

    if (Options.testFlag(uoRunUpdate)) {
        if (!startUpdate(fileName))
            emit OnCannotExecute(fileName);
        else if (Options.testFlag(uoTerminate))
            QCoreApplication::quit();
    }
    return true;
}

bool NetworkWebUpdate::readInfoPage()
{
    m_values = {};
    m_infoPage.clear();
    QString address = withHttpScheme(ProductInfo.URL);
    for (int redirections = 0;; ++redirections) {
        // A page naming itself, or a ring of pages, would otherwise be read for ever.
        if (redirections > m_options.maxRedirections) {
            m_values = {};
            return false;
        }
        const std::optional<QByteArray> page =
            transfer().fetch(resolve(address), m_options.maxPageBytes,
                             [this](qint64 total, qint64 received) { emit OnDownload(total, received); });
        if (redirections == 0 && page)
            m_infoPage = *page;
        m_values = page ? UpdatePageReader::read(QByteArrayView(*page), TagInfo) : WebUpdatePageValues{};
        if (!page)
            return false;
        if (m_values.Redirection.isEmpty())
            return true;
        address = m_values.Redirection;
    }
}

bool NetworkWebUpdate::showInfo(bool* checkForUpdate)
{
    if (!m_dialog) {
        auto* owner = qobject_cast<QWidget*>(parent());
        m_dialog = new UpdateInfoDialog(owner ? owner->window() : nullptr);
    }
    return m_dialog->ask(m_infoPage, InfoCaption, checkForUpdate);
}

std::optional<QString> NetworkWebUpdate::targetPath(const QString& clientFileName) const
{
    // Only a plain file name may come from the page: nothing that leaves the target folder or names a drive.
    if (clientFileName.isEmpty() || clientFileName.contains(u':') || clientFileName.contains(u'\\') ||
        clientFileName.contains(u'/') || clientFileName.contains(QLatin1String("..")))
        return std::nullopt;
    QString folder = TargetFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += QDir::separator();
    return QDir::toNativeSeparators(folder + clientFileName);
}

bool NetworkWebUpdate::download(const QString& fileName)
{
    QFile file(fileName);
    // Created or emptied before anything arrives; what was written before a failure stays.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return transfer().download(resolve(m_values.Download), file,
                               [this](qint64 total, qint64 received) { emit OnDownload(total, received); });
}

bool NetworkWebUpdate::startUpdate(const QString& fileName)
{
    if (!m_verifier.hasKey())
        return false;
    const std::optional<QByteArray> signature =
        transfer().fetch(resolve(m_values.Download + QLatin1String(".minisig")), m_options.maxPageBytes);
    if (!signature)
        return false;
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly) || !m_verifier.verify(file, *signature))
            return false;
    }
    // A file that cannot be made executable cannot start: a failed start.
    if (!QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::ExeOwner))
        return false;
    return QProcess::startDetached(fileName, QProcess::splitCommand(m_values.RunParameters));
}

} // namespace orvana
