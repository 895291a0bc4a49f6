// The root helper that installs a new version of the system's package, built with folders of this test's own:
// its trusted keys, its root-owned spool, and stand-ins for apt-get and dpkg-query first on its PATH. Packages
// are real ones made with dpkg-deb, signed with minisign.
#include "support/MinisignKey.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using orvana::test::FileContent;
using orvana::test::MinisignKey;

namespace {

// Holds all of the helper's test state: the keys file, the stub tools, the spool and the files the
// stubs write. init deletes it and makes it again before each test.
const QString kRoot = QStringLiteral(ORVANA_TEST_HELPER_ROOT);
// The file name that the good signature is made for; the OtherFileName and "other file" rows show
// that the helper compares it with the signed name.
const QString kDebName = QStringLiteral("orvana_2.74_all.deb");

// Writes content to path and fails on an open error or a short write. Permissions are set only
// when given; the default leaves the file's mode as it was created or already stood.
bool writeFile(const QString& path, const QByteArray& content, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    file.close();
    return permissions == QFile::Permissions() || file.setPermissions(permissions);
}

} // namespace

// Each test lays out a package under m_user and runs the helper on its path. It then checks the
// exit code, the merged output, the records the stub tools leave under kRoot, and that nothing is
// left in the spool.
class TestInstallUpdate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void installsTheCopyItVerified();
    void refuses_data();
    void refuses();
    void packageNotReadBeforeItsSignature_data();
    void packageNotReadBeforeItsSignature();
    void killedRunIsClearedByTheNext();
    void failingPackageInstallerIsReported();
    void spoolOthersMayUseIsNotUsed_data();
    void spoolOthersMayUseIsNotUsed();
    void namesAreEscaped();
    void installedStateMustBeKnown_data();
    void installedStateMustBeKnown();

private:
    // A real Debian package of the given name and version holding one file with payload.
    QByteArray makePackage(const QByteArray& name, const QByteArray& version, const QByteArray& payload);
    // Gives everything in the user's folder to nobody, as an unprivileged user would have made it, and runs the
    // helper as pkexec does, as root.
    int runHelper(const QString& packagePath);
    // Gives the user's folder and everything under it to nobody, using lchown so that links change
    // owner and their targets do not.
    void giveToNobody() const;
    // Names left in the spool; the list is also empty when there is no spool folder at all.
    QStringList spoolLeftovers() const;

    // Signs every good release, and its public key is the only one written to update-keys.pub;
    // m_otherKey is never written there.
    MinisignKey m_key;
    MinisignKey m_otherKey;
    // Stands for the unprivileged user's folder; init clears its top-level files before each test.
    QTemporaryDir m_user;
    // Built and signed once in initTestCase and reused by every test; tests that need other bytes
    // make their own.
    QByteArray m_good;
    QByteArray m_goodSignature;
    // Merged stdout and stderr of the last runHelper call.
    QString m_output;
};

void TestInstallUpdate::initTestCase()
{
    QVERIFY(m_key.isValid());
    QVERIFY(m_otherKey.isValid());
    QVERIFY(m_user.isValid());
    // An empty result means dpkg-deb failed; every test needs this package, so the run stops here.
    m_good = makePackage("orvana", "2.74", "Orvana 2.74");
    QVERIFY(!m_good.isEmpty());
    // "deb" is the kind the helper expects; the InstallerKind and NoKind rows show that other
    // kinds, or none, are refused.
    m_goodSignature = m_key.signRelease(m_good, "Orvana", "2.74", kDebName.toUtf8(), "", false, "deb");
    QVERIFY(!m_goodSignature.isEmpty());
}

