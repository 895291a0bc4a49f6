#pragma once

#include "components/WebUpdate.h"
#include "components/update/DetachedStart.h"
#include "components/update/MinisignVerifier.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>

#include <memory>
#include <optional>

namespace orvana {

class DownloadFile;
class UpdateInfoDialog;
class UpdateTransfer;

// The web update component over Qt Network, with its own information dialog and a minisign check of every
// file before it is started. A check goes from step to step as the network and the user answer; each step
// below starts the next or ends the check.
class NetworkWebUpdate : public WebUpdate {
    Q_OBJECT
public:
    explicit NetworkWebUpdate(const WebUpdateOptions& options, QObject* parent = nullptr);
    // A check under way is cancelled, without finished.
    ~NetworkWebUpdate() override;

    bool CheckForUpdate() override;
    void cancel() override;
    bool isRunning() const override { return m_running; }
    WebUpdatePageValues pageValues() const override { return m_values; }

private:
    // Whether the check that raised a signal or asked a handler still goes on: whoever heard of it may have
    // cancelled it, or deleted the component.
    struct Still {
        QPointer<const NetworkWebUpdate> self;
        quint64 serial;
        explicit operator bool() const { return self && self->m_running && self->m_serial == serial; }
    };
    Still current() const { return {this, m_serial}; }
    // Seconds since 1970 by the clock of the options.
    qint64 now() const;

    // The steps of a check, in their order.
    void fetchPage();
    void pageFetched(const std::optional<QByteArray>& page);
    void fetchStatement(const QByteArray& page);
    void statementFetched(const QByteArray& page, const std::optional<QByteArray>& signature);
    void afterGetInfo();
    void showInfo();
    void afterShowInfo(bool accepted, bool checkForUpdate);
    void signatureFetched(const QString& fileName, const QString& privateDir,
                          const std::optional<QByteArray>& signature);
    void downloadFile(const QString& fileName, const QString& privateDir, qint64 maxBytes);
    void fileDownloaded(bool complete, std::optional<qint64> announced);
    enum class Start { Started, Verified, NotVerified, Failed };
    Start verify();
    Start start();
    void afterStart(Start outcome);
    // Ends the check for a file that cannot be verified before any of it is taken.
    void refuseUnverified(const QString& fileName);
    void downloadError();
    void finish(bool downloaded);
    // Drops whatever the check holds: transfer, partly downloaded file, open dialog.
    void stop();

    // The target path for a client-side name, or nothing when the name is not a plain file name.
    std::optional<QString> targetPath(const QString& clientFileName) const;
    // Whether TargetFolder is where the file goes: an existing folder, and off Windows a full path.
    bool designedFolderApplies() const;
    // Where the file goes when TargetFolder does not exist; empty when that folder cannot be made private.
    QString privateFolder() const;
    // The started file's TMPDIR, a folder inside the private one; empty when it cannot be made private.
    QString workFolder() const;
    static void removeLeftovers(const QString& folder);
    QUrl resolve(const QString& address) const;
    UpdateTransfer& transfer();

    WebUpdateOptions m_options;
    MinisignVerifier m_verifier;
    WebUpdatePageValues m_values;
    // The page its statement vouches for, as it came: what the information dialog shows.
    QByteArray m_infoPage;
    bool m_running = false;
    // The page read has a good and fresh statement.
    bool m_confirmed = false;
    // The page read has a good statement, refused for its times alone.
    bool m_clockWrong = false;
    // Counts checks, so that a step can tell its own check from a later one.
    quint64 m_serial = 0;
    // The page being read and how many redirections led to it.
    QString m_address;
    int m_redirections = 0;
    bool m_waitingForInfo = false;
    // The file's signature, read before the file itself: its trusted comment bounds the transfer.
    QByteArray m_signature;
    std::optional<qint64> m_signedSize;
    std::unique_ptr<DownloadFile> m_file;
    // Whether the file may take the place of whatever is at its target path.
    bool m_replace = false;
    UpdateTransfer* m_transfer = nullptr;
    QPointer<UpdateInfoDialog> m_dialog;
    DetachedStart m_starter;
    // The files started and still running, by process id.
    QHash<qint64, QString> m_started;
};

} // namespace orvana
