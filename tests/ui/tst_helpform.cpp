#include "OrvanaConfig.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "support/WindowControls.h"
#include "ui/help/THelpForm.h"
#include "ui/main/TOrvanaForm.h"
#include "widgets/GlyphButton.h"
#include "widgets/PageControl.h"
#include "widgets/WrappingTabBar.h"

#include <QTextBlock>
#include <QTimer>
#include <QtTest>

using namespace orvana;

namespace {

QList<QPlainTextEdit*> memosInPageOrder(const test::HelpFormControls& ui)
{
    return {ui.Memo2, ui.Memo3, ui.Memo1, ui.Memo4, ui.Memo5, ui.Memo6};
}

void openActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// The focus moves on with Tab from the button until it reaches the given page's text.
bool tabInto(QWidget* memo)
{
    for (int i = 0; i < 8 && QApplication::focusWidget() != memo; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == memo;
}

} // namespace

class TestHelpForm : public QObject {
    Q_OBJECT
    test::TestServices fakes;
private slots:
    void initTestCase() { test::SetUpLikeTheProgram(); }

    void designAndTexts();
    void tabsWrapAndFollowTheMouse();
    void opensOnFirstPageWithFocusOnButton();
    void pressInTextMovesFocusToButton_data();
    void pressInTextMovesFocusToButton();
    void typingStaysOnlyOnPagesFourToSix_data();
    void typingStaysOnlyOnPagesFourToSix();
};

void TestHelpForm::designAndTexts()
{
    THelpForm form;
    const test::HelpFormControls ui{form};
    QCOMPARE(form.windowTitle(), "Orvana Help");
    QCOMPARE(form.size(), QSize(512, 566));
    // No minimise or maximise box; the close function stays (Qt adds the window menu to it), so that every
    // window manager's close key (KWin's Alt+F4 too) closes it.
    QVERIFY(!(form.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(ui.CloseButton->text(), "Return to Program");

    const QStringList captions{"1. How to use the program ", "2. Conception ",    "3. Boy or Girl", "4. The Embryo",
                               "5. Second Trimester",        "6. Third Trimester"};
    QCOMPARE(ui.PageControl1->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(ui.PageControl1->tabText(i), captions[i]);

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QList<QPlainTextEdit*> memos = memosInPageOrder(ui);
    for (int page = 0; page < memos.size(); ++page) {
        ui.PageControl1->setCurrentIndex(page);
        QPlainTextEdit* memo = memos[page];
        QCOMPARE(memo->isReadOnly(), page < 3);
        // Each text fills its page inside the page's border.
        QCOMPARE(memo->size(), QSize(489, 405));
        const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
        QVERIFY2(lines.size() >= 20 && lines.size() <= 25, qPrintable(QString::number(lines.size())));
        // Pages 2 to 6 open with a blank line and a heading; page 1 with the thanks.
        if (page == 0)
            QVERIFY(lines.first().startsWith("Thank you for using " ORVANA_PRODUCT_TITLE));
        else
            QVERIFY(lines.first().trimmed().isEmpty() && lines[2].trimmed().startsWith("---"));

        // No scroll bars: every line must fit the width unwrapped, and all of them the height.
        const QTextDocument* document = memo->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            QVERIFY2(block.layout()->lineCount() <= 1, qPrintable(block.text()));
        // Headings and their underlines stand in the middle of the text's width, within one blank.
        const QFontMetricsF metrics(memo->font());
        const qreal middle = (memo->viewport()->width() - 2 * document->documentMargin()) / 2;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            if (!text.startsWith(QLatin1String("   ")))
                continue;
            const QString heading = text.trimmed();
            const qreal centre =
                metrics.horizontalAdvance(text.first(text.indexOf(heading))) + metrics.horizontalAdvance(heading) / 2;
            QVERIFY2(qAbs(centre - middle) <= metrics.horizontalAdvance(QLatin1Char(' ')), qPrintable(heading));
        }
        const int textHeight = int(document->size().height() * QFontMetrics(memo->font()).lineSpacing());
        QVERIFY2(textHeight <= memo->viewport()->height(), qPrintable(QString::number(textHeight)));
        QCOMPARE(memo->viewport()->cursor().shape(), Qt::ArrowCursor);
    }
}

void TestHelpForm::tabsWrapAndFollowTheMouse()
{
    THelpForm form;
    const test::HelpFormControls ui{form};
    openActive(form);
    WrappingTabBar* bar = ui.PageControl1->wrappingTabBar();
    QCOMPARE(bar->rowCount(), 2);
    // Every tab lies inside the bar, none over another.
    for (int i = 0; i < bar->count(); ++i) {
        QVERIFY(bar->rect().contains(bar->wrappedTabRect(i)));
        for (int j = i + 1; j < bar->count(); ++j)
            QVERIFY(!bar->wrappedTabRect(i).intersects(bar->wrappedTabRect(j)));
    }

    // Page 5's tab starts in the far row; chosen, its row comes next to the pages.
    const int farRowTop = bar->wrappedTabRect(4).top();
    QVERIFY(farRowTop < bar->wrappedTabRect(0).top());
    QTest::mouseMove(bar, bar->wrappedTabRect(4).center());
    QCOMPARE(bar->hoveredTab(), 4);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->wrappedTabRect(4).center());
    QCOMPARE(ui.PageControl1->currentIndex(), 4);
    QVERIFY(bar->wrappedTabRect(4).top() > farRowTop);
    QCOMPARE(bar->wrappedTabRect(0).top(), farRowTop);
    QTest::mouseMove(bar, bar->wrappedTabRect(1).center());
    QCOMPARE(bar->hoveredTab(), 1);
}

void TestHelpForm::opensOnFirstPageWithFocusOnButton()
{
    TOrvanaForm main(fakes);
    const test::OrvanaFormControls mainUi{main};
    THelpForm form;
    const test::HelpFormControls ui{form};
    main.setHelpForm(&form);
    main.show();
    main.move(300, 120);

    QWidget* firstPage = nullptr;
    QTimer::singleShot(0, &form, [&] {
        firstPage = ui.PageControl1->currentWidget();
        ui.PageControl1->setCurrentIndex(4);
        ui.CloseButton->click();
    });
    mainUi.Help3->trigger();
    QCOMPARE(firstPage, ui.HowToUseText);
    QVERIFY(form.isHidden());
    QCOMPARE(form.frameGeometry().topLeft(), main.frameGeometry().topLeft());

    int page = -1;
    QWidget* focus = nullptr;
    QTimer::singleShot(0, &form, [&] {
        page = ui.PageControl1->currentIndex();
        focus = form.focusWidget();
        ui.CloseButton->click();
    });
    mainUi.Help3->trigger();
    QCOMPARE(page, 0);
    QCOMPARE(focus, ui.CloseButton);
}

void TestHelpForm::pressInTextMovesFocusToButton_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("page 1, left") << 0 << Qt::LeftButton;
    QTest::newRow("page 3, right") << 2 << Qt::RightButton;
    QTest::newRow("page 4, middle") << 3 << Qt::MiddleButton;
    QTest::newRow("page 6, right") << 5 << Qt::RightButton;
}

void TestHelpForm::pressInTextMovesFocusToButton()
{
    QFETCH(int, page);
    QFETCH(Qt::MouseButton, button);
    THelpForm form;
    const test::HelpFormControls ui{form};
    openActive(form);
    ui.PageControl1->setCurrentIndex(page);
    QPlainTextEdit* memo = memosInPageOrder(ui)[page];
    QVERIFY(tabInto(memo));

    const QString before = memo->toPlainText();
    QTest::mousePress(memo->viewport(), button, {}, QPoint(40, 40));
    QCOMPARE(QApplication::focusWidget(), ui.CloseButton);
    QTest::mouseRelease(memo->viewport(), button, {}, QPoint(40, 40));
    QCOMPARE(QApplication::focusWidget(), ui.CloseButton);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(memo->toPlainText(), before);
}

void TestHelpForm::typingStaysOnlyOnPagesFourToSix_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("editable");
    for (int page = 0; page < 6; ++page)
        QTest::addRow("page %d", page + 1) << page << (page >= 3);
}

