#include "components/ErrorBox.h"
#include "components/RegistryIniFile.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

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
    try {
        registry.WriteString(kSection, QStringLiteral("SaveDate"), QStringLiteral("a value longer than the limit"));
    } catch (const OrvanaError&) {
        failed = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(failed);
    QCOMPARE(test::FileContent(path), QByteArray("[General]\nTop=10\n"));
}

QTEST_MAIN(TestRegistryIniFile)
#include "tst_registryinifile.moc"
