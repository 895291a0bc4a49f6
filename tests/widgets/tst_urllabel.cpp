/*
 * Checks the link label widget with Qt Test: its colour and underline under the mouse, how it
 * percent-encodes mail links, and that a click, a key or a screen reader's press hands the link to
 * the desktop. Tests that open links register OpenedUrls as the desktop's handler for http or
 * mailto, so each URL is recorded instead of launched. cleanup removes those handlers and empties
 * the record after every test function, so each one starts from nothing. The `_data` functions
 * supply table rows that QFETCH and QTEST read back by column name.
 */
#include "support/TestSupport.h"
#include "widgets/UrlLabel.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QLineEdit>
#include <QUrlQuery>
#include <QtTest>

using namespace orvana;

namespace {

// Stands in for the desktop: takes what a click would hand to the browser or the mail program.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Kept in the order the handler received them, so tests can compare the whole list, order and
    // count included.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by the name given to setUrlHandler, passing the QUrl, which is
    // why it has to be a slot.
    void open(const QUrl& url) { urls.append(url); }
};

// Sends a synthetic enter event at (2, 2) inside the widget, so it reacts as if the pointer had
// arrived without a real mouse.
void enter(QWidget& w)
{
    const QPointF inside(2, 2);
    QEnterEvent event(inside, inside, w.mapToGlobal(inside));
    QApplication::sendEvent(&w, &event);
}

void leave(QWidget& w)
{
    // A leave event carries no position, only its type.
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&w, &event);
}

QColor textColor(const QLabel& label)
{
    // Reads the palette entry for the label's foreground role, which is the colour its text is
    // painted with after any palette or style sheet change.
    return label.palette().color(label.foregroundRole());
}

} // namespace

class TestUrlLabel : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test function.
    void initTestCase() { test::SetUpLikeTheProgram(); }
    // Runs after every test function, and after every data row of the table-driven ones.
    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        m_opened.urls.clear();
    }

    void coloursFollowTheMouse();
    void mailtoLink_data();
    void mailtoLink();
    void clickOpensTheLink();
    void keyboardReachesAndOpensTheLink_data();
    void keyboardReachesAndOpensTheLink();
    void screenReaderSeesALinkItCanPress();

private:
    // A member of the test object, so it outlives every test, and the handlers registered in them
    // can keep pointing at it.
    OpenedUrls m_opened;
};

void TestUrlLabel::coloursFollowTheMouse()
{
    QWidget parent;
    UrlLabel label(&parent);
    // The style sheet sets a 16-pixel size that must still hold after the font changes and every
    // hover below.
    label.setStyleSheet(QStringLiteral("font: 16px \"Tahoma\";"));
    QFont underlined = label.font();
    underlined.setUnderline(true);
    label.setFont(underlined);
    label.setFontColor(Qt::red); // as the design sets it, after the font
    label.setText(QStringLiteral("www.quillmere.example"));
    // Not shown: a window that opens under the pointer would get a real enter event first.
    label.ensurePolished();

    // Before the mouse comes: the font's colour, and the font's underline taken off.
    QCOMPARE(textColor(label), QColor(Qt::red));
    // Before any hover the underline set on the font above has been removed, while the colour
    // stays red.
    QVERIFY(!label.font().underline());
    QCOMPARE(label.font().pixelSize(), 16);

    // Two passes check that leaving restores a state from which entering works again, rather than
    // a change that happens only once.
    for (int pass = 0; pass < 2; ++pass) {
        enter(label);
        QCOMPARE(textColor(label), QColor(Qt::red));
        QVERIFY(label.font().underline());
        leave(label);
        QCOMPARE(textColor(label), QColor(Qt::blue));
        QVERIFY(!label.font().underline());
        QCOMPARE(label.font().pixelSize(), 16);
    }
}

// Expected links encode spaces as %20 and each line break as %0D%0A. sentBody is the body with
// every line break turned into CRLF.
void TestUrlLabel::mailtoLink_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("sentBody"); // what the mail program should receive

    // The about box names the program at the version this tree builds.
    QTest::newRow("the about box's mail")
        << "support@quillmere.example"
        << "Orvana v" ORVANA_CONFIGURED_VERSION
        << "Hello,\n\nHere are my comments about Orvana v" ORVANA_CONFIGURED_VERSION ":\n\n"
        << "mailto:support@quillmere.example?Subject=Orvana%20v" ORVANA_CONFIGURED_VERSION
           "&Body=Hello,%0D%0A%0D%0AHere%20are%20my%20comments%20about%20Orvana%20v" ORVANA_CONFIGURED_VERSION
           ":%0D%0A%0D%0A"
        << "Hello,\r\n\r\nHere are my comments about Orvana v" ORVANA_CONFIGURED_VERSION ":\r\n\r\n";
    // In the address, ? and # become %3F and %23. In the subject, &, =, % and + are encoded, and é
    // becomes its UTF-8 bytes %C3%A9. The final ? of the body stays literal.
    QTest::newRow("delimiters, percent, plus and non-ASCII")
        << "odd?name#1@x.example"
        << "Tea & cake = 100% + café"
        << "Line one\r\nLine two?"
        << "mailto:odd%3Fname%231@x.example?Subject=Tea%20%26%20cake%20%3D%20100%25%20%2B%20caf%C3%A9"
           "&Body=Line%20one%0D%0ALine%20two?"
        << "Line one\r\nLine two?";
    // An empty subject and body still give `Subject=&Body=`, so both query items are always
    // present.
    QTest::newRow("plus in the address") << "ann+orvana@x.example"
                                         << ""
                                         << ""
                                         << "mailto:ann%2Borvana@x.example?Subject=&Body="
                                         << "";
    // A lone \n becomes %0D%0A, and an existing \r\n is not doubled: "a\nb\r\nc" gives
    // a%0D%0Ab%0D%0Ac.
    QTest::newRow("lone line feeds and carriage returns") << "a@b.example"
                                                          << ""
                                                          << "a\nb\r\nc"
                                                          << "mailto:a@b.example?Subject=&Body=a%0D%0Ab%0D%0Ac"
                                                          << "a\r\nb\r\nc";
}

