#pragma once

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvana {

enum VersionFormat {
    vfStandard, // dot-separated whole numbers
};

enum UpdateOption {
    uoRunUpdate = 0x1, // start the file after a successful download
    uoTerminate = 0x2, // quit the application once the file has been started
    uoOverwrite = 0x4, // replace a file already at the target path
};
Q_DECLARE_FLAGS(UpdateOptions, UpdateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(UpdateOptions)

struct WebUpdateProductInfo {
    QString URL;     // address of the update page; "http://" is optional
    QString Version; // the installed version; the program's own by default
    orvana::VersionFormat VersionFormat = vfStandard;
};

// Names of the tags looked for on the update page. Matched exactly, letter case included.
struct WebUpdateTagInfo {
    QString ProductName = QStringLiteral("mxProduct");
    QString Version = QStringLiteral("mxVersion");
    QString Download = QStringLiteral("mxDownload");
    QString ClientFileName = QStringLiteral("mxClientSideName");
    QString RunParameters = QStringLiteral("mxRunParameters");
    QString Redirection = QStringLiteral("mxRedirection");
    QString Author = QStringLiteral("mxAuthor");
    QString Email = QStringLiteral("mxEmail");
};

// The eight values an update page gives, one per tag name above; empty until a page gives them.
struct WebUpdatePageValues {
    QString ProductName;
    QString Version;
    QString Download;
    QString ClientFileName;
    QString RunParameters;
    QString Redirection;
    QString Author;
    QString Email;

    friend bool operator==(const WebUpdatePageValues&, const WebUpdatePageValues&) = default;
};

struct WebUpdateInfoCaption {
    QString OkButton = QStringLiteral("&OK");
    QString CancelButton = QStringLiteral("&Cancel");
    QString CheckForUpdate = QStringLiteral("C&heck for updates in the future");
};

// What the component is built with. The program passes its build-time values; tests pass their own
// server's port, a temporary target folder, their own key and short limits.
struct WebUpdateOptions {
    // Becomes ProductInfo.URL; a port written in it (HOST:PORT/PATH) is taken out and becomes HTTPPort.
    QString updatePageUrl;
    quint16 httpPort = 80;                         // becomes HTTPPort
    QString targetFolder = QStringLiteral("c:\\"); // becomes TargetFolder
    // The maker's minisign public keys, each the base64 line of a minisign .pub file: a signature counts when the
    // key it names is one of these. The key releases are signed with now, and the next one or an offline backup,
    // so that a lost or stolen key can be replaced. None: no page is confirmed and nothing is ever started.
    QStringList publicKeys;
    // When this copy was released (seconds since 1970): nothing issued before can be fresher than what it was
    // released with, so NewestIssued never counts for less, whatever became of the record it is kept in.
    qint64 releasedAt = 0;
    // The program's own name, which every signature must name; the page's mxProduct proves nothing.
    QString productName = QStringLiteral("Orvana");
    // A page naming itself as its redirection would otherwise be read for ever.
    int maxRedirections = 10;
    qint64 maxPageBytes = 1024 * 1024;
    // A download announcing more than this is refused before anything is written.
    qint64 maxDownloadBytes = qint64(1) << 30;
    // Where the file goes when TargetFolder does not exist: a folder of the user's own, made private (0700),
    // never a world-writable one. Empty: "updates" in the user's cache location.
    QString privateFolder;
    // A transfer that receives nothing for this long fails, so a silent server cannot hold a check for ever.
    int idleTimeoutMs = 30000;
    // However steadily a server trickles, a page or a file that takes longer than this in all fails; a download
    // gets a second more for every minBytesPerSecond it announces, so a large file on a slow line still comes.
    int transferTimeoutMs = 120000;
    qint64 minBytesPerSecond = 32 * 1024;
    // The clock a page's statement is judged by, in seconds since 1970. Empty: the system's.
    std::function<qint64()> clock;
};

// The user's answers to the questions a check asks on its way, asked on the GUI thread. Each comes with the answer
// the component would take by itself; an empty handler leaves that answer.
struct WebUpdateHandlers {
    // Comes with canUpdate true; false ends the check.
    std::function<bool(const QString& ActualVersion, const QString& NewVersion, bool canUpdate)> updateAvailable;
    // Comes with showInfo true; false skips the information dialog and goes on as though it was accepted.
    std::function<bool(bool showInfo)> beforeShowInfo;
    // Comes with the full target path; the path returned is the one used.
    std::function<QString(const QString& FileName)> clientFileName;
    // A file is already at the target path. Comes with uoOverwrite; false ends the check with OnDownloadError.
    std::function<bool(const QString& FileName, bool overwrite)> clientFileExists;
};

// The web update component: asks the maker's site for a newer version, downloads it and starts it once its
// signature checks out. Its implementation lives in the orvana_update module (Qt Network, libsodium), which
// the program loads on first use (UpdateModule).
//
// A check runs on the GUI thread as the network answers, never blocking it: CheckForUpdate starts it and returns,
// the events below follow from the event loop, and finished ends it. Notifications are signals; the questions a
// check asks go to the Handlers, whose return values are the answers. In order: OnBeforeGetInfo,
// OnStatementAccepted for a page whose signed statement is good, fresh and newer than any before, OnAfterGetInfo, then
// OnDownloadError, OnNotConfirmed (a page without such a statement, whatever it offers) or OnClockWrong (a statement
// whose times disagree with the clock) or OnNoUpdateFound, or else
// updateAvailable, beforeShowInfo, the information dialog, OnAfterShowInfo, clientFileName, clientFileExists (a file at
// the path), OnBeforeDownload, then OnVerificationFailed for a file that cannot be verified, OnDownloadError, or
// OnAfterDownload for a verified file (OnCannotExecute after OnVerificationFailed or OnAfterDownload for a downloaded
// file not started); OnDownload after each block read. A started file that fails reports OnUpdateFailed when it ends.
class WebUpdate : public QObject {
    Q_OBJECT
public:
    explicit WebUpdate(const WebUpdateOptions& options, QObject* parent = nullptr);
    ~WebUpdate() override;

    // Settings. They start with the values the program designs in; CheckForUpdate reads them afresh each time.
    WebUpdateProductInfo ProductInfo;
    WebUpdateTagInfo TagInfo;
    WebUpdateInfoCaption InfoCaption;
    UpdateOptions Options = uoRunUpdate;
    QString TargetFolder;
    quint16 HTTPPort = 80;
    // Given only when the server asks for them; empty: no credentials are sent.
    QString UserName;
    QString Password;
    WebUpdateHandlers Handlers;
    // When the newest page statement accepted so far was issued (seconds since 1970; 0: none yet). A check
    // refuses a page whose statement is older, and raises it on accepting a newer one. The program keeps it
    // between runs. A check starts by raising it to the release's time, and by taking a time beyond the clock's
    // tomorrow for a corrupt record, which would otherwise refuse every genuine statement for ever.
    qint64 NewestIssued = 0;

    // Starts one check and returns true: OnBeforeGetInfo comes at once, everything after it from the event loop,
    // finished last. False, with no event at all, while a check is running.
    virtual bool CheckForUpdate() = 0;
    // Ends a check under way at once: the transfer is dropped, a partly downloaded file removed and the
    // information dialog closed. No further event comes, only finished(false). Nothing happens when idle.
    virtual void cancel() = 0;
    virtual bool isRunning() const = 0;
    // The values the last page read gave; cleared when the next check starts.
    virtual WebUpdatePageValues pageValues() const = 0;

    // An address as the component reads ProductInfo.URL: with "http://" put in front unless it begins so.
    static QString withHttpScheme(const QString& address);

signals:
    // Ends every check, however it ended: true when a new version was downloaded whole (and, with uoRunUpdate,
    // its start was attempted).
    void finished(bool downloaded);

    void OnBeforeGetInfo();
    void OnAfterGetInfo();
    void OnNoUpdateFound();
    // The page's signed statement was good, fresh and newer than any before; Issued is now NewestIssued.
    void OnStatementAccepted(qint64 Issued);
    // The page had no good and fresh signed statement (missing, signed by no trusted key, for another product,
    // expired, older than one accepted before): neither "no update" nor its offer can be believed, and the check
    // ends.
    void OnNotConfirmed();
    // In place of OnNotConfirmed: the statement is good but its times disagree with the computer's clock (issued
    // more than a day ahead of it, or expired by it, though no older than the newest accepted): the date and time
    // of the computer are likely wrong.
    void OnClockWrong();
    void OnAfterShowInfo(bool CheckForUpdate);
    void OnBeforeDownload(const QString& FileName);
    // After each block of the page or the file: the announced length (-1 when none) and the bytes received so far.
    void OnDownload(qint64 Total, qint64 Received);
    void OnAfterDownload(const QString& FileName);
    void OnDownloadError();
    // The file could not be verified (or no key is configured): its signature, read before the file, does not vouch
    // for this offer and its length, or the file is not what it signs. It is not started, and a downloaded one is
    // removed; OnCannotExecute follows for a downloaded file only.
    void OnVerificationFailed(const QString& FileName);
    // The downloaded file was not started: no key, a missing or wrong signature, or the system refused it.
    void OnCannotExecute(const QString& FileName);
    // The started file has ended with a failure status: its exit status, or 128 plus the signal that ended it. It
    // runs on its own, so this comes whenever it ends, after the check's finished.
    void OnUpdateFailed(const QString& FileName, int ExitStatus);
};

} // namespace orvana
