#include "components/DateConversion.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "support/WindowControls.h"
#include "ui/cdate/TForm1.h"
#include "ui/main/TOrvanaForm.h"
#include "widgets/MonthCalendar.h"

#include <QStyleFactory>
#include <QtTest>

using namespace orvana;

namespace {

// A dark desktop as a dark Qt style and palette give it: light text on dark faces.
QPalette DarkPalette()
{
    QPalette dark;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, QColor(45, 45, 48));
        dark.setColor(group, QPalette::WindowText, QColor(235, 235, 235));
        dark.setColor(group, QPalette::Base, QColor(30, 30, 30));
        dark.setColor(group, QPalette::AlternateBase, QColor(50, 50, 50));
        dark.setColor(group, QPalette::Text, QColor(235, 235, 235));
        dark.setColor(group, QPalette::Button, QColor(60, 60, 64));
        dark.setColor(group, QPalette::ButtonText, QColor(240, 240, 240));
        dark.setColor(group, QPalette::ToolTipBase, QColor(20, 20, 20));
        dark.setColor(group, QPalette::ToolTipText, QColor(240, 240, 240));
        dark.setColor(group, QPalette::Highlight, QColor(61, 174, 233));
        dark.setColor(group, QPalette::HighlightedText, Qt::black);
        dark.setColor(group, QPalette::Light, QColor(90, 90, 90));
        dark.setColor(group, QPalette::Mid, QColor(40, 40, 40));
        dark.setColor(group, QPalette::Dark, QColor(20, 20, 20));
    }
    return dark;
}

bool near(QColor a, QColor b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// How many pixels of the area have the colour: text shows as a few dozen of its colour.
int count(const QImage& image, const QRect& area, QColor colour, int tolerance = 40)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += near(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    return n;
}

// The area a widget covers in its window's picture.
QRect areaIn(const QWidget* window, const QWidget* w)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

QImage picture(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The program's own appearance is installed after the desktop's: a dark style and palette in place
// before the windows exist must leave every designed colour as it is.
class TestDarkTheme : public QObject {
    Q_OBJECT
    test::TestServices fakes;
private slots:
    void initTestCase()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
        QApplication::setPalette(DarkPalette());
        QVERIFY(QApplication::palette().color(QPalette::WindowText).lightness() > 200);
        test::SetUpLikeTheProgram();
        test::UseTemporarySettingsFolder();
        test::SetToday(DateFromCivil(2026, 12, 17));
    }
    void cleanupTestCase() { test::ResetToday(); }

    void mainWindowKeepsDesignedColours_data();
    void mainWindowKeepsDesignedColours();
    void mainWindowCaptionsAndButtonsReadable();
    void conceptionWindowKeepsDesignedColours();
    void calendarPopupMenuReadable();
};

void TestDarkTheme::mainWindowKeepsDesignedColours_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    const QColor moneyGreen(192, 220, 192);
    QTest::newRow("conception") << "ConceptionDateStatic" << QColor(0, 0, 0) << moneyGreen;
    QTest::newRow("2nd trimester") << "SecondTrimesterStatic" << QColor(0, 128, 0) << moneyGreen;
    QTest::newRow("3rd trimester") << "ThirdTrimesterStatic" << QColor(0, 0, 255) << moneyGreen;
    QTest::newRow("arrival from") << "BetweenDateFromStatic" << QColor(0, 0, 255) << moneyGreen;
    QTest::newRow("arrival to") << "BetweenDateToStatic" << QColor(0, 0, 255) << moneyGreen;
    QTest::newRow("weeks pregnant") << "HowManyWeeksStatic" << QColor(0, 0, 0) << moneyGreen;
    QTest::newRow("weeks left") << "HowManyWeeksLeftStatic" << QColor(255, 0, 0) << moneyGreen;
    QTest::newRow("delivery date") << "ExpectedDateStatic" << QColor(255, 255, 0) << QColor(0, 0, 0);
    QTest::newRow("sign") << "BabySign" << QColor(255, 0, 0) << moneyGreen;
}

