#include "components/ErrorBox.h"
#include "components/RegistryIniFile.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvana;

namespace {

const QString kSection = QStringLiteral("Orvana v2.73");

bool writeFile(const QString& path, const QByteArray& content, const QDateTime& modified = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
        return false;
    return !modified.isValid() || file.setFileTime(modified, QFileDevice::FileModificationTime);
}

} // namespace

class TestRegistryIniFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void filesBesideTheSettingsAreLeftAlone();
    void failedWriteIsLoggedWithPathAndReason();
    void unusableTempFolderChangesNothing();
    void ownerAndModeOfTheFileAreKept();
    void readOnlyFolderWithWritableFileIsWrittenInPlace();
    void fullDiskTakesWhatFitsAndKeepsTheRest();
    void textThatWouldReadBackOtherwiseIsRefused();

private:
    QString m_folder;
};

void TestRegistryIniFile::initTestCase()
{
    m_folder = test::UseTemporarySettingsFolder();
}

void TestRegistryIniFile::init()
{
    QDir(m_folder + QStringLiteral("/Quillmere")).removeRecursively();
    QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/Quillmere")));
}

// Files beside the settings file that look like a copy of it are the user's own (a backup, an older
// version kept by hand) however old they are: a write of the settings leaves every one of them, and what a
// link among them points to, as it was.
// A text that UTF-8 cannot carry (half of a surrogate pair) would be read back as another text, of the same
// type: the write fails with its name, and the file keeps what it held.
void TestRegistryIniFile::textThatWouldReadBackOtherwiseIsRefused()
{
    RegistryIniFile registry(QStringLiteral("Quillmere"));
    const QString path = registry.location(kSection);
    QVERIFY(writeFile(path, "[General]\nTop=10\n"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The settings file .+ cannot be written: ")));
    const QString broken = QStringLiteral("24/") + QChar(0xD800);
    QString message;
    try {
        registry.WriteString(kSection, QStringLiteral("SaveDate"), broken);
    } catch (const OrvanaError& error) {
        message = error.message();
    }
    QVERIFY2(message.contains(QLatin1String("SaveDate")), qPrintable(message));
    QCOMPARE(test::FileContent(path), QByteArray("[General]\nTop=10\n"));
}

void TestRegistryIniFile::filesBesideTheSettingsAreLeftAlone()
{
    RegistryIniFile registry(QStringLiteral("Quillmere"));
    const QString path = registry.location(kSection);
    QVERIFY(writeFile(path, "[General]\nTop=10\n"));
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("kept"));
    QVERIFY(writeFile(target, "not ours", old));
    const QString link = path + QStringLiteral(".Lk00Lk");
    QVERIFY(QFile::link(target, link));
    const QStringList others{path + QStringLiteral(".backup"), path + QStringLiteral(".orig12"),
                             path + QStringLiteral(".Ab12Cd"), path + QStringLiteral(".bak")};
    for (const QString& other : others)
        QVERIFY(writeFile(other, "the user's own", old));

    registry.WriteString(kSection, QStringLiteral("Left"), QStringLiteral("20"));

    for (const QString& other : others)
        QCOMPARE(test::FileContent(other), QByteArray("the user's own"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(test::FileContent(target), QByteArray("not ours"));
    QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("Left")).toString(), QStringLiteral("20"));
}

// A write the file system refuses (here a file size limit, which holds for root as well) reaches the user as
// before, and the log names the file and the system's reason.
void TestRegistryIniFile::failedWriteIsLoggedWithPathAndReason()
{
    RegistryIniFile registry(QStringLiteral("Quillmere"));
    const QString path = registry.location(kSection);
    QVERIFY(writeFile(path, "[General]\nTop=10\n"));

    rlimit before{};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 16;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^The settings file %1 cannot be written: .+")
                                                .arg(QRegularExpression::escape(QFileInfo(path).canonicalFilePath()))));
    bool failed = false;
    QString detail;
    try {
        registry.WriteString(kSection, QStringLiteral("SaveDate"), QStringLiteral("a value longer than the limit"));
    } catch (const OrvanaError& error) {
        failed = true;
        detail = error.detail();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(failed);
    QCOMPARE(detail, QFileInfo(path).canonicalFilePath() + QStringLiteral(": ") + qt_error_string(EFBIG));
    QCOMPARE(test::FileContent(path), QByteArray("[General]\nTop=10\n"));
}

