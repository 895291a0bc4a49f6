#include "components/update/NetworkWebUpdate.h"

#include "components/update/ClientFileName.h"
#include "components/update/DetachedStart.h"
#include "components/update/DownloadFile.h"
#include "components/update/OfferStatement.h"
#include "components/update/ReleaseComment.h"
#include "components/update/UpdateAddress.h"
#include "components/update/UpdateInfoDialog.h"
#include "components/update/UpdatePageReader.h"
#include "components/update/UpdateTransfer.h"
#include "components/update/VersionCompare.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace orvana {

namespace {

// Makes the folder when it is missing (its parent must exist) and closes it to everybody else; false unless it
// is then a real folder of this user's that nobody else may enter.
bool makePrivate(const QString& folder)
{
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QDir().mkdir(folder, ownerOnly);
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return false;
#ifdef Q_OS_UNIX
    if (info.ownerId() != ::geteuid())
        return false;
#endif
    return info.permissions() == (ownerOnly | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser) ||
           QFile::setPermissions(folder, ownerOnly);
}

} // namespace

NetworkWebUpdate::NetworkWebUpdate(const WebUpdateOptions& options, QObject* parent)
    : WebUpdate(options, parent), m_options(options), m_verifier(options.publicKeys)
{
    connect(&m_starter, &DetachedStart::ended, this, [this](qint64 pid, int status) {
        const QString fileName = m_started.take(pid);
        if (status != 0)
            emit OnUpdateFailed(fileName, status);
    });
}

NetworkWebUpdate::~NetworkWebUpdate()
{
    stop();
    delete m_dialog.data();
}

UpdateTransfer& NetworkWebUpdate::transfer()
{
    if (!m_transfer)
        m_transfer =
            new UpdateTransfer(m_options.idleTimeoutMs, m_options.transferTimeoutMs, m_options.minBytesPerSecond, this);
    m_transfer->setCredentials(UserName, Password);
    return *m_transfer;
}

qint64 NetworkWebUpdate::now() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentSecsSinceEpoch();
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
    ++m_serial;
    m_values.Redirection.clear();
    m_confirmed = false;
    m_clockWrong = false;
    if (NewestIssued > now() + OfferStatement::kClockSkewSeconds)
        NewestIssued = 0;
    NewestIssued = std::max(NewestIssued, m_options.releasedAt);

    const Still still = current();
    emit OnBeforeGetInfo();
    if (!still)
        return true;
    m_values = {};
    m_infoPage.clear();
    m_address = withHttpScheme(ProductInfo.URL);
    m_redirections = 0;
    fetchPage();
    return true;
}

void NetworkWebUpdate::cancel()
{
    if (!m_running)
        return;
    stop();
    emit finished(false);
}

void NetworkWebUpdate::stop()
{
    m_running = false;
    ++m_serial;
    if (m_transfer)
        m_transfer->abort();
    // Removed unless it was kept: nothing half-written stays to block the next check.
    m_file.reset();
    if (m_waitingForInfo) {
        m_waitingForInfo = false;
        if (m_dialog)
            m_dialog->reject();
    }
}

void NetworkWebUpdate::finish(bool downloaded)
{
    stop();
    emit finished(downloaded);
}

void NetworkWebUpdate::downloadError()
{
    const Still still = current();
    emit OnDownloadError();
    if (still)
        finish(false);
}

void NetworkWebUpdate::fetchPage()
{
    // A page naming itself, or a ring of pages, would otherwise be read for ever.
    if (m_redirections > m_options.maxRedirections) {
        m_values = {};
        afterGetInfo();
        return;
    }
    transfer().fetch(
        resolve(m_address), m_options.maxPageBytes,
        [this](const std::optional<QByteArray>& page) { pageFetched(page); },
        [this](qint64 total, qint64 received) { emit OnDownload(total, received); });
}

void NetworkWebUpdate::pageFetched(const std::optional<QByteArray>& page)
{
    m_values = page ? UpdatePageReader::read(QByteArrayView(*page), TagInfo) : WebUpdatePageValues{};
    if (!page || m_values.Redirection.isEmpty()) {
        // The page whose values count is the one its statement must vouch for; a page that offers nothing needs
        // none to end with the download error.
        if (page && !m_values.ProductName.isEmpty() && !m_values.Version.isEmpty())
            fetchStatement(*page);
        else
            afterGetInfo();
        return;
    }
    m_address = m_values.Redirection;
    ++m_redirections;
    fetchPage();
}

