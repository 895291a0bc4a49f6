#pragma once

#include <QFlags>
#include <QObject>
#include <QString>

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
    QString updatePageUrl;                         // becomes ProductInfo.URL
    quint16 httpPort = 80;                         // becomes HTTPPort
    QString targetFolder = QStringLiteral("c:\\"); // becomes TargetFolder
    // The maker's minisign public key: the base64 line of a minisign .pub file. Empty: nothing is ever started.
    QString publicKey;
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
};

// The web update component: asks the maker's site for a newer version, downloads it and starts it once its
// signature checks out. Its implementation lives in the orvana_update module (Qt Network, libsodium), which
// the program loads on first use (UpdateModule).
//
// Events are signals. Parameters passed by non-const reference are "in and out": a handler changes them in
// place, so connect such signals directly (the default for objects of the GUI thread; never queued).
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

    // Runs one whole check on the calling (GUI) thread, waiting in local event loops while data is read, and
    // returns true when a new version was downloaded whole (and, with uoRunUpdate, its start was attempted).
    // While a check is running a further call returns false at once and raises no event.
    virtual bool CheckForUpdate() = 0;
    virtual bool isRunning() const = 0;
    // The values the last page read gave; cleared when the next check starts.
    virtual WebUpdatePageValues pageValues() const = 0;

    // An address as the component reads ProductInfo.URL: with "http://" put in front unless it begins so.
    static QString withHttpScheme(const QString& address);

signals:
    void OnBeforeGetInfo();
    void OnAfterGetInfo();
    void OnNoUpdateFound();
    // CanUpdate comes in true; false ends the check.
    void OnUpdateAvailable(const QString& ActualVersion, const QString& NewVersion, bool& CanUpdate);
    // ShowInfo comes in true; false skips the information dialog and goes on as though it was accepted.
    void OnBeforeShowInfo(bool& ShowInfo);
    void OnAfterShowInfo(bool CheckForUpdate);
    // FileName is the full target path; a handler may replace it.
    void OnGetClientFileName(QString& FileName);
    // Overwrite comes in as uoOverwrite; false ends the check with OnDownloadError.
    void OnClientFileExists(const QString& FileName, bool& Overwrite);
    void OnBeforeDownload(const QString& FileName);
    // After each block of the page or the file: the announced length (-1 when none) and the bytes received so far.
    void OnDownload(qint64 Total, qint64 Received);
    void OnAfterDownload(const QString& FileName);
    void OnDownloadError();
    // The downloaded file failed its signature check (or no key is configured); it has been removed and is not
    // started. OnCannotExecute follows.
    void OnVerificationFailed(const QString& FileName);
    // The downloaded file was not started: no key, a missing or wrong signature, or the system refused it.
    void OnCannotExecute(const QString& FileName);
};

} // namespace orvana
