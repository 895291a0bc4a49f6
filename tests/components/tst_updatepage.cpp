#include "components/update/UpdateAddress.h"
#include "components/update/UpdatePageReader.h"

#include <QtTest>

using namespace orvana;

namespace {

QByteArray metaLine(const QByteArray& name, const QByteArray& value)
{
    return "<META NAME=\"" + name + "\" CONTENT=\"" + value + "\">";
}

} // namespace

class TestUpdatePage : public QObject {
    Q_OBJECT
private slots:
    void wellFormedPage();
    void lineBreaks_data();
    void lineBreaks();
    void tagLine_data();
    void tagLine();
    void quoteSearchLimit_data();
    void quoteSearchLimit();
    void laterLineReplacesEarlier();
    void tagNamesMatchExactly();
    void emptyTagNameMatchesNothing();
    void pageIsReadAsUtf8();
    void address_data();
    void address();
};

void TestUpdatePage::wellFormedPage()
{
    const QByteArray page = "<html><head>\r\n<title>Orvana</title>\r\n" + metaLine("mxProduct", "Orvana") + "\r\n" +
                            metaLine("mxVersion", "2.74") + "\r\n" +
                            metaLine("mxDownload", "http://host/files/setup.exe") + "\r\n" +
                            metaLine("mxClientSideName", "setup.exe") + "\r\n" +
                            metaLine("mxRunParameters", "/silent /lang en") + "\r\n" + metaLine("mxRedirection", "") +
                            "\r\n" + metaLine("mxAuthor", "Quillmere") + "\r\n" + metaLine("mxEmail", "a@b.example") +
                            "\r\n" + metaLine("mxUnknown", "ignored") + "\r\n</head><body>New!</body></html>\r\n";
    WebUpdatePageValues expected;
    expected.ProductName = QStringLiteral("Orvana");
    expected.Version = QStringLiteral("2.74");
    expected.Download = QStringLiteral("http://host/files/setup.exe");
    expected.ClientFileName = QStringLiteral("setup.exe");
    expected.RunParameters = QStringLiteral("/silent /lang en");
    expected.Author = QStringLiteral("Quillmere");
    expected.Email = QStringLiteral("a@b.example");
    QCOMPARE(UpdatePageReader::read(QByteArrayView(page), WebUpdateTagInfo{}), expected);

    // Other tag names find other values.
    WebUpdateTagInfo names;
    names.Version = QStringLiteral("mxUnknown");
    QCOMPARE(UpdatePageReader::read(QByteArrayView(page), names).Version, QStringLiteral("ignored"));
}

void TestUpdatePage::lineBreaks_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("version");

    const QByteArray product = metaLine("mxProduct", "P");
    const QByteArray version = metaLine("mxVersion", "3");
    QTest::newRow("CR LF") << product + "\r\n" + version << "P"
                           << "3";
    QTest::newRow("LF") << product + "\n" + version << "P"
                        << "3";
    QTest::newRow("CR") << product + "\r" + version << "P"
                        << "3";
    QTest::newRow("LF CR") << product + "\n\r" + version << "P"
                           << "3";
    QTest::newRow("no break: only the first tag of a line counts") << product + version << "P"
                                                                   << "";
    // Each piece is looked for within its own line only.
    QTest::newRow("CONTENT on the next line")
        << QByteArray("<META NAME=\"mxProduct\"\nCONTENT=\"P\">\n") + version << ""
        << "3";
    QTest::newRow("quote on the next line")
        << QByteArray("<META NAME=\"mxProduct\" CONTENT=\"P\r\n\">\n") + version << ""
        << "3";
}

void TestUpdatePage::lineBreaks()
{
    QFETCH(QByteArray, page);
    const WebUpdatePageValues values = UpdatePageReader::read(QByteArrayView(page), WebUpdateTagInfo{});
    QTEST(values.ProductName, "product");
    QTEST(values.Version, "version");
}