void TestDarkTheme::mainWindowKeepsDesignedColours()
{
    QFETCH(QString, field);
    QFETCH(QColor, text);
    QFETCH(QColor, background);

    TOrvanaForm form(fakes);
    form.activateWindow();
    const QImage image = picture(form);
    QVERIFY(!image.isNull());
    const QLabel* label = form.findChild<QLabel*>(field);
    QVERIFY(label);
    QVERIFY(!label->text().isEmpty());
    const QRect area = areaIn(&form, label);
    QCOMPARE(image.pixelColor(area.topLeft() + QPoint(2, 2)), background);
    QVERIFY2(count(image, area, text) >= 20,
             qPrintable(QStringLiteral("%1 shows too little of its text colour %2").arg(field, text.name())));
    // Its panel is lowered in the system's bevel colours, whatever its own colour: shadow above, highlight below.
    const QRect panel = areaIn(&form, label->parentWidget());
    QCOMPARE(image.pixelColor(panel.topLeft() + QPoint(8, 0)), QColor(160, 160, 160));
    QCOMPARE(image.pixelColor(panel.bottomLeft() + QPoint(8, 0)), QColor(255, 255, 255));
    // The window's own face: sky blue between the result fields and the captions.
    QCOMPARE(image.pixelColor(areaIn(&form, form.centralWidget()).topLeft() + QPoint(240, 300)), QColor(166, 202, 240));
}

void TestDarkTheme::mainWindowCaptionsAndButtonsReadable()
{
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    const QImage image = picture(form);
    QVERIFY(!image.isNull());

    // Captions: dark text on sky blue, not the desktop's light window text.
    for (const QLabel* caption : {ui.Label1, ui.Label2, ui.StaticText1, ui.Label5, ui.Label6, ui.Label7, ui.Label9}) {
        const QRect area = areaIn(&form, caption);
        QVERIFY2(count(image, area, Qt::black) >= 20, qPrintable(caption->objectName()));
        QCOMPARE(count(image, area, QColor(235, 235, 235), 15), 0);
    }
    QVERIFY(count(image, areaIn(&form, ui.Label8), Qt::red) >= 20);

    // The heading above the calendar: red on the light button face.
    const QRect heading = areaIn(&form, ui.Panel1);
    QVERIFY(near(image.pixelColor(heading.topLeft() + QPoint(4, 4)), QColor(240, 240, 240), 12));
    QVERIFY(count(image, heading, Qt::red) >= 20);

    // The green panel of the two buttons: raised outside, lowered just inside.
    const QRect buttons = areaIn(&form, ui.Panel2);
    QCOMPARE(image.pixelColor(buttons.topLeft() + QPoint(8, 0)), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(buttons.topLeft() + QPoint(8, 1)), QColor(160, 160, 160));
    QCOMPARE(image.pixelColor(buttons.topLeft() + QPoint(8, 2)), QColor(0, 128, 0));
    QCOMPARE(image.pixelColor(buttons.bottomLeft() + QPoint(8, -1)), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(buttons.bottomLeft() + QPoint(8, 0)), QColor(160, 160, 160));

    // The two big buttons: a light face with a dark caption.
    for (const QWidget* button :
         {static_cast<QWidget*>(ui.PrintResultsButton), static_cast<QWidget*>(ui.LMDSpeedButton1)}) {
        const QRect area = areaIn(&form, button);
        QVERIFY2(image.pixelColor(area.topLeft() + QPoint(8, 8)).lightness() > 200, qPrintable(button->objectName()));
        const QRect captionRow(area.left(), area.bottom() - 26, area.width(), 22);
        QVERIFY2(count(image, captionRow, Qt::black, 60) >= 20, qPrintable(button->objectName()));
    }

    // The calendar: dark day numbers on its light yellow, white on the navy title, white on the green day.
    const QRect calendar = areaIn(&form, ui.MCal);
    QCOMPARE(image.pixelColor(calendar.bottomLeft() + QPoint(2, -2)), QColor(255, 255, 225));
    const QRect title = QRect(calendar.topLeft(), QSize(calendar.width(), 18));
    QVERIFY(count(image, title, QColor(0, 0, 128), 5) > 200);
    QVERIFY(count(image, title, Qt::white, 30) >= 20);
    const QRect day = ui.MCal->dayRect(ui.MCal->selectedDate()).translated(calendar.topLeft());
    QVERIFY(count(image, day, QColor(0, 128, 0), 5) > 100);
    QVERIFY(count(image, day, Qt::white, 60) >= 5);
    const QDate other =
        ui.MCal->selectedDate().day() > 14 ? ui.MCal->selectedDate().addDays(-7) : ui.MCal->selectedDate().addDays(7);
    if (other.dayOfWeek() < 6) // weekdays are drawn in window text; weekends in red
        QVERIFY(count(image, ui.MCal->dayRect(other).translated(calendar.topLeft()), Qt::black, 60) >= 5);
}