void NetworkWebUpdate::fetchStatement(const QByteArray& page)
{
    transfer().fetch(resolve(m_address + QLatin1String(".minisig")), m_options.maxPageBytes,
                     [this, page](const std::optional<QByteArray>& signature) { statementFetched(page, signature); });
}

void NetworkWebUpdate::statementFetched(const QByteArray& page, const std::optional<QByteArray>& signature)
{
    std::optional<OfferStatement> statement;
    if (signature) {
        QBuffer content;
        content.setData(page);
        content.open(QIODevice::ReadOnly);
        if (const std::optional<QByteArray> comment = m_verifier.verifiedComment(content, *signature))
            statement = OfferStatement::parse(*comment, m_options.productName.toUtf8());
    }
    const qint64 now = this->now();
    m_confirmed = statement && statement->fresh(now, NewestIssued);
    m_clockWrong = statement && statement->disagreesWithClock(now, NewestIssued);
    // The dialog shows exactly the bytes the statement covers: the last page, never one that redirected to it,
    // which anybody on the way could have written.
    if (m_confirmed)
        m_infoPage = page;
    if (m_confirmed && statement->issued > NewestIssued) {
        NewestIssued = statement->issued;
        const Still still = current();
        emit OnStatementAccepted(NewestIssued);
        if (!still)
            return;
    }
    afterGetInfo();
}

void NetworkWebUpdate::afterGetInfo()
{
    const Still still = current();
    emit OnAfterGetInfo();
    if (!still)
        return;
    if (m_values.ProductName.isEmpty() || m_values.Version.isEmpty()) {
        downloadError();
        return;
    }
    // Neither "no update" nor an offer is believed from a page the maker has not vouched for lately.
    if (!m_confirmed) {
        if (m_clockWrong)
            emit OnClockWrong();
        else
            emit OnNotConfirmed();
        if (still)
            finish(false);
        return;
    }
    if (!isNewerVersion(ProductInfo.Version, m_values.Version, ProductInfo.VersionFormat)) {
        emit OnNoUpdateFound();
        if (still)
            finish(false);
        return;
    }

    bool canUpdate = true;
    if (Handlers.updateAvailable) {
        canUpdate = Handlers.updateAvailable(ProductInfo.Version, m_values.Version, canUpdate);
        if (!still)
            return;
    }
    if (!canUpdate) {
        finish(false);
        return;
    }
    bool show = true;
    if (Handlers.beforeShowInfo) {
        show = Handlers.beforeShowInfo(show);
        if (!still)
            return;
    }
    if (show)
        showInfo();
    else
        afterShowInfo(true, true);
}

void NetworkWebUpdate::showInfo()
{
    if (!m_dialog) {
        auto* owner = qobject_cast<QWidget*>(parent());
        m_dialog = new UpdateInfoDialog(owner ? owner->window() : nullptr);
        connect(m_dialog, &QDialog::finished, this, [this](int result) {
            // Closed by a cancelled check: that check has ended already.
            if (!m_waitingForInfo)
                return;
            m_waitingForInfo = false;
            const bool accepted = result == QDialog::Accepted;
            const bool checkForUpdate = m_dialog->checkForUpdate();
            // The check goes on from the event loop, once whatever closed the dialog is done; the boxes that
            // follow must not wait inside the key press or click that closed it.
            QMetaObject::invokeMethod(
                this,
                [this, serial = m_serial, accepted, checkForUpdate] {
                    if (m_running && serial == m_serial)
                        afterShowInfo(accepted, checkForUpdate);
                },
                Qt::QueuedConnection);
        });
    }
    m_waitingForInfo = true;
    m_dialog->present(m_infoPage, InfoCaption);
}