void TestUpdatePage::tagLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isTagLine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    QTest::newRow("well formed") << R"(<META NAME="mxVersion" CONTENT="2.74">)" << true << "mxVersion"
                                 << "2.74";
    QTest::newRow("lower-case marker") << R"(<meta name="mxVersion" content="2.74">)" << false << ""
                                       << "";
    QTest::newRow("mixed-case marker") << R"(<Meta Name="mxVersion" CONTENT="2.74">)" << false << ""
                                       << "";
    QTest::newRow("two blanks in the marker") << R"(<META  NAME="mxVersion" CONTENT="2.74">)" << false << ""
                                              << "";
    QTest::newRow("lower-case value marker") << R"(<META NAME="mxVersion" content="2.74">)" << true << "mxVersion"
                                             << "2.74";
    QTest::newRow("mixed-case value marker") << R"(<META NAME="mxVersion" Content="2.74">)" << true << "mxVersion"
                                             << "2.74";
    QTest::newRow("value marker first") << R"(<META CONTENT="2.74" META NAME="mxVersion">)" << true << "mxVersion"
                                        << "2.74";
    QTest::newRow("value marker before the tag marker")
        << R"(CONTENT="x" <META NAME="mxVersion" CONTENT="2.74">)" << true << "mxVersion"
        << "x";
    QTest::newRow("two skipped characters are not examined")
        << R"(META NAME:'mxVersion" CONTENT=#2.74")" << true << "mxVersion"
        << "2.74";
    QTest::newRow("single quotes") << R"(<META NAME='mxVersion' CONTENT='2.74'>)" << true << ""
                                   << "";
    QTest::newRow("single-quoted name runs to the next double quote")
        << R"(<META NAME='mxVersion' CONTENT="2.74">)" << true << "mxVersion' CONTENT="
        << "2.74";
    QTest::newRow("blank before the name") << R"(<META NAME= "mxVersion" CONTENT="2.74">)" << true << ""
                                           << "2.74";
    QTest::newRow("blanks round the equals sign") << R"(<META NAME = "mxVersion" CONTENT = "2.74">)" << true << " "
                                                  << "";
    QTest::newRow("no value marker") << R"(<META NAME="mxVersion">)" << true << "mxVersion"
                                     << "";
    QTest::newRow("marker at the end") << "META NAME" << true << ""
                                       << "";
    QTest::newRow("marker and one character") << "META NAME=" << true << ""
                                              << "";
    QTest::newRow("value marker at the end") << R"(META NAME="mxVersion" CONTENT=)" << true << "mxVersion"
                                             << "";
    QTest::newRow("empty value") << R"(META NAME="mxVersion" CONTENT="")" << true << "mxVersion"
                                 << "";
    QTest::newRow("marker inside text") << R"(xxMETA NAME="mxVersion"xx CONTENT="1">)" << true << "mxVersion"
                                        << "1";
}

void TestUpdatePage::tagLine()
{
    QFETCH(QString, line);
    QFETCH(bool, isTagLine);
    const auto tag = UpdatePageReader::readTagLine(line);
    QCOMPARE(tag.has_value(), isTagLine);
    if (tag) {
        QTEST(tag->name, "name");
        QTEST(tag->value, "value");
    }
}

void TestUpdatePage::quoteSearchLimit_data()
{
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("valueLength");
    QTest::addColumn<bool>("nameFound");
    QTest::addColumn<bool>("valueFound");

    // The closing quote must be among the 255 characters that begin at the text.
    QTest::newRow("254 and 254") << 254 << 254 << true << true;
    QTest::newRow("255 and 255") << 255 << 255 << false << false;
    QTest::newRow("name 254, value 255") << 254 << 255 << true << false;
    QTest::newRow("name 300, value 10") << 300 << 10 << false << true;
}

void TestUpdatePage::quoteSearchLimit()
{
    QFETCH(int, nameLength);
    QFETCH(int, valueLength);
    const QString name = QString(nameLength, u'n');
    const QString value = QString(valueLength, u'v');
    const auto tag =
        UpdatePageReader::readTagLine(QStringLiteral("<META NAME=\"%1\" CONTENT=\"%2\">").arg(name, value));
    QVERIFY(tag);
    QFETCH(bool, nameFound);
    QFETCH(bool, valueFound);
    QCOMPARE(tag->name, nameFound ? name : QString());
    QCOMPARE(tag->value, valueFound ? value : QString());

    // A page whose value has no quote in reach gives an empty value.
    WebUpdateTagInfo names;
    names.Version = name;
    const QByteArray page = "META NAME=\"" + name.toLatin1() + "\" CONTENT=\"" + value.toLatin1() + "\"";
    if (nameFound)
        QCOMPARE(UpdatePageReader::read(QByteArrayView(page), names).Version, valueFound ? value : QString());
}

