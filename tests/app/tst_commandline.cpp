#include "OrvanaConfig.h"
#include "app/CommandLine.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

// The built program, started as from a console with no display at all: --help and --version are
// answered without one, and anything else ends with a line that says what is missing.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void refusesUnknownOption();
    void refusesToStartWithoutDisplay_data();
    void refusesToStartWithoutDisplay();
    void refusesDisplayThatDoesNotOpen_data();
    void refusesDisplayThatDoesNotOpen();
    void listsEveryOptionWithoutDisplay();
    void namesItsDesktopEntry();

private:
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Run run(const QStringList& arguments, const QByteArray& platform = {},
                   const QList<std::pair<QString, QString>>& extra = {})
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        if (!platform.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        for (const auto& [name, value] : extra)
            env.insert(name, value);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ORVANA_BINARY_DIR "/bin/orvana"), arguments);
        if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
            return {};
        return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
                QString::fromLocal8Bit(program.readAllStandardError())};
    }
};

void TestCommandLine::answersWithoutDisplay_data()
{
    const QString version = QStringLiteral("Orvana " ORVANA_CONFIGURED_VERSION "\n");
    const QString usage = QStringLiteral("Usage: orvana [options]\n");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("startOfOutput");
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("-v") << QStringList{"-v"} << version;
    QTest::newRow("after Qt's own option") << QStringList{"-platform", "xcb", "--version"} << version;
    QTest::newRow("--help") << QStringList{"--help"} << usage;
    QTest::newRow("-h") << QStringList{"-h"} << usage;
}

void TestCommandLine::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, startOfOutput);
    const Run answer = run(arguments);
    QCOMPARE(answer.err, QString());
    QCOMPARE(answer.exitCode, 0);
    QVERIFY2(answer.out.startsWith(startOfOutput), qPrintable(answer.out));
    if (startOfOutput.startsWith(QLatin1String("Usage"))) {
        QVERIFY2(answer.out.contains(QLatin1String("-h, --help")), qPrintable(answer.out));
        QVERIFY2(answer.out.contains(QLatin1String("-v, --version")), qPrintable(answer.out));
        QVERIFY2(answer.out.contains(QLatin1String("--help-all")), qPrintable(answer.out));
    } else {
        QCOMPARE(answer.out, startOfOutput);
    }
}

void TestCommandLine::refusesUnknownOption()
{
    // Only once the application object has taken Qt's options can an option be known to be no one's.
    const Run answer = run({QStringLiteral("--frobnicate")}, "offscreen");
    QCOMPARE(answer.exitCode, 1);
    QVERIFY2(answer.err.contains(QLatin1String("Unknown option 'frobnicate'.")), qPrintable(answer.err));
    QCOMPARE(answer.out, QString());
}

void TestCommandLine::refusesToStartWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");
    const QString neither = QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
    QTest::newRow("plain start") << QStringList() << neither;
    QTest::newRow("with Qt's own option") << QStringList{"-style", "fusion"} << neither;
    QTest::newRow("X11 asked for") << QStringList{"-platform", "xcb"} << QStringLiteral("DISPLAY is not set");
    QTest::newRow("Wayland asked for") << QStringList{"--platform", "wayland"}
                                       << QStringLiteral("WAYLAND_DISPLAY is not set");
    // An option no one knows is named before the display is looked for, as on any start.
    QTest::newRow("unknown option") << QStringList{"--bogus"} << QStringLiteral("orvana: Unknown option 'bogus'.");
    QTest::newRow("unknown option after Qt's")
        << QStringList{"-platform", "xcb", "-x"} << QStringLiteral("orvana: Unknown option 'x'.");
}

void TestCommandLine::refusesToStartWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    const Run answer = run(arguments);
    // A crash (Qt's abort()) ends the run abnormally, which run() reports as exit code -1.
    QCOMPARE(answer.exitCode, 1);
    QCOMPARE(answer.out, QString());
    QVERIFY2(answer.err.contains(line), qPrintable(answer.err));
    QCOMPARE(answer.err.count(QLatin1Char('\n')), 1);
    QVERIFY2(answer.err.startsWith(QLatin1String("orvana: ")) && answer.err.endsWith(QLatin1Char('\n')),
             qPrintable(answer.err));
}

void TestCommandLine::refusesDisplayThatDoesNotOpen_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named"); // what the line says was tried
    // Displays nobody serves: no X server listens on :987 or :986, no compositor at the Wayland socket.
    QTest::newRow("X11") << QByteArray() << QStringLiteral("DISPLAY") << QStringLiteral(":987") << QStringList()
                         << QStringLiteral("DISPLAY=:987");
    QTest::newRow("Wayland") << QByteArray("wayland") << QStringLiteral("WAYLAND_DISPLAY")
                             << QStringLiteral("orvana-test-no-compositor") << QStringList()
                             << QStringLiteral("WAYLAND_DISPLAY=orvana-test-no-compositor");
    // -display is what Qt opens, whatever DISPLAY says, or without it.
    QTest::newRow("X11 on the command line")
        << QByteArray() << QString() << QString() << QStringList{"-display", ":986"} << QStringLiteral("-display :986");
    QTest::newRow("X11 on the command line and in DISPLAY")
        << QByteArray("xcb") << QStringLiteral("DISPLAY") << QStringLiteral(":987") << QStringList{"--display", ":986"}
        << QStringLiteral("-display :986");
}

void TestCommandLine::refusesDisplayThatDoesNotOpen()
{
    QFETCH(QByteArray, platform);
    QFETCH(QString, variable);
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    // As in a session: without a runtime folder the Wayland library says so in a line of its own.
    const QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QList<std::pair<QString, QString>> environment{{QStringLiteral("XDG_RUNTIME_DIR"), runtime.path()}};
    if (!variable.isEmpty())
        environment.append({variable, display});
    const Run answer = run(arguments, platform, environment);
    QCOMPARE(answer.exitCode, 1);
    QCOMPARE(answer.out, QString());
    QCOMPARE(answer.err.count(QLatin1Char('\n')), 1);
    QVERIFY2(answer.err.startsWith(QStringLiteral("orvana: the display could not be opened (") + named),
             qPrintable(answer.err));
}

void TestCommandLine::listsEveryOptionWithoutDisplay()
{
    const Run answer = run({QStringLiteral("--help-all")});
    QCOMPARE(answer.exitCode, 0);
    QCOMPARE(answer.err, QString());
    QVERIFY2(answer.out.startsWith(QLatin1String("Usage: orvana [options]\n")), qPrintable(answer.out));
    // Orvana's own options, then those the toolkit takes.
    for (const char* option : {"-v, --version", "--help-all", "--platform <platformName[:options]>", "--reverse"})
        QVERIFY2(answer.out.contains(QLatin1String(option)), option);
}

void TestCommandLine::namesItsDesktopEntry()
{
    orvana::CommandLine::nameDesktopEntry();
    const QString id = QGuiApplication::desktopFileName();
    QVERIFY(!id.endsWith(QLatin1String(".desktop")));
    QVERIFY2(QFileInfo::exists(QStringLiteral(ORVANA_SOURCE_DIR "/packaging/") + id + QStringLiteral(".desktop")),
             qPrintable(id));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