void NetworkWebUpdate::afterShowInfo(bool accepted, bool checkForUpdate)
{
    const Still still = current();
    emit OnAfterShowInfo(checkForUpdate);
    if (!still)
        return;
    if (!accepted) {
        finish(false);
        return;
    }

    const std::optional<QString> target = targetPath(m_values.ClientFileName);
    if (!target) {
        downloadError();
        return;
    }
    QString fileName = *target;
    if (Handlers.clientFileName) {
        fileName = Handlers.clientFileName(fileName);
        if (!still)
            return;
    }

    // The private folder is the user's own and closed to others: whatever stands there is a leftover of an earlier
    // check and gives way. Elsewhere a file already at the path is kept unless overwriting is allowed.
    const QString privateDir = designedFolderApplies() ? QString() : privateFolder();
    const bool inPrivate =
        !privateDir.isEmpty() && QFileInfo(fileName).absolutePath() == QFileInfo(privateDir).absoluteFilePath();
    const auto occupied = [&fileName] {
        const QFileInfo existing(fileName);
        return existing.exists() || existing.isSymLink();
    };
    m_replace = inPrivate;
    if (!inPrivate && occupied()) {
        bool overwrite = Options.testFlag(uoOverwrite);
        if (Handlers.clientFileExists) {
            overwrite = Handlers.clientFileExists(fileName, overwrite);
            if (!still)
                return;
        }
        if (!overwrite) {
            downloadError();
            return;
        }
        m_replace = true;
    }

    emit OnBeforeDownload(fileName);
    if (!still)
        return;
    const QString leftovers = inPrivate ? privateDir : QString();
    if (!Options.testFlag(uoRunUpdate)) {
        downloadFile(fileName, leftovers, m_options.maxDownloadBytes);
        return;
    }
    // The signature comes first: a file that cannot be verified is not worth fetching, and the length it signs is
    // all the file may take, in bytes and in time.
    m_signature.clear();
    m_signedSize.reset();
    if (!m_verifier.hasKey()) {
        signatureFetched(fileName, leftovers, std::nullopt);
        return;
    }
    transfer().fetch(resolve(m_values.Download + QLatin1String(".minisig")), m_options.maxPageBytes,
                     [this, fileName, leftovers](const std::optional<QByteArray>& signature) {
                         signatureFetched(fileName, leftovers, signature);
                     });
}

void NetworkWebUpdate::signatureFetched(const QString& fileName, const QString& privateDir,
                                        const std::optional<QByteArray>& signature)
{
    // Signed for this very offer: this program's installer, with the version, file name and parameters the page
    // gives, so no other signed file or parameters can be passed off under it.
    WebUpdatePageValues offer = m_values;
    offer.ProductName = m_options.productName;
    const std::optional<QByteArray> comment = signature ? m_verifier.vouchedComment(*signature) : std::nullopt;
    const std::optional<qint64> size =
        comment && ReleaseComment::matches(*comment, offer) ? ReleaseComment::signedSize(*comment) : std::nullopt;
    if (!size) {
        refuseUnverified(fileName);
        return;
    }
    m_signature = *signature;
    m_signedSize = size;
    downloadFile(fileName, privateDir, std::min(*size, m_options.maxDownloadBytes));
}

void NetworkWebUpdate::downloadFile(const QString& fileName, const QString& privateDir, qint64 maxBytes)
{
    // Something put at the path meanwhile is kept, like one that was there before.
    const QFileInfo existing(fileName);
    if (!m_replace && (existing.exists() || existing.isSymLink())) {
        downloadError();
        return;
    }
    if (!privateDir.isEmpty())
        removeLeftovers(privateDir);
    m_file = std::make_unique<DownloadFile>(fileName);
    if (!m_file->create()) {
        m_file.reset();
        downloadError();
        return;
    }
    transfer().download(
        resolve(m_values.Download), maxBytes,
        [file = m_file.get()](QByteArrayView block) { return file->write(block); },
        [this](bool complete, std::optional<qint64> announced) { fileDownloaded(complete, announced); },
        [this](qint64 total, qint64 received) { emit OnDownload(total, received); });
}

void NetworkWebUpdate::fileDownloaded(bool complete, std::optional<qint64> announced)
{
    const bool written = m_file->finish();
    // Announced at another length than the signed one, it is not the file signed, whatever else it is: refused
    // before any of it was taken, as one that arrived whole would be after.
    if (Options.testFlag(uoRunUpdate) && m_signedSize && announced && *announced != *m_signedSize) {
        refuseUnverified(m_file->finalPath());
        return;
    }
    if (!complete || !written) {
        m_file.reset();
        downloadError();
        return;
    }
    if (!Options.testFlag(uoRunUpdate)) {
        // A file that is not to be verified and started is given its name at once.
        if (!m_file->place(m_replace)) {
            m_file.reset();
            downloadError();
            return;
        }
        const Still still = current();
        emit OnAfterDownload(m_file->finalPath());
        if (still) {
            m_file->keep();
            finish(true);
        }
        return;
    }
    // Only a verified file is reported downloaded: "downloaded" never comes before "could not be verified".
    const Start verified = verify();
    if (verified != Start::Verified) {
        afterStart(verified);
        return;
    }
    // Verified under its own name, it takes the name it was offered under only now.
    if (!m_file->place(m_replace)) {
        afterStart(Start::Failed);
        return;
    }
    const Still still = current();
    emit OnAfterDownload(m_file->finalPath());
    if (still)
        afterStart(start());
}

