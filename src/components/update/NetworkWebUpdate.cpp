#include "components/update/NetworkWebUpdate.h"

#include "components/update/DetachedStart.h"
#include "components/update/DownloadFile.h"
#include "components/update/ReleaseComment.h"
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
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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
    const bool exists = existing.exists() || existing.isSymLink();
    if (exists) {
        bool overwrite = Options.testFlag(uoOverwrite);
        emit OnClientFileExists(fileName, overwrite);
        if (!overwrite) {
            emit OnDownloadError();
            return false;
        }
    }

    emit OnBeforeDownload(fileName);
    DownloadFile file(fileName);
    if (!file.create(exists) || !download(file)) {
        file.discard();
        emit OnDownloadError();
        return false;
    }
    emit OnAfterDownload(fileName);

    if (!Options.testFlag(uoRunUpdate)) {
        file.keep();
        return true;
    }
    switch (startUpdate(file)) {
    case Start::Started:
        file.keep();
        if (Options.testFlag(uoTerminate))
            QCoreApplication::quit();
        break;
    case Start::NotVerified:
        file.discard();
        emit OnVerificationFailed(fileName);
        emit OnCannotExecute(fileName);
        break;
    case Start::Failed:
        file.discard();
        emit OnCannotExecute(fileName);
        break;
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
    // Only a plain file name may come from the page: nothing that leaves the target folder or names a drive,
    // and no control character, which would cut the name short or hide part of it.
    if (clientFileName.isEmpty() || clientFileName.contains(u':') || clientFileName.contains(u'\\') ||
        clientFileName.contains(u'/') || clientFileName.contains(QLatin1String("..")) ||
        std::any_of(clientFileName.begin(), clientFileName.end(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
        return std::nullopt;
    QString folder = TargetFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = privateFolder();
    if (folder.isEmpty())
        return std::nullopt;
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += QDir::separator();
    return QDir::toNativeSeparators(folder + clientFileName);
}

QString NetworkWebUpdate::privateFolder() const
{
    const QString folder =
        !m_options.privateFolder.isEmpty()
            ? m_options.privateFolder
            : QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates");
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QDir().mkdir(folder, ownerOnly);
    // Used only when it is a real folder of this user's, closed to everybody else.
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return {};
#ifdef Q_OS_UNIX
    if (info.ownerId() != ::geteuid())
        return {};
#endif
    if (info.permissions() != (ownerOnly | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser) &&
        !QFile::setPermissions(folder, ownerOnly))
        return {};
    return folder;
}

bool NetworkWebUpdate::download(DownloadFile& file)
{
    const bool received = transfer().download(
        resolve(m_values.Download), m_options.maxDownloadBytes,
        [&file](QByteArrayView block) { return file.write(block); },
        [this](qint64 total, qint64 received) { emit OnDownload(total, received); });
    return file.finish() && received;
}

NetworkWebUpdate::Start NetworkWebUpdate::startUpdate(DownloadFile& file)
{
    const QString fileName = file.path();
    if (!m_verifier.hasKey())
        return Start::NotVerified;
    const std::optional<QByteArray> signature =
        transfer().fetch(resolve(m_values.Download + QLatin1String(".minisig")), m_options.maxPageBytes);
    if (!signature)
        return Start::NotVerified;
    {
        QFile content(fileName);
        if (!content.open(QIODevice::ReadOnly))
            return Start::Failed;
        // The signature must be for this very offer: product, version, file name and parameters as the page gives
        // them, so no other signed file or parameters can be passed off under it.
        const std::optional<QByteArray> comment = m_verifier.verifiedComment(content, *signature, &file.hash());
        if (!comment || !ReleaseComment::matches(*comment, m_values))
            return Start::NotVerified;
    }
    // A file that cannot be made executable cannot start: a failed start.
    if (!QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::ExeOwner))
        return Start::Failed;
    return startDetached(fileName, QProcess::splitCommand(m_values.RunParameters)) ? Start::Started : Start::Failed;
}

} // namespace orvana
