/*
 * Tests orvana::DisplayPlatform. preferred maps the three display variables to the platform Qt
 * should use. scanArguments reads an argv, and missingDisplay turns the variables plus those
 * arguments into a one-line message, or an empty string when the program may start.
 * chooseBeforeStart and forgetChoice write QT_QPA_PLATFORM into the real process environment and
 * take it back. Because those last tests change the environment, the fixture records the three
 * variables when it is built, and cleanup restores them after every test function.
 */
#include "app/DisplayPlatform.h"

#include <QtTest>

#include <vector>

using orvana::DisplayPlatform::Environment;

class TestDisplayPlatform : public QObject {
    Q_OBJECT

private slots:
    void preferred_data();
    void preferred();
    void missingDisplay_data();
    void missingDisplay();
    void choiceIsSetForQtAndTakenBack();
    void userChoiceIsLeftAlone();
    void cleanup();

private:
    // The variables as the test found them, put back after each test.
    struct Saved {
        QByteArray name;
        // Kept apart from value because qgetenv gives an empty array both for an unset variable
        // and for one set to empty; without the flag cleanup could not tell them apart.
        bool set;
        QByteArray value;
    };
    // Filled when the test object is constructed, before any test function runs, so it holds the
    // environment the test run started with.
    QList<Saved> m_saved = save({"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"});

    static QList<Saved> save(std::initializer_list<const char*> names)
    {
        QList<Saved> saved;
        for (const char* name : names)
            saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        return saved;
    }
};

void TestDisplayPlatform::cleanup()
{
    for (const Saved& s : m_saved) {
        // A variable that was set is written back, even when empty; one that was unset is removed
        // again, undoing any variable a test added.
        if (s.set)
            qputenv(s.name.constData(), s.value);
        else
            qunsetenv(s.name.constData());
    }
}

void TestDisplayPlatform::preferred_data()
{
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("x11");
    QTest::addColumn<QByteArray>("expected");

    // With both WAYLAND_DISPLAY and DISPLAY set and no QT_QPA_PLATFORM, the expected choice is
    // "xcb"; with only WAYLAND_DISPLAY it is "wayland". An empty expected value means no choice is
    // made: an X11-only session, no display, or a platform the user already named.
    QTest::newRow("Wayland session with XWayland")
        << QByteArray() << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb");
    QTest::newRow("Wayland session without X server")
        << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray("wayland");
    QTest::newRow("X11 session") << QByteArray() << QByteArray() << QByteArray(":0") << QByteArray();
    QTest::newRow("no display at all") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("user asked for Wayland")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
    QTest::newRow("user asked for offscreen")
        << QByteArray("offscreen") << QByteArray("wayland-1") << QByteArray() << QByteArray();
}

void TestDisplayPlatform::preferred()
{
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, x11);
    QFETCH(QByteArray, expected);
    QCOMPARE(orvana::DisplayPlatform::preferred(Environment{qpa, wayland, x11}), expected);
}