// The check that QSettings reads what was written needs no temporary folder: with none usable ($TMPDIR
// where no file can be made, or full), every value is written all the same.
void TestRegistryIniFile::unusableTempFolderChangesNothing()
{
    RegistryIniFile registry(QStringLiteral("Quillmere"));
    const QString path = registry.location(kSection);
    QVERIFY(writeFile(path, "[General]\nLeft=1\nTop=2\n"));
    // A file where the folder should be: as full a folder as any, for root too.
    QTemporaryFile notAFolder;
    QVERIFY(notAFolder.open());
    const QByteArray tempFolder = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
    const std::optional<QString> failure = FailureOf([&] {
        registry.WriteStrings(
            kSection, {{QStringLiteral("Left"), QStringLiteral("30")}, {QStringLiteral("Top"), QStringLiteral("40")}});
    });
    if (tempFolder.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tempFolder);

    QCOMPARE(failure, std::nullopt);
    const QSettings stored(path, QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("Left")).toString(), QStringLiteral("30"));
    QCOMPARE(stored.value(QStringLiteral("Top")).toString(), QStringLiteral("40"));
}

// A run as root (sudo -E) writes the user's file: it stays the user's, with its mode, so the next run as that
// user still reads and writes it.
void TestRegistryIniFile::ownerAndModeOfTheFileAreKept()
{
    if (!test::RunsAsRoot())
        QSKIP("only root writes a file of another user");
    RegistryIniFile registry(QStringLiteral("Quillmere"));
    const QString path = registry.location(kSection);
    QVERIFY(writeFile(path, "[General]\nTop=10\n"));
    const QByteArray native = QFile::encodeName(path);
    QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(native.constData(), 0640), 0);

    registry.WriteString(kSection, QStringLiteral("Left"), QStringLiteral("20"));

    struct stat after {};
    QCOMPARE(::stat(native.constData(), &after), 0);
    QCOMPARE(after.st_uid, uid_t(65534));
    QCOMPARE(after.st_gid, gid_t(65534));
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("Left")).toString(), QStringLiteral("20"));
}

// A settings folder the user may not write in (made read-only by an administrator, say), with a file the user
// may write: the file is written in place.
void TestRegistryIniFile::readOnlyFolderWithWritableFileIsWrittenInPlace()
{
    if (test::RunsAsRoot()) {
        QVERIFY(test::PassesUnprivileged("readOnlyFolderWithWritableFileIsWrittenInPlace"));
        return;
    }
    RegistryIniFile registry(QStringLiteral("Quillmere"));
    const QString path = registry.location(kSection);
    QVERIFY(writeFile(path, "[General]\nLeft=1\nTop=2\nOther=kept\n"));
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    QCOMPARE(::chmod(folder.constData(), 0555), 0);
    const std::optional<QString> failure = FailureOf([&] {
        registry.WriteStrings(
            kSection, {{QStringLiteral("Left"), QStringLiteral("30")}, {QStringLiteral("Top"), QStringLiteral("40")}});
    });
    QCOMPARE(::chmod(folder.constData(), 0755), 0);

    QCOMPARE(failure, std::nullopt);
    QCOMPARE(test::FileContent(path), QByteArray("[General]\nLeft=30\nTop=40\nOther=kept\n"));
}

// On a full disk no new file can be made beside the settings, but what fits where the file stands is written
// there; what does not fit leaves the file as it was, and says why.
void TestRegistryIniFile::fullDiskTakesWhatFitsAndKeepsTheRest()
{
    if (!test::RunsAsRoot())
        QSKIP("a small file system of the test's own needs root to mount it");
    RegistryIniFile registry(QStringLiteral("Quillmere"));
    const QString path = registry.location(kSection);
    const QString folder = QFileInfo(path).absolutePath();
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                    QStringLiteral("size=16k"), QStringLiteral("tmpfs"), folder}) != 0)
        QSKIP("no tmpfs can be mounted here");
    const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {folder}); });
    QVERIFY(writeFile(path, "[General]\nLeft=1\nTop=2\n"));
    {
        QFile filler(folder + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (filler.write(QByteArray(4096, 'f')) == 4096) {
        }
    }

    const std::optional<QString> fits = FailureOf([&] {
        registry.WriteStrings(
            kSection, {{QStringLiteral("Left"), QStringLiteral("30")}, {QStringLiteral("Top"), QStringLiteral("40")}});
    });
    QCOMPARE(fits, std::nullopt);
    const QByteArray written("[General]\nLeft=30\nTop=40\n");
    QCOMPARE(test::FileContent(path), written);

    QString detail;
    try {
        registry.WriteString(kSection, QStringLiteral("SaveDate"), QString(8000, u'x'));
    } catch (const OrvanaError& error) {
        detail = error.detail();
    }
    QCOMPARE(detail, path + QStringLiteral(": ") + qt_error_string(ENOSPC));
    QCOMPARE(test::FileContent(path), written);
}

QTEST_MAIN(TestRegistryIniFile)
#include "tst_registryinifile.moc"