void TestHelpForm::typingStaysOnlyOnPagesFourToSix()
{
    QFETCH(int, page);
    QFETCH(bool, editable);
    TOrvanaForm main(fakes);
    const test::OrvanaFormControls mainUi{main};
    THelpForm form;
    const test::HelpFormControls ui{form};
    main.setHelpForm(&form);
    main.show();
    QPlainTextEdit* memo = memosInPageOrder(ui)[page];
    const QString original = memo->toPlainText();

    bool typed = false;
    QTimer::singleShot(0, &form, [&] {
        if (QTest::qWaitForWindowActive(&form)) {
            ui.PageControl1->setCurrentIndex(page);
            typed = tabInto(memo);
            QTest::keyClicks(memo, "My notes");
        }
        ui.CloseButton->click();
    });
    mainUi.Help3->trigger();
    QVERIFY(typed);
    QCOMPARE(memo->toPlainText().contains("My notes"), editable);
    QCOMPARE(memo->toPlainText().size(), original.size() + (editable ? 8 : 0));

    // Closing only hides the window: the next opening shows what was typed.
    QString seen;
    QTimer::singleShot(0, &form, [&] {
        ui.PageControl1->setCurrentIndex(page);
        seen = memo->toPlainText();
        ui.CloseButton->click();
    });
    mainUi.Help3->trigger();
    QCOMPARE(seen.contains("My notes"), editable);
}

QTEST_MAIN(TestHelpForm)
#include "tst_helpform.moc"