void TestDisplayPlatform::missingDisplay_data()
{
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("x11");
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QString>("missing"); // the variable the line names, "both", or empty when it may start

    const QByteArray none;
    // No platform named and no display variable: the message must name both variables.
    QTest::newRow("console") << none << none << none << QByteArrayList() << "both";
    QTest::newRow("X11 session") << none << none << QByteArray(":0") << QByteArrayList() << "";
    QTest::newRow("Wayland session") << none << QByteArray("wayland-0") << none << QByteArrayList() << "";
    QTest::newRow("display on the command line") << none << none << none << QByteArrayList{"-display", ":1"} << "";
    // Qt's xcb platform opens the display its -display option names before the one DISPLAY names.
    QTest::newRow("X11 asked for, display on the command line")
        << none << none << none << QByteArrayList{"-platform", "xcb", "--display", ":1"} << "";
    QTest::newRow("X11 in the variable, display on the command line")
        << QByteArray("xcb") << QByteArray("wayland-0") << none << QByteArrayList{"-display", ":1"} << "";
    // An empty -display value does not count as a display, so xcb still needs DISPLAY.
    QTest::newRow("empty display on the command line")
        << QByteArray("xcb") << none << none << QByteArrayList{"-display", ""} << "DISPLAY";
    QTest::newRow("offscreen needs none") << QByteArray("offscreen") << none << none << QByteArrayList() << "";
    QTest::newRow("X11 asked for in a Wayland session")
        << QByteArray("xcb") << QByteArray("wayland-0") << none << QByteArrayList() << "DISPLAY";
    QTest::newRow("X11 with plugin options")
        << QByteArray("xcb:nograb") << none << none << QByteArrayList() << "DISPLAY";
    // The --platform argument overrides QT_QPA_PLATFORM=offscreen, and wayland then needs
    // WAYLAND_DISPLAY, even though DISPLAY is set.
    QTest::newRow("argument wins over the variable") << QByteArray("offscreen") << none << QByteArray(":0")
                                                     << QByteArrayList{"--platform", "wayland"} << "WAYLAND_DISPLAY";
    QTest::newRow("argument chooses a platform without display")
        << QByteArray("xcb") << none << none << QByteArrayList{"-platform", "offscreen"} << "";
    // QT_QPA_PLATFORM may list several platforms separated by ';'; one usable entry is enough to
    // start.
    QTest::newRow("list with one usable")
        << QByteArray("wayland;xcb") << none << QByteArray(":0") << QByteArrayList() << "";
    QTest::newRow("list with none usable") << QByteArray("wayland;xcb") << none << none << QByteArrayList() << "both";
    // A trailing -platform with no value names nothing, so either display variable would do.
    QTest::newRow("-platform without its value") << none << none << none << QByteArrayList{"-platform"} << "both";
}

void TestDisplayPlatform::missingDisplay()
{
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, x11);
    QFETCH(QByteArrayList, arguments);
    QFETCH(QString, missing);

    // Builds an argv as main receives it, program name first. storage owns the bytes, so the char
    // pointers stay valid while scanArguments reads them.
    QByteArrayList storage{"orvana"};
    storage.append(arguments);
    std::vector<char*> argv;
    for (QByteArray& arg : storage)
        argv.push_back(arg.data());
    const orvana::DisplayPlatform::Arguments args =
        orvana::DisplayPlatform::scanArguments(static_cast<int>(argv.size()), argv.data());
    const QString line = orvana::DisplayPlatform::missingDisplay(Environment{qpa, wayland, x11}, args);

    if (missing.isEmpty()) {
        QCOMPARE(line, QString());
        return;
    }
    // The message must be a single line.
    QVERIFY(!line.contains(QLatin1Char('\n')));
    if (missing == QLatin1String("both")) {
        QVERIFY2(line.contains(QLatin1String("neither DISPLAY nor WAYLAND_DISPLAY is set")), qPrintable(line));
    } else {
        QVERIFY2(line.contains(QLatin1String(" ") + missing + QLatin1String(" is not set")), qPrintable(line));
        // and not the other one
        const QString other =
            missing == QLatin1String("DISPLAY") ? QStringLiteral("WAYLAND_DISPLAY") : QStringLiteral(" DISPLAY");
        QVERIFY2(!line.contains(other), qPrintable(line));
    }
    // The line must tell the user what to set, whether or not it starts a sentence.
    QVERIFY2(line.contains(QLatin1String("Set ")) || line.contains(QLatin1String("set ")), qPrintable(line));
}

void TestDisplayPlatform::choiceIsSetForQtAndTakenBack()
{
    // This environment makes preferred return "xcb", so chooseBeforeStart has a choice to write.
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", ":0");

    // The returned flag says whether QT_QPA_PLATFORM was written. It is handed to forgetChoice,
    // which the tests expect to remove only a value chosen here.
    const bool chosen = orvana::DisplayPlatform::chooseBeforeStart();
    QVERIFY(chosen);
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));

    // Programs started later make their own choice again.
    orvana::DisplayPlatform::forgetChoice(chosen);
    QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
}

void TestDisplayPlatform::userChoiceIsLeftAlone()
{
    qputenv("QT_QPA_PLATFORM", "wayland");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", ":0");

    const bool chosen = orvana::DisplayPlatform::chooseBeforeStart();
    QVERIFY(!chosen);
    orvana::DisplayPlatform::forgetChoice(chosen);
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland"));
}

// No QApplication is created: these functions are meant to run before Qt starts.
QTEST_APPLESS_MAIN(TestDisplayPlatform)
#include "tst_displayplatform.moc"
