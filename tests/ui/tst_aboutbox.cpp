/*
 * Qt Test suite for the about window. It checks the window's designed texts, tooltips, links and
 * window flags, and that each label's text fits its box. It checks that the main window opens the
 * box modally at the main window's own place, with one sound recorded by the fake services. It
 * also checks the box's keyboard focus order. Each test function builds fresh windows on the
 * stack.
 */
#include "OrvanaConfig.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "support/WindowControls.h"
#include "ui/about/TAboutBox.h"
#include "ui/main/TOrvanaForm.h"
#include "widgets/UrlLabel.h"

#include <QTimer>
#include <QtTest>

using namespace orvana;

class TestAboutBox : public QObject {
    Q_OBJECT
    test::TestServices fakes;
private slots:
    void initTestCase() { test::SetUpLikeTheProgram(); }
    // Runs before every test function, so sounds played in an earlier test never reach a
    // comparison with {"sound2"}.
    void init() { fakes.clearPlayed(); }

    void design();
    void textsFitTheirBoxes_data();
    void textsFitTheirBoxes();
    void opensAtMainWindowWithSound();
    void fromTrayWhileHiddenMainStaysHidden();
    void opensOnItsButtonAndTabsToTheLinks();
};

void TestAboutBox::design()
{
    TAboutBox box;
    const test::AboutBoxControls ui{box};
    QCOMPARE(box.windowTitle(), "About the Author and Program");
    // The exact designed size; any layout or font change that resizes the window fails here.
    QCOMPARE(box.size(), QSize(515, 566));
    // No minimise or maximise box; the close function stays (Qt adds the window menu to it), so that every
    // window manager's close key (KWin's Alt+F4 too) closes it.
    QVERIFY(!(box.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QVERIFY(box.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(ui.Label5->text(), ORVANA_PRODUCT_TITLE);
    QCOMPARE(ui.StaticText8->text(), "This program was conceived in England");
    QCOMPARE(ui.LMDSpeedButton1->text(), "Return to Program");
    QCOMPARE(ui.StaticText1->text(), TAboutBox::developmentToolText() + "\nAny comments please contact me at :-");
    // QT_VERSION_STR is the version of the Qt headers this test is compiled against, pasted into
    // the literal by the preprocessor.
    QVERIFY(TAboutBox::developmentToolText().contains(QStringLiteral("Qt " QT_VERSION_STR)));

    QCOMPARE(ui.Image4->toolTip(), "Rule Britannia");
    QCOMPARE(ui.JDUrlLabel2->toolTip(), " Please sign my Guestbook ");
    QVERIFY(ui.JDUrlLabel1->toolTip().isEmpty());

    // The addresses are the build's.
    QCOMPARE(ui.JDUrlLabel1->text(), ORVANA_SUPPORT_ADDRESS);
    QCOMPARE(ui.JDUrlLabel1->linkType(), UrlLabel::LinkType::Mail);
    // Only the start is compared; whatever follows Subject= is left free.
    QVERIFY(ui.JDUrlLabel1->linkText().startsWith(QStringLiteral("mailto:" ORVANA_SUPPORT_ADDRESS "?Subject=")));
    QCOMPARE(ui.JDUrlLabel2->text(), ORVANA_MAKER_HOST);
    QCOMPARE(ui.JDUrlLabel2->linkText(), "http://" ORVANA_MAKER_HOST);

    // Both links red and plain until the mouse comes by.
    for (const UrlLabel* link : {ui.JDUrlLabel1, ui.JDUrlLabel2}) {
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(!link->font().underline());
    }
}

void TestAboutBox::textsFitTheirBoxes_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"Label5", "StaticText2", "StaticText1", "JDUrlLabel1", "Label1", "JDUrlLabel2", "StaticText8"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestAboutBox::textsFitTheirBoxes()
{
    QFETCH(QString, name);
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Looked up as QLabel for every row, so the check below fails a row whose name is missing or
    // whose control is not a QLabel.
    auto* label = box.findChild<QLabel*>(name);
    QVERIFY(label);
    // A wrapping label fits when the height it needs at its current width is no more than its
    // height. A single-line label fits when its trimmed text is no wider than the label, so
    // leading and trailing blanks may overflow unnoticed.
    if (label->wordWrap())
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
    else
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text().trimmed()) <= label->width(),
                 qPrintable(label->text()));
    // Nor is any of it hidden by the edge or the bevel of what holds it.
    const QRect inside = label->parentWidget()->contentsRect();
    // geometry() and contentsRect() are both in the parent's coordinates, so the two rectangles
    // compare directly.
    QVERIFY2(inside.contains(label->geometry()), qPrintable(name));
}

void TestAboutBox::opensAtMainWindowWithSound()
{
    TOrvanaForm main(fakes);
    const test::OrvanaFormControls mainUi{main};
    TAboutBox box;
    const test::AboutBoxControls ui{box};
    main.setAboutBox(&box);
    main.show();
    main.move(300, 120);

    bool shownModal = false;
    QStringList playedWhenShown;
    // Queued before trigger, because the box's modal loop runs inside trigger. This zero-timer
    // fires while the box is up, records what it sees, then clicks the return button to end that
    // loop; without the click, trigger would not return.
    QTimer::singleShot(0, &box, [&] {
        shownModal = box.isVisible() && QApplication::activeModalWidget() == &box;
        playedWhenShown = fakes.played();
        ui.LMDSpeedButton1->click();
    });
    mainUi.About3->trigger();
    QVERIFY(shownModal);
    QCOMPARE(playedWhenShown, QStringList{"sound2"});
    QVERIFY(box.isHidden());
    QCOMPARE(box.frameGeometry().topLeft(), main.frameGeometry().topLeft());
    QVERIFY(main.isVisible());
}

void TestAboutBox::fromTrayWhileHiddenMainStaysHidden()
{
    TOrvanaForm main(fakes);
    const test::OrvanaFormControls mainUi{main};
    TAboutBox box;
    const test::AboutBoxControls ui{box};
    main.setAboutBox(&box);
    main.show();
    main.move(260, 90);
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Recorded before hiding, since the box must open where the hidden main window last stood.
    const QPoint lastPlace = main.frameGeometry().topLeft();

    // Inside the program's own message loop, where a closing last window would end the program.
    QPoint shownAt;
    bool hiddenAfter = false;
    // Everything runs from a zero-timer inside QApplication::exec, so the main window is hidden
    // and the box is opened and closed while the program's loop runs. The 50 ms timer then records
    // the state and leaves the loop with 7.
    QTimer::singleShot(0, &main, [&] {
        main.hide();
        QTimer::singleShot(0, &box, [&] {
            shownAt = box.frameGeometry().topLeft();
            ui.LMDSpeedButton1->click();
        });
        mainUi.About1->trigger();
        QTimer::singleShot(50, &main, [&] {
            hiddenAfter = main.isHidden() && box.isHidden();
            QApplication::exit(7);
        });
    });
    QCOMPARE(QApplication::exec(), 7); // not ended by the box's closing
    QCOMPARE(shownAt, lastPlace);
    QCOMPARE(fakes.played(), QStringList{"sound2"});
    QVERIFY(hiddenAfter);
}

void TestAboutBox::opensOnItsButtonAndTabsToTheLinks()
{
    TAboutBox box;
    const test::AboutBoxControls ui{box};
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QCOMPARE(QApplication::focusWidget(), ui.LMDSpeedButton1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui.JDUrlLabel1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui.JDUrlLabel2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui.LMDSpeedButton1);
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