void TestDarkTheme::conceptionWindowKeepsDesignedColours()
{
    TForm1 form;
    const test::Form1Controls ui{form};
    ui.MCal2->setDate(DateFromCivil(2010, 3, 1));
    QTest::mouseClick(ui.MCal2, Qt::LeftButton, {}, ui.MCal2->dayRect(QDate(2010, 3, 1)).center());
    QCOMPARE(ui.con2->text(), "Monday 8 June 2009");
    const QImage image = picture(form);
    QVERIFY(!image.isNull());

    QCOMPARE(image.pixelColor(4, 4), QColor(166, 202, 240));
    QCOMPARE(image.pixelColor(areaIn(&form, ui.Panel1).topLeft() + QPoint(8, 200)), QColor(166, 202, 240));
    // Its panel's raised bevel, three pixels wide, in the system's highlight and shadow.
    const QRect panel = areaIn(&form, ui.Panel1);
    QCOMPARE(image.pixelColor(panel.topLeft() + QPoint(2, 200)), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(panel.topRight() + QPoint(-2, 200)), QColor(160, 160, 160));
    QCOMPARE(image.pixelColor(panel.bottomLeft() + QPoint(200, -2)), QColor(160, 160, 160));
    QVERIFY(count(image, areaIn(&form, ui.Label1), Qt::blue) >= 20);
    QVERIFY(count(image, areaIn(&form, ui.Label2), Qt::black) >= 20);
    QVERIFY(count(image, areaIn(&form, ui.Label3), Qt::red) >= 100);
    QVERIFY(count(image, areaIn(&form, ui.con1), Qt::blue) >= 20);
    QVERIFY(count(image, areaIn(&form, ui.con2), Qt::red) >= 20);
    const QRect calendar = areaIn(&form, ui.MCal2);
    QCOMPARE(image.pixelColor(calendar.bottomLeft() + QPoint(2, -2)), QColor(255, 255, 225));
    QVERIFY(count(image, calendar, Qt::black, 60) >= 50);

    const QRect button = areaIn(&form, ui.LMDSpeedButton1);
    QVERIFY(image.pixelColor(button.topLeft() + QPoint(6, 6)).lightness() > 200);
    QVERIFY(count(image, QRect(button.left(), button.bottom() - 22, button.width(), 18), Qt::black, 60) >= 20);
}

void TestDarkTheme::calendarPopupMenuReadable()
{
    // The month list under the calendar's title is a popup of its own, outside the window's picture.
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(ui.MCal, Qt::LeftButton, {}, ui.MCal->partRect(MonthCalendar::Part::MonthName).center());
    QMenu* menu = ui.MCal->findChild<QMenu*>();
    QTRY_VERIFY(menu && menu->isVisible());
    const QImage image = menu->grab().toImage();
    QVERIFY(image.pixelColor(image.width() / 2, image.height() - 3).lightness() > 200);
    QVERIFY(count(image, image.rect(), Qt::black, 60) >= 100);
    menu->close();
}

QTEST_MAIN(TestDarkTheme)
#include "tst_darktheme.moc"