void TestUrlLabel::mailtoLink()
{
    QFETCH(QString, address);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QString, sentBody);

    const QString link = UrlLabel::mailtoLink(address, subject, body);
    // Compares against the current row's "link" column.
    QTEST(link, "link");

    // What a mail program decodes from it.
    const QUrl url = QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode);
    QVERIFY2(url.isValid(), qPrintable(url.errorString()));
    QCOMPARE(url.scheme(), "mailto");
    QCOMPARE(url.path(QUrl::FullyDecoded), address);
    const QUrlQuery query(url);
    // Exactly two items: an unencoded & in the subject or body would split off extra items.
    QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
    QCOMPARE(query.queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded), subject);
    QCOMPARE(query.queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded), sentBody);
}

void TestUrlLabel::clickOpensTheLink()
{
    OpenedUrls& opened = m_opened;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &opened, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &opened, "open");

    QWidget parent;
    UrlLabel web(&parent);
    web.setUrl(QStringLiteral("www.quillmere.example"));
    web.setText(web.url());
    web.setGeometry(0, 0, 200, 20);
    UrlLabel mail(&parent);
    mail.setLinkType(UrlLabel::LinkType::Mail);
    mail.setUrl(QStringLiteral("support@quillmere.example"));
    mail.setMailSubject(QStringLiteral("Orvana v" ORVANA_CONFIGURED_VERSION));
    mail.setMailBody(QStringLiteral("Hi\n\nThere\n\n"));
    mail.setText(mail.url());
    mail.setGeometry(0, 30, 200, 20);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    // Right and middle clicks open nothing.
    QTest::mouseClick(&web, Qt::RightButton);
    QTest::mouseClick(&mail, Qt::MiddleButton);
    QVERIFY(opened.urls.isEmpty());

    // A bare host name is opened as a web address, never as a file.
    QTest::mouseClick(&web, Qt::LeftButton);
    QCOMPARE(opened.urls, QList<QUrl>{QUrl(QStringLiteral("http://www.quillmere.example"))});

    QTest::mouseClick(&mail, Qt::LeftButton);
    QCOMPARE(opened.urls.size(), 2);
    // The URL handed over encodes to exactly the label's linkText.
    QCOMPARE(QString::fromLatin1(opened.urls.last().toEncoded()), mail.linkText());
}

void TestUrlLabel::keyboardReachesAndOpensTheLink_data()
{
    // Stored as int and converted back to Qt::Key and Qt::KeyboardModifiers when the key is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    // Keypad Enter arrives with KeypadModifier and must still open the link, while Ctrl+Return
    // must not.
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
}

void TestUrlLabel::keyboardReachesAndOpensTheLink()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_opened, "open");

    QWidget parent;
    QLineEdit before(&parent);
    UrlLabel web(&parent);
    web.setUrl(QStringLiteral("www.quillmere.example"));
    web.setText(web.url());
    web.setGeometry(0, 30, 200, 20);
    parent.show();
    // The window has to be active before focus moves and key events reach the widgets.
    QVERIFY(QTest::qWaitForWindowActive(&parent));
    before.setFocus();
    // A single Tab from the line edit must land on the label, so the label takes tab focus.
    QTest::keyClick(&before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &web);

    QTest::keyClick(&web, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_opened.urls, opens ? QList<QUrl>{QUrl(QStringLiteral("http://www.quillmere.example"))} : QList<QUrl>{});
}

void TestUrlLabel::screenReaderSeesALinkItCanPress()
{
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &m_opened, "open");
    // Left without a parent and never shown, yet it still answers with an accessibility interface.
    UrlLabel mail;
    mail.setLinkType(UrlLabel::LinkType::Mail);
    mail.setUrl(QStringLiteral("support@quillmere.example"));
    mail.setText(mail.url());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&mail);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Link);
    QCOMPARE(face->text(QAccessible::Name), "support@quillmere.example");
    QVERIFY(face->actionInterface());
    // The screen reader's press goes through the same mailto handler as a click.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_opened.urls.size(), 1);
    QCOMPARE(QString::fromLatin1(m_opened.urls.first().toEncoded()), mail.linkText());
}

// Creates the application and runs each private slot of TestUrlLabel as a test.
QTEST_MAIN(TestUrlLabel)
#include "tst_urllabel.moc"
