#include "app/DisplayPlatform.h"

#include <QtTest>

using orvana::DisplayPlatform::Environment;

class TestDisplayPlatform : public QObject {
    Q_OBJECT

private slots:
    void preferred_data();
    void preferred();
    void choiceIsSetForQtAndTakenBack();
    void userChoiceIsLeftAlone();
    void cleanup();

private:
    // The variables as the test found them, put back after each test.
    struct Saved {
        QByteArray name;
        bool set;
        QByteArray value;
    };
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

void TestDisplayPlatform::choiceIsSetForQtAndTakenBack()
{
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", ":0");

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

QTEST_APPLESS_MAIN(TestDisplayPlatform)
#include "tst_displayplatform.moc"