NetworkWebUpdate::Start NetworkWebUpdate::verify()
{
    QFile content(m_file->path());
    if (!content.open(QIODevice::ReadOnly))
        return Start::Failed;
    // The comment was matched with the offer before the download; now the content must be what it signs.
    return m_verifier.verifiedComment(content, m_signature, &m_file->hash()) ? Start::Verified : Start::NotVerified;
}

NetworkWebUpdate::Start NetworkWebUpdate::start()
{
    const QString fileName = m_file->path();
    // A file that cannot be made executable cannot start: a failed start.
    if (!QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::ExeOwner))
        return Start::Failed;
    // An installer unpacks itself under TMPDIR. The shared /tmp would do for it only under a name no other user
    // can guess and take first, so it gets a folder of this user's own.
    const QString work = workFolder();
    if (work.isEmpty())
        return Start::Failed;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), work);
    // The copy to update is the one running, wherever it is installed.
    environment.insert(QStringLiteral("ORVANA_UPDATE_FOR"), QCoreApplication::applicationFilePath());
    const qint64 pid =
        m_starter.start(fileName, QProcess::splitCommand(m_values.RunParameters), environment.toStringList());
    if (pid == 0)
        return Start::Failed;
    m_started.insert(pid, fileName);
    return Start::Started;
}

void NetworkWebUpdate::afterStart(Start outcome)
{
    const QString fileName = m_file->finalPath();
    if (outcome == Start::Started) {
        m_file->keep();
        if (Options.testFlag(uoTerminate))
            QCoreApplication::quit();
        finish(true);
        return;
    }
    // A file that was not started does not stay: the next check must not find it in the way.
    m_file.reset();
    const Still still = current();
    if (outcome == Start::NotVerified) {
        emit OnVerificationFailed(fileName);
        if (!still)
            return;
    }
    emit OnCannotExecute(fileName);
    if (still)
        finish(true);
}

void NetworkWebUpdate::refuseUnverified(const QString& fileName)
{
    m_file.reset();
    const Still still = current();
    emit OnVerificationFailed(fileName);
    if (still)
        finish(false);
}

std::optional<QString> NetworkWebUpdate::targetPath(const QString& clientFileName) const
{
    // A name that cannot be used makes no private folder either.
    if (!IsPlainFileName(clientFileName))
        return std::nullopt;
    return ClientTargetPath(designedFolderApplies() ? TargetFolder : privateFolder(), clientFileName);
}

bool NetworkWebUpdate::designedFolderApplies() const
{
    if (TargetFolder.isEmpty())
        return false;
#ifndef Q_OS_WIN
    // The designed c:\ is no drive here but a name relative to wherever the program was started: a folder
    // of that name there may belong to anybody. Only a full path can name a folder off Windows.
    if (!QDir::isAbsolutePath(TargetFolder))
        return false;
#endif
    return QFileInfo(TargetFolder).isDir();
}

void NetworkWebUpdate::removeLeftovers(const QString& folder)
{
    // Earlier checks' installers have been started (or were never to be) and half files of downloads cut short
    // are of no use: none of them is needed once a new download begins. A link goes as a link.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        QFile::remove(entry.filePath());
}

QString NetworkWebUpdate::privateFolder() const
{
    const QString folder =
        !m_options.privateFolder.isEmpty()
            ? m_options.privateFolder
            : QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates");
    QDir().mkpath(QFileInfo(folder).absolutePath());
    return makePrivate(folder) ? folder : QString();
}

QString NetworkWebUpdate::workFolder() const
{
    const QString parent = privateFolder();
    if (parent.isEmpty())
        return {};
    const QString folder = parent + QStringLiteral("/work");
    return makePrivate(folder) ? folder : QString();
}

} // namespace orvana
