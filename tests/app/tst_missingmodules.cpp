// Runs from a folder of its own, away from the modules built beside the other tests (tests/CMakeLists.txt copies
// it there): a command that needs a module the install lacks shows the same box as ever, and the log says why
// the module could not be loaded, in the loader's words.

#include "components/MessageBoxes.h"
#include "components/SoundPlayer.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "ui/main/TOrvanaForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace orvana;
using Kind = MessageBoxes::Kind;

namespace {

QString besideProgram(const QString& fileName)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
}

// The log line of a module that cannot be loaded, with the reason given for the file beside the program.
QRegularExpression loadFailure(const QString& module, const QString& reason)
{
    return QRegularExpression(QStringLiteral("^The module %1 cannot be loaded: %2: %3")
                                  .arg(module, QRegularExpression::escape(besideProgram(module)), reason));
}

} // namespace

class TestMissingModules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printShowsTodaysBox_data();
    void printShowsTodaysBox();
    void updateCheckShowsTodaysBox();
    void soundStaysSilent();

private:
    // Made afresh for each test, as for each run of the program: each run tries its modules once.
    std::unique_ptr<test::TestServices> m_services;
    std::unique_ptr<TOrvanaForm> m_form;
};

void TestMissingModules::initTestCase()
{
    test::UseTemporarySettingsFolder();
    test::SetUpLikeTheProgram();
    for (const char* module : {"liborvana_sound.so", "liborvana_print.so", "liborvana_update.so"})
        QVERIFY2(!QFile::exists(besideProgram(QString::fromLatin1(module))), module);
}

void TestMissingModules::init()
{
    m_services = std::make_unique<test::TestServices>();
    m_form = std::make_unique<TOrvanaForm>(*m_services);
}

void TestMissingModules::cleanup()
{
    m_form.reset();
    m_services.reset();
    QFile::remove(besideProgram(QStringLiteral("liborvana_print.so")));
}

void TestMissingModules::printShowsTodaysBox_data()
{
    QTest::addColumn<QByteArray>("standIn"); // what lies where the print module should be
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("The shared library was not found");
    QTest::newRow("not a library") << QByteArray("not a library\n") << QStringLiteral(".*is not a valid ELF object");
    // A sound of this build, a good Qt plugin of another kind.
    QFile sound(QStringLiteral(ORVANA_SOUND_MODULE));
    QVERIFY(sound.open(QIODevice::ReadOnly));
    QTest::newRow("a module of another kind")
        << sound.readAll()
        << QRegularExpression::escape(
               QStringLiteral("the module does not provide example.quillmere.Orvana.PrintModule/2.0"));
}

void TestMissingModules::printShowsTodaysBox()
{
    QFETCH(QByteArray, standIn);
    QFETCH(QString, reason);
    if (!standIn.isNull()) {
        QFile file(besideProgram(QStringLiteral("liborvana_print.so")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(standIn);
    }

    QTest::ignoreMessage(QtWarningMsg, loadFailure(QStringLiteral("orvana_print"), reason));
    m_services->boxes().setNextInput(QStringLiteral("Ann"));
    m_services->boxes().setNextAnswer(MessageBoxes::Answer::Ok);
    auto* button = m_form->findChild<QAbstractButton*>(QStringLiteral("PrintResultsButton"));
    QVERIFY(button);
    button->click();

    const QList<test::QueuedMessageBoxes::Request> boxes = m_services->boxes().takeRequests();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].kind, Kind::Input);
    QCOMPARE(boxes[1].kind, Kind::StandardError);
    QCOMPARE(boxes[1].text, QStringLiteral("Printing is not available: the print module could not be loaded."));
}

void TestMissingModules::updateCheckShowsTodaysBox()
{
    QTest::ignoreMessage(
        QtWarningMsg, loadFailure(QStringLiteral("orvana_update"), QStringLiteral("The shared library was not found")));
    m_services->boxes().setNextAnswer(MessageBoxes::Answer::Ok);
    auto* check = m_form->findChild<QAction*>(QStringLiteral("Checkforupdates1"));
    QVERIFY(check);
    check->trigger();

    const QList<test::QueuedMessageBoxes::Request> boxes = m_services->boxes().takeRequests();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, Kind::StandardError);
    QCOMPARE(boxes[0].text, QStringLiteral("The update module of Orvana cannot be loaded."));
}

// Without its module a sound plays nothing and shows nothing; the log still says why.
void TestMissingModules::soundStaysSilent()
{
    SoundPlayer player; // the program's own, which loads the module
    QTest::ignoreMessage(
        QtWarningMsg, loadFailure(QStringLiteral("orvana_sound"), QStringLiteral("The shared library was not found")));
    player.play(QStringLiteral("sound2"));
    player.play(QStringLiteral("sound1")); // tried once only: no second message
}

QTEST_MAIN(TestMissingModules)
#include "tst_missingmodules.moc"
