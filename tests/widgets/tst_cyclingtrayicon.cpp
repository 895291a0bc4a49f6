#include "widgets/CyclingTrayIcon.h"

#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QtTest>

using namespace orvana;

// The notification area's icon is only made when it is first shown; what was set before then must reach it.
class TestCyclingTrayIcon : public QObject {
    Q_OBJECT
private slots:
    void madeWhenFirstShownWithWhatWasSet();
};

namespace {

QIcon Filled(Qt::GlobalColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

} // namespace

void TestCyclingTrayIcon::madeWhenFirstShownWithWhatWasSet()
{
    QMenu menu;
    CyclingTrayIcon icon;
    icon.setHint(QStringLiteral("Orvana"));
    icon.setPopupMenu(&menu);
    icon.setIconList({Filled(Qt::red), Filled(Qt::green), Filled(Qt::blue)});
    icon.setCycleInterval(10);
    icon.setCycleIcons(true);
    QVERIFY(!icon.findChild<QSystemTrayIcon*>());
    QCOMPARE(icon.hint(), QStringLiteral("Orvana"));
    QCOMPARE(icon.popupMenu(), &menu);
    // The pictures cycle with no icon to show them, so the icon starts at the picture it has come to.
    QTRY_VERIFY(icon.iconIndex() != 0);

    icon.setIconVisible(true);
    auto* tray = icon.findChild<QSystemTrayIcon*>();
    QVERIFY(tray);
    QCOMPARE(tray->toolTip(), QStringLiteral("Orvana"));
    QCOMPARE(tray->contextMenu(), &menu);
    QCOMPARE(tray->icon().cacheKey(), icon.currentIcon().cacheKey());
    QCOMPARE(icon.currentIcon().cacheKey(), icon.iconList().at(icon.iconIndex()).cacheKey());

    // From then on every change reaches it.
    const int shown = icon.iconIndex();
    QTRY_VERIFY(icon.iconIndex() != shown);
    QCOMPARE(tray->icon().cacheKey(), icon.iconList().at(icon.iconIndex()).cacheKey());
    icon.setHint(QStringLiteral("Orvana, cycling"));
    QCOMPARE(tray->toolTip(), QStringLiteral("Orvana, cycling"));
    icon.setIconVisible(false);
    QVERIFY(!tray->isVisible());
    icon.setIconVisible(true);
    QCOMPARE(icon.findChildren<QSystemTrayIcon*>().size(), 1);
}

QTEST_MAIN(TestCyclingTrayIcon)
#include "tst_cyclingtrayicon.moc"