void TestUpdatePage::laterLineReplacesEarlier()
{
    const QByteArray page =
        metaLine("mxVersion", "2.74") + "\n" + metaLine("mxProduct", "P") + "\n" + metaLine("mxVersion", "2.75") + "\n";
    QCOMPARE(UpdatePageReader::read(QByteArrayView(page), WebUpdateTagInfo{}).Version, QStringLiteral("2.75"));

    // Even by an empty value.
    const QByteArray emptied = page + metaLine("mxVersion", "") + "\n";
    QCOMPARE(UpdatePageReader::read(QByteArrayView(emptied), WebUpdateTagInfo{}).Version, QString());
    QCOMPARE(UpdatePageReader::read(QByteArrayView(emptied), WebUpdateTagInfo{}).ProductName, QStringLiteral("P"));
}

void TestUpdatePage::tagNamesMatchExactly()
{
    const QByteArray page = metaLine("mxproduct", "a") + "\n" + metaLine("MXVERSION", "3") + "\n" +
                            metaLine("mxversion", "3") + "\n" + metaLine(" mxVersion", "3") + "\n" +
                            metaLine("mxVersion ", "3") + "\n";
    QCOMPARE(UpdatePageReader::read(QByteArrayView(page), WebUpdateTagInfo{}), WebUpdatePageValues{});
}

void TestUpdatePage::emptyTagNameMatchesNothing()
{
    WebUpdateTagInfo names;
    names.Author.clear();
    const QByteArray page = metaLine("", "nobody") + "\nMETA NAME=\"mxAuthor CONTENT=\"x\"\n";
    QCOMPARE(UpdatePageReader::read(QByteArrayView(page), names), WebUpdatePageValues{});
}

void TestUpdatePage::pageIsReadAsUtf8()
{
    const QByteArray page = metaLine("mxAuthor", "Zo\xc3\xab M\xc3\xbcller");
    QCOMPARE(UpdatePageReader::read(QByteArrayView(page), WebUpdateTagInfo{}).Author,
             QString::fromUtf8("Zo\xc3\xab M\xc3\xbcller"));
}

void TestUpdatePage::address_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("url");

    const QString page = QStringLiteral("http://www.maker.example/orvana/update.htm");
    QTest::newRow("full") << "http://files.maker.example/orvana/setup.exe"
                          << "http://files.maker.example:8080/orvana/setup.exe";
    QTest::newRow("scheme in capitals") << "HTTP://Files.Maker.Example/setup.exe"
                                        << "http://files.maker.example:8080/setup.exe";
    QTest::newRow("no scheme") << "files.maker.example/setup.exe"
                               << "http://files.maker.example:8080/setup.exe";
    QTest::newRow("no slash: a path on the page's host") << "setup.exe"
                                                         << "http://www.maker.example:8080/setup.exe";
    QTest::newRow("scheme, no slash") << "http://setup.exe"
                                      << "http://www.maker.example:8080/setup.exe";
    QTest::newRow("query") << "maker.example/get?file=setup.exe&v=2"
                           << "http://maker.example:8080/get?file=setup.exe&v=2";
    QTest::newRow("host only with slash") << "maker.example/"
                                          << "http://maker.example:8080/";
    QTest::newRow("loopback") << "127.0.0.1/page.htm"
                              << "http://127.0.0.1:8080/page.htm";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no host") << "/setup.exe"
                             << "";
    QTest::newRow("a port is no part of a host") << "maker.example:81/setup.exe"
                                                 << "";
    QTest::newRow("other scheme") << "https://maker.example/setup.exe"
                                  << "";
}

void TestUpdatePage::address()
{
    QFETCH(QString, address);
    QFETCH(QString, url);
    const QUrl resolved =
        UpdateAddress::resolve(address, QStringLiteral("http://www.maker.example/orvana/update.htm"), 8080);
    QCOMPARE(resolved.toString(QUrl::FullyEncoded), url);
}

QTEST_APPLESS_MAIN(TestUpdatePage)
#include "tst_updatepage.moc"