void TestInstallUpdate::init()
{
    // Starting from nothing keeps marker files such as install-fails, query-fails or apt-get.args
    // from reaching the next test. A missing apt-get.args is how later checks tell that the
    // installer never ran.
    QDir(kRoot).removeRecursively();
    QVERIFY(QDir().mkpath(kRoot + QStringLiteral("/tools")));
    // A comment line followed by the key line is the layout of a minisign public key file.
    QVERIFY(writeFile(kRoot + QStringLiteral("/update-keys.pub"),
                      "untrusted comment: the releases' key\n" + m_key.publicKeyLine().toLatin1() + '\n'));
    // The package installer records what it was asked and keeps the bytes of the package it was given; a
    // process of the user's may swap the user's own file meanwhile (swap-on-install names it).
    const QByteArray aptGet = "#!/bin/sh\n"
                              "root='" +
                              kRoot.toUtf8() +
                              "'\n"
                              "[ -f \"$root/install-fails\" ] && exit 100\n"
                              "if [ -f \"$root/swap-on-install\" ]; then\n"
                              "    printf 'swapped while installing' >\"$(cat \"$root/swap-on-install\")\"\n"
                              "fi\n"
                              "echo \"$@\" >\"$root/apt-get.args\"\n"
                              "for last; do :; done\n"
                              "cp \"$last\" \"$root/installed.deb\"\n";
    // The dpkg-query stub exits 2 when query-fails exists and 1 when installed-version is missing.
    // Otherwise it answers by its second argument: the Status format prints installed-status, or
    // "install ok installed" when that file is absent; the Version format prints
    // installed-version; anything else exits 2.
    const QByteArray dpkgQuery =
        "#!/bin/sh\n"
        "root='" +
        kRoot.toUtf8() +
        "'\n"
        "[ -f \"$root/query-fails\" ] && exit 2\n"
        "[ -f \"$root/installed-version\" ] || exit 1\n"
        "case \"$2\" in\n"
        "-f=\\${Status}) if [ -f \"$root/installed-status\" ]; then cat \"$root/installed-status\";\n"
        "    else printf 'install ok installed'; fi ;;\n"
        "-f=\\${Version}) cat \"$root/installed-version\" ;;\n"
        "*) exit 2 ;;\n"
        "esac\n";
    const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Owner-only modes: the test and the helper both run as root, which owns these stubs.
    QVERIFY(writeFile(kRoot + QStringLiteral("/tools/apt-get"), aptGet, executable));
    QVERIFY(writeFile(kRoot + QStringLiteral("/tools/dpkg-query"), dpkgQuery, executable));
    // 2.73 by default, so the signed 2.74 counts as newer unless a test writes another version.
    QVERIFY(writeFile(kRoot + QStringLiteral("/installed-version"), "2.73"));
    // Only files directly in the user's folder are removed; a test that makes folders there
    // removes them itself.
    for (const QString& name : QDir(m_user.path()).entryList(QDir::Files | QDir::System | QDir::Hidden))
        QVERIFY(QFile::remove(m_user.filePath(name)));
}

QByteArray TestInstallUpdate::makePackage(const QByteArray& name, const QByteArray& version, const QByteArray& payload)
{
    // The tree and the built package vanish on return; only the bytes read back survive.
    QTemporaryDir tree;
    if (!QDir().mkpath(tree.filePath(QStringLiteral("pkg/DEBIAN"))) ||
        !QDir().mkpath(tree.filePath(QStringLiteral("pkg/usr/share/") + QString::fromLatin1(name))))
        return {};
    // The package's own name and version, which the ControlVersionDiffers and OtherPackage rows
    // set against the signed version.
    const QByteArray control = "Package: " + name + "\nVersion: " + version +
                               "\nArchitecture: all\nMaintainer: Test <test@example.org>\nDescription: test\n";
    if (!writeFile(tree.filePath(QStringLiteral("pkg/DEBIAN/control")), control) ||
        !writeFile(
            tree.filePath(QStringLiteral("pkg/usr/share/") + QString::fromLatin1(name) + QStringLiteral("/payload")),
            payload))
        return {};
    QProcess build;
    // --root-owner-group records root as the owner of every file in the archive, whoever builds
    // it.
    build.start(QStringLiteral("dpkg-deb"),
                {QStringLiteral("--root-owner-group"), QStringLiteral("--build"), tree.filePath(QStringLiteral("pkg")),
                 tree.filePath(QStringLiteral("out.deb"))});
    // Any failure yields an empty array, which callers check with isEmpty.
    if (!build.waitForFinished(30000) || build.exitCode() != 0)
        return {};
    return FileContent(tree.filePath(QStringLiteral("out.deb")));
}

