#include "components/ScreenSnap.h"

#include <QScreen>
#include <QWidget>
#include <QtTest>

#include <limits>

using namespace orvana;

class TestScreenSnap : public QObject {
    Q_OBJECT
private slots:
    void snappedPosition_data();
    void snappedPosition();
    void aWindowLeftNearAnEdgeIsPulledOntoIt();
    void keptOnScreen_data();
    void keptOnScreen();
};

void TestScreenSnap::snappedPosition_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QPoint>("expected");
    // A 200 x 100 window in the work area (0, 30)-(1279, 993), 10 pixels of pull.
    QTest::newRow("well inside") << QPoint(300, 300) << QPoint(300, 300);
    QTest::newRow("10 from the left") << QPoint(10, 300) << QPoint(0, 300);
    QTest::newRow("11 from the left") << QPoint(11, 300) << QPoint(11, 300);
    QTest::newRow("past the left by 10") << QPoint(-10, 300) << QPoint(0, 300);
    QTest::newRow("past the left by 11") << QPoint(-11, 300) << QPoint(-11, 300);
    QTest::newRow("near the top of the work area") << QPoint(300, 22) << QPoint(300, 30);
    QTest::newRow("10 from the right") << QPoint(1070, 300) << QPoint(1080, 300);
    QTest::newRow("11 from the right") << QPoint(1069, 300) << QPoint(1069, 300);
    QTest::newRow("bottom right corner") << QPoint(1085, 899) << QPoint(1080, 894);
    QTest::newRow("far off the screen stays") << QPoint(-2000, 300) << QPoint(-2000, 300);
    // A stored position may be any int; the distances to the edges must not overflow.
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    QTest::newRow("smallest int") << QPoint(kMin, kMin) << QPoint(kMin, kMin);
    // QRect computes x + width on the way to its far edge: kMax - 200 is as far right as a 200-wide one can start.
    QTest::newRow("largest int") << QPoint(kMax - 200, kMax - 100) << QPoint(kMax - 200, kMax - 100);
}

void TestScreenSnap::snappedPosition()
{
    QFETCH(QPoint, at);
    QFETCH(QPoint, expected);
    const QRect workArea(QPoint(0, 30), QPoint(1279, 993));
    QCOMPARE(ScreenSnap::snappedPosition(QRect(at, QSize(200, 100)), workArea, 10), expected);
}

void TestScreenSnap::aWindowLeftNearAnEdgeIsPulledOntoIt()
{
    QWidget window;
    window.resize(200, 100);
    new ScreenSnap(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect workArea = window.screen()->availableGeometry();

    window.move(workArea.left() + 7, workArea.top() + 100);
    QTRY_COMPARE(window.frameGeometry().left(), workArea.left());
    QCOMPARE(window.frameGeometry().top(), workArea.top() + 100);

    window.move(workArea.left() + 40, workArea.top() + 100);
    QTest::qWait(300);
    QCOMPARE(window.frameGeometry().left(), workArea.left() + 40);
}

void TestScreenSnap::keptOnScreen_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");
    // Two screens side by side: 1280 x 1024 with a 24-pixel panel at the bottom, and 1024 x 768 right of it.
    QTest::newRow("fits: unchanged") << QPoint(300, 200) << QSize(514, 585) << QPoint(300, 200);
    QTest::newRow("flush with the panel: unchanged") << QPoint(766, 415) << QSize(514, 585) << QPoint(766, 415);
    QTest::newRow("under the panel") << QPoint(300, 800) << QSize(514, 585) << QPoint(300, 415);
    QTest::newRow("past the left and top") << QPoint(-600, -300) << QSize(514, 585) << QPoint(0, 0);
    QTest::newRow("mostly on the second screen") << QPoint(1200, 500) << QSize(514, 585) << QPoint(1280, 183);
    QTest::newRow("straddling, mostly on the first") << QPoint(1000, 100) << QSize(514, 585) << QPoint(766, 100);
    QTest::newRow("off every screen: the nearest") << QPoint(3000, 2000) << QSize(514, 585) << QPoint(1790, 183);
    QTest::newRow("off every screen, left: the first") << QPoint(-3000, 300) << QSize(514, 585) << QPoint(0, 300);
    QTest::newRow("taller than the area: title bar on it") << QPoint(300, 400) << QSize(514, 1200) << QPoint(300, 0);
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    QTest::newRow("smallest int") << QPoint(kMin, kMin) << QSize(514, 585) << QPoint(0, 0);
    QTest::newRow("largest int") << QPoint(kMax - 514, kMax - 585) << QSize(514, 585) << QPoint(1790, 183);
    QTest::newRow("largest int, the frame's end beyond it")
        << QPoint(kMax, kMax) << QSize(514, 585) << QPoint(1790, 183);
}

void TestScreenSnap::keptOnScreen()
{
    QFETCH(QPoint, corner);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    const QList<QRect> workAreas{QRect(0, 0, 1280, 1000), QRect(1280, 0, 1024, 768)};
    QCOMPARE(ScreenSnap::keptOnScreen(corner, size, workAreas), expected);
    // What fits where it is put stays there.
    QCOMPARE(ScreenSnap::keptOnScreen(expected, size, workAreas), expected);
    QCOMPARE(ScreenSnap::keptOnScreen(corner, size, {}), corner);
}

QTEST_MAIN(TestScreenSnap)
#include "tst_screensnap.moc"