void TestInstallUpdate::giveToNobody() const
{
    const passwd* nobody = ::getpwnam("nobody");
    QVERIFY(nobody);
    // The folder first, then each entry; QDirIterator does not follow links into folders by
    // default, so a link such as "via" is given away but not what it leads to.
    QVERIFY(::lchown(QFile::encodeName(m_user.path()).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    QDirIterator entries(m_user.path(), QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        QVERIFY(::lchown(QFile::encodeName(entries.next()).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
}

int TestInstallUpdate::runHelper(const QString& packagePath)
{
    // Runs before every start, so the files look as an unprivileged user would have made them,
    // whatever the test wrote as root.
    giveToNobody();
    QProcess helper;
    helper.setProcessChannelMode(QProcess::MergedChannels);
    // The helper gets only the package path; the tests place the signature beside it with .minisig
    // added.
    helper.start(QStringLiteral(ORVANA_TEST_HELPER), {packagePath});
    // Returns -1 both for a run still going after a minute and for one ended by a signal, so
    // neither can pass for exit code 0 or 1.
    if (!helper.waitForFinished(60000))
        return -1;
    m_output = QString::fromLocal8Bit(helper.readAll());
    return helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
}

QStringList TestInstallUpdate::spoolLeftovers() const
{
    return QDir(kRoot + QStringLiteral("/spool")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The stub swaps the user's file while it installs. installed.deb still holding the good bytes
// shows that apt-get was handed the helper's copy from the spool, not the user's path.
void TestInstallUpdate::installsTheCopyItVerified()
{
    const QString package = m_user.filePath(kDebName);
    QVERIFY(writeFile(package, m_good));
    QVERIFY(writeFile(package + QStringLiteral(".minisig"), m_goodSignature));
    // Once the helper has its copy, the user's file may change as it likes.
    QVERIFY(writeFile(kRoot + QStringLiteral("/swap-on-install"), package.toUtf8()));

    QCOMPARE(runHelper(package), 0);
    const QString args = QString::fromUtf8(FileContent(kRoot + QStringLiteral("/apt-get.args"))).trimmed();
    const QString spool = kRoot + QStringLiteral("/spool/");
    // The copy lies in a folder under the spool and keeps the package's file name; the end check
    // and the killed-run test both rely on that.
    QVERIFY2(args.startsWith(QStringLiteral("-o DPkg::Lock::Timeout=300 install -y ") + spool), qPrintable(args));
    QVERIFY2(args.endsWith(u'/' + kDebName), qPrintable(args));
    QCOMPARE(FileContent(package), QByteArray("swapped while installing"));
    QCOMPARE(FileContent(kRoot + QStringLiteral("/installed.deb")), m_good);
    // The spool is root's alone, and the copy does not stay in it.
    QCOMPARE(QFile::permissions(spool) & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup),
             QFile::Permissions());
    QCOMPARE(spoolLeftovers(), QStringList());
}

// Each value is one way of preparing the package, the signature or the installed state that the
// helper must turn down before apt-get runs.
enum class Fault {
    SwappedBeforeCopy,
    FolderIsLink,
    PackageIsLink,
    SignatureIsLink,
    NoSignature,
    UnknownKey,
    OtherProduct,
    OtherFileName,
    InstallerKind,
    NoKind,
    SameVersion,
    OlderVersion,
    ControlVersionDiffers,
    OtherPackage,
};

void TestInstallUpdate::refuses_data()
{
    // reason is a regular expression matched against the helper's output.
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("reason");
    // A different package of the same name and version has other bytes, so either the signature or
    // the signed size may be what fails; both messages are accepted.
    QTest::newRow("package swapped before the copy")
        << Fault::SwappedBeforeCopy << "not signed by a key|not of the [0-9]+ bytes signed";
    // Links anywhere on the path and a missing signature all give the same message: only plain
    // files are taken.
    QTest::newRow("a folder on the way is a link") << Fault::FolderIsLink << "no plain file";
    QTest::newRow("package is a link") << Fault::PackageIsLink << "no plain file";
    QTest::newRow("signature is a link") << Fault::SignatureIsLink << "no plain file";
    QTest::newRow("no signature") << Fault::NoSignature << "no plain file";
    QTest::newRow("signed by an unknown key") << Fault::UnknownKey << "not signed by a key";
    QTest::newRow("signed for another product") << Fault::OtherProduct << "not for this package";
    QTest::newRow("signed under another file name") << Fault::OtherFileName << "not for this package";
    QTest::newRow("signed as the installer") << Fault::InstallerKind << "not for this package";
    QTest::newRow("signed without a kind") << Fault::NoKind << "not for this package";
    // The signed version must be newer than the one dpkg-query reports, so 2.74 against 2.74 or
    // 2.75 is refused.
    QTest::newRow("same version as installed") << Fault::SameVersion << "not newer";
    QTest::newRow("older than installed") << Fault::OlderVersion << "not newer";
    // A valid signature is not enough when the package's own control data names another version or
    // another package.
    QTest::newRow("package of another version") << Fault::ControlVersionDiffers << "is not version 2.74";
    QTest::newRow("another package") << Fault::OtherPackage << "is not version 2.74";
}

void TestInstallUpdate::refuses()
{
    QFETCH(Fault, fault);
    QFETCH(QString, reason);
    const QString package = m_user.filePath(kDebName);
    const QString signature = package + QStringLiteral(".minisig");
    // Defaults to the good package and signature, so the link and missing-signature rows differ
    // only in how the files are laid out.
    QByteArray content = m_good;
    QByteArray signatureText = m_goodSignature;
    const QByteArray name = kDebName.toUtf8();
    switch (fault) {
    case Fault::SwappedBeforeCopy:
        // While the password prompt was up, a process of the user's put its own package in place.
        content = makePackage("orvana", "2.74", "not from the maker");
        break;
    case Fault::UnknownKey:
        signatureText = m_otherKey.signRelease(m_good, "Orvana", "2.74", name, "", false, "deb");
        break;
    case Fault::OtherProduct:
        signatureText = m_key.signRelease(m_good, "Quillnote", "2.74", name, "", false, "deb");
        break;
    case Fault::OtherFileName:
        // Both the file name and the params slot differ from those of the good signature here.
        signatureText = m_key.signRelease(m_good, "Orvana", "2.74", "orvana-2.74.run", "--quiet", false, "deb");
        break;
    case Fault::InstallerKind:
        // Signed directly, with a comment that gives installer as the kind instead of deb.
        signatureText =
            m_key.sign(m_good, false,
                       QStringLiteral("product:Orvana\tversion:2.74\tfile:%1\tparams:\tkind:installer").arg(kDebName));
        break;
    case Fault::NoKind:
        signatureText =
            m_key.sign(m_good, false, QStringLiteral("product:Orvana\tversion:2.74\tfile:%1\tparams:").arg(kDebName));
        break;
    case Fault::SameVersion:
        QVERIFY(writeFile(kRoot + QStringLiteral("/installed-version"), "2.74"));
        break;
    case Fault::OlderVersion:
        QVERIFY(writeFile(kRoot + QStringLiteral("/installed-version"), "2.75"));
        break;
    case Fault::ControlVersionDiffers:
        content = makePackage("orvana", "2.73", "Orvana 2.73");
        // Signed over the altered bytes, so the signature itself verifies and only the package's
        // contents disagree with it.
        signatureText = m_key.signRelease(content, "Orvana", "2.74", name, "", false, "deb");
        break;
    case Fault::OtherPackage:
        content = makePackage("quillnote", "2.74", "Quillnote 2.74");
        signatureText = m_key.signRelease(content, "Orvana", "2.74", name, "", false, "deb");
        break;
    default:
        break;
    }
    // Guards against a failed makePackage or signing, which would otherwise pass as a refusal.
    QVERIFY(!content.isEmpty());
    QVERIFY(!signatureText.isEmpty());

    const QString elsewhere = m_user.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    if (fault == Fault::FolderIsLink) {
        // The user's "via" leads to a folder the helper must not be made to look into for them.
        QVERIFY(writeFile(elsewhere + u'/' + kDebName, content));
        QVERIFY(writeFile(elsewhere + u'/' + kDebName + QStringLiteral(".minisig"), signatureText));
        QVERIFY(QFile::link(elsewhere, m_user.filePath(QStringLiteral("via"))));
        // The path passes through the link. The run must fail, start no installer and leave
        // nothing in the spool.
        QCOMPARE(runHelper(m_user.filePath(QStringLiteral("via/")) + kDebName), 1);
        QVERIFY2(m_output.contains(QRegularExpression(reason)), qPrintable(m_output));
        QVERIFY2(!QFile::exists(kRoot + QStringLiteral("/apt-get.args")), "the package installer was started");
        QCOMPARE(spoolLeftovers(), QStringList());
        // init removes only files, so the link and the folder go here before the next row.
        QFile::remove(m_user.filePath(QStringLiteral("via")));
        QDir(elsewhere).removeRecursively();
        return;
    }
    if (fault == Fault::PackageIsLink) {
        QVERIFY(writeFile(elsewhere + u'/' + kDebName, content));
        // The package path itself is a link to a plain file elsewhere.
        QVERIFY(QFile::link(elsewhere + u'/' + kDebName, package));
    } else {
        QVERIFY(writeFile(package, content));
    }
    if (fault == Fault::SignatureIsLink) {
        QVERIFY(writeFile(elsewhere + QStringLiteral("/signature"), signatureText));
        QVERIFY(QFile::link(elsewhere + QStringLiteral("/signature"), signature));
    } else if (fault != Fault::NoSignature) {
        QVERIFY(writeFile(signature, signatureText));
    }

    // Exit code 1 is the helper's refusal; -1 from runHelper would mean it hung or was killed.
    QCOMPARE(runHelper(package), 1);
    QVERIFY2(m_output.contains(QRegularExpression(reason)), qPrintable(m_output));
    // apt-get.args appears only once the stub apt-get has run, since init deletes it.
    QVERIFY2(!QFile::exists(kRoot + QStringLiteral("/apt-get.args")), "the package installer was started");
    QCOMPARE(spoolLeftovers(), QStringList());
    // elsewhere is a folder, which init does not remove, so it goes here.
    QDir(elsewhere).removeRecursively();
}

void TestInstallUpdate::packageNotReadBeforeItsSignature_data()
{
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("reason");
    // Each row's signature is wrong in a way the helper can see without reading the package: an
    // unknown key, another file name, a signed comment with only product, kind, version, file and
    // params fields, or a size one byte short.
    QTest::newRow("signed by an unknown key") << "unknown key"
                                              << "not signed by a key";
    QTest::newRow("signed for another file") << "other file"
                                             << "not for this package";
    QTest::newRow("signed without its length") << "no size"
                                               << "not for this package";
    QTest::newRow("longer than signed") << "shorter"
                                        << "not of the [0-9]+ bytes signed";
}

void TestInstallUpdate::packageNotReadBeforeItsSignature()
{
    // Up to a gibibyte would otherwise be copied into root's folder before the signature is looked at.
    QFETCH(QString, signature);
    QFETCH(QString, reason);
    const QString package = m_user.filePath(kDebName);
    QVERIFY(writeFile(package, m_good));
    const QByteArray name = kDebName.toUtf8();
    // The last case signs the package minus its final byte, so the file on disk is one byte longer
    // than signed.
    const QByteArray signatureText =
        signature == QLatin1String("unknown key")
            ? m_otherKey.signRelease(m_good, "Orvana", "2.74", name, "", false, "deb")
        : signature == QLatin1String("other file")
            ? m_key.signRelease(m_good, "Orvana", "2.74", "other.deb", "", false, "deb")
        : signature == QLatin1String("no size")
            ? m_key.sign(m_good, false,
                         QStringLiteral("product:Orvana\tkind:deb\tversion:2.74\tfile:%1\tparams:").arg(kDebName))
            : m_key.signRelease(m_good.left(m_good.size() - 1), "Orvana", "2.74", name, "", false, "deb");
    QVERIFY(writeFile(package + QStringLiteral(".minisig"), signatureText));
    // Whether the helper so much as opens the package.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    // Closes the descriptor even when a check below returns early.
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(package).constData(), IN_OPEN) >= 0);

    QCOMPARE(runHelper(package), 1);
    QVERIFY2(m_output.contains(QRegularExpression(reason)), qPrintable(m_output));
    char events[4096];
    // The watch is non-blocking, so read gives -1 when no open was queued; any event would make it
    // return a byte count instead.
    QCOMPARE(::read(watch, events, sizeof events), ssize_t(-1));
    QCOMPARE(spoolLeftovers(), QStringList());
}

void TestInstallUpdate::killedRunIsClearedByTheNext()
{
    // A package large enough that its copy takes a while, signed so that the helper copies it.
    const QString package = m_user.filePath(kDebName);
    // 256 MiB of zeros, signed with the right fields and size, so the helper accepts it far enough
    // to start copying.
    const QByteArray large(256 * 1024 * 1024, '\0');
    QVERIFY(writeFile(package, large));
    QVERIFY(writeFile(package + QStringLiteral(".minisig"),
                      m_key.signRelease(large, "Orvana", "2.74", kDebName.toUtf8(), "", false, "deb")));
    giveToNobody();
    QProcess helper;
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(QStringLiteral(ORVANA_TEST_HELPER), {package});
    QVERIFY(helper.waitForStarted());
    // Killed once its copy has begun.
    const auto copying = [this] {
        for (const QString& run : spoolLeftovers()) {
            if (QFileInfo(kRoot + QStringLiteral("/spool/") + run + u'/' + kDebName).size() > 0)
                return true;
        }
        return false;
    };
    // Polls for up to 30 s. An early exit of the helper also ends the wait, and the next check
    // then reports it.
    QTRY_VERIFY_WITH_TIMEOUT(copying() || helper.state() == QProcess::NotRunning, 30000);
    QVERIFY2(helper.state() == QProcess::Running, "the helper ended before it could be killed");
    // SIGKILL leaves the helper no chance to clear its run folder, which is what the next run must
    // handle.
    QVERIFY(::kill(pid_t(helper.processId()), SIGKILL) == 0);
    QVERIFY(helper.waitForFinished());
    // Exactly the killed run's folder remains.
    QCOMPARE(spoolLeftovers().size(), 1);

    // The next run clears it, and its own folder too.
    QVERIFY(QFile::remove(package));
    QVERIFY(writeFile(package, m_good));
    QVERIFY(writeFile(package + QStringLiteral(".minisig"), m_goodSignature));
    QCOMPARE(runHelper(package), 0);
    QCOMPARE(spoolLeftovers(), QStringList());
    QCOMPARE(FileContent(kRoot + QStringLiteral("/installed.deb")), m_good);
}

// apt-get that fails (a broken dependency, a full disk, a held lock) leaves the update not installed, and the
// user is told so.
void TestInstallUpdate::failingPackageInstallerIsReported()
{
    const QString package = m_user.filePath(kDebName);
    QVERIFY(writeFile(package, m_good));
    QVERIFY(writeFile(package + QStringLiteral(".minisig"), m_goodSignature));
    // While this file exists, the stub apt-get exits 100 before it records arguments or copies the
    // package.
    QVERIFY(writeFile(kRoot + QStringLiteral("/install-fails"), ""));

    QCOMPARE(runHelper(package), 1);
    QVERIFY2(m_output.contains(QStringLiteral("the package installer did not install")), qPrintable(m_output));
    // installed.deb is written only by a stub apt-get that got past the failure check.
    QVERIFY(!QFile::exists(kRoot + QStringLiteral("/installed.deb")));
    QCOMPARE(spoolLeftovers(), QStringList());
}

void TestInstallUpdate::spoolOthersMayUseIsNotUsed_data()
{
    QTest::addColumn<QString>("spool");
    // Each row builds the spool before the run: owned by nobody, open for others to enter,
    // writable by its group, or a link to a private folder of root's.
    QTest::newRow("made by another user") << "nobody's";
    QTest::newRow("others may enter it") << "0711";
    QTest::newRow("its group may write in it") << "0770";
    QTest::newRow("a link to a folder of root's") << "link";
}

// The spool is where the verified copy waits for apt-get: a folder anybody else may enter, write in or swap
// would let them change the package after its check.
void TestInstallUpdate::spoolOthersMayUseIsNotUsed()
{
    QFETCH(QString, spool);
    const QString path = kRoot + QStringLiteral("/spool");
    const QByteArray native = QFile::encodeName(path);
    const QString rootsOwn = kRoot + QStringLiteral("/roots-own");
    if (spool == QLatin1String("link")) {
        // The link's target is root's and mode 0700, so being a link is the only thing that sets
        // this row apart.
        QVERIFY(::mkdir(QFile::encodeName(rootsOwn).constData(), 0700) == 0);
        QVERIFY(QFile::link(rootsOwn, path));
    } else {
        // mkdir's mode is reduced by the umask; for the mode rows, chmod below sets the exact
        // bits.
        QVERIFY(::mkdir(native.constData(), 0700) == 0);
        if (spool == QLatin1String("nobody's")) {
            const passwd* nobody = ::getpwnam("nobody");
            QVERIFY(nobody);
            QVERIFY(::chown(native.constData(), nobody->pw_uid, nobody->pw_gid) == 0);
        } else {
            // The row text is read as octal, so "0711" becomes mode 0711.
            QVERIFY(::chmod(native.constData(), mode_t(spool.toUInt(nullptr, 8))) == 0);
        }
    }
    const QString package = m_user.filePath(kDebName);
    QVERIFY(writeFile(package, m_good));
    QVERIFY(writeFile(package + QStringLiteral(".minisig"), m_goodSignature));

    QCOMPARE(runHelper(package), 1);
    // The helper refuses the spool instead of repairing or replacing it.
    QVERIFY2(m_output.contains(QStringLiteral("is not root's alone")), qPrintable(m_output));
    QVERIFY2(!QFile::exists(kRoot + QStringLiteral("/apt-get.args")), "the package installer was started");
    // For the link row this lists the target folder, so nothing may have been written through the
    // link either.
    QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestInstallUpdate::namesAreEscaped()
{
    // Names are the user's to choose; printed raw, they could rewrite the terminal or forge a line of output.
    const QString name = QStringLiteral("orvana\x1b[2J\nbad\u009b_2.74_all.deb");
    // No such file exists, so the helper fails, and its one message must still show the name.
    QCOMPARE(runHelper(m_user.filePath(name)), 1);
    // Neither ESC nor the single-character CSI U+009B may reach the output raw.
    QVERIFY2(!m_output.contains(QChar(0x1b)) && !m_output.contains(QChar(0x9b)), qPrintable(m_output));
    // Each control character appears as a backslash escape instead.
    QVERIFY2(m_output.contains(QStringLiteral("orvana\\x1b[2J\\nbad\\x9b_2.74_all.deb")), qPrintable(m_output));
    // The newline in the name is escaped too, so the whole output stays one line.
    QCOMPARE(m_output.count(u'\n'), 1);
}

void TestInstallUpdate::installedStateMustBeKnown_data()
{
    QTest::addColumn<QString>("state"); // the Status dpkg-query gives; "none": no such package; "fails": it fails
    QTest::addColumn<QString>("installedVersion");
    QTest::addColumn<bool>("installs");
    // Installs only when the package is absent, present only as kept settings (here even with 2.75
    // recorded), or installed or waiting for triggers at an older version.
    QTest::newRow("not installed at all") << "none"
                                          << "" << true;
    QTest::newRow("removed, its settings kept") << "deinstall ok config-files"
                                                << "2.75" << true;
    QTest::newRow("installed, older") << "install ok installed"
                                      << "2.73" << true;
    QTest::newRow("waiting for triggers, older") << "install ok triggers-pending"
                                                 << "2.73" << true;
    QTest::newRow("waiting for triggers, newer") << "install ok triggers-pending"
                                                 << "2.75" << false;
    // States that record a change part-way through are refused, as is a failing query.
    QTest::newRow("half installed") << "install reinstreq half-installed"
                                    << "2.75" << false;
    QTest::newRow("half configured") << "install ok half-configured"
                                     << "2.75" << false;
    QTest::newRow("unpacked") << "install ok unpacked"
                              << "2.75" << false;
    QTest::newRow("query fails") << "fails"
                                 << "2.75" << false;
}

void TestInstallUpdate::installedStateMustBeKnown()
{
    QFETCH(QString, state);
    QFETCH(QString, installedVersion);
    QFETCH(bool, installs);
    // With installed-version gone, the dpkg-query stub exits 1 before it looks at its arguments.
    if (state == QLatin1String("none"))
        QVERIFY(QFile::remove(kRoot + QStringLiteral("/installed-version")));
    else
        QVERIFY(writeFile(kRoot + QStringLiteral("/installed-version"), installedVersion.toUtf8()));
    // installed-status is written only for named states; without it the stub reports "install ok
    // installed".
    if (state == QLatin1String("fails"))
        QVERIFY(writeFile(kRoot + QStringLiteral("/query-fails"), ""));
    else if (state != QLatin1String("none"))
        QVERIFY(writeFile(kRoot + QStringLiteral("/installed-status"), state.toUtf8()));
    const QString package = m_user.filePath(kDebName);
    QVERIFY(writeFile(package, m_good));
    QVERIFY(writeFile(package + QStringLiteral(".minisig"), m_goodSignature));

    // Exit 0 and a recorded apt-get call must go together: every refusal here comes before the
    // installer starts, and the spool is left empty either way.
    QCOMPARE(runHelper(package), installs ? 0 : 1);
    QCOMPARE(QFile::exists(kRoot + QStringLiteral("/apt-get.args")), installs);
    QCOMPARE(spoolLeftovers(), QStringList());
}

QTEST_GUILESS_MAIN(TestInstallUpdate)
#include "tst_installupdate.moc"
