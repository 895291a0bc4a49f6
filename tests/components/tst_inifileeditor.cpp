#include "components/IniFileEditor.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvana;

namespace {

// Every key of the file with its value, as QSettings reads it: the judge of what the editor writes.
QMap<QString, QVariant> ReadByQSettings(const QByteArray& content)
{
    static QTemporaryDir folder;
    static int files = 0;
    // A new name each time: QSettings keeps files it has read in memory.
    const QString path = folder.filePath(QStringLiteral("%1.conf").arg(++files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(content);
    file.close();
    const QSettings settings(path, QSettings::IniFormat);
    QMap<QString, QVariant> values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

const IniFileEditor::Values kFiveValues{
    {"Left", "-2000"}, {"Top", "195"}, {"FI", "1"}, {"SaveDate", "15/03/2024"}, {"StayOnTop", "0"}};

} // namespace

class TestIniFileEditor : public QObject {
    Q_OBJECT
private slots:
    void valuesAreReadAsSetAndTheRestAsBefore_data();
    void valuesAreReadAsSetAndTheRestAsBefore();
    void textsReadBackExactly_data();
    void textsReadBackExactly();
    void laterValueOfAKeyWins();
    void newKeysJoinAnUnendedGeneralSection();
    void holdsOnlyWhatQSettingsReads();
};

void TestIniFileEditor::valuesAreReadAsSetAndTheRestAsBefore_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("as QSettings writes it")
        << QByteArrayLiteral("[General]\nFI=0\nLeft=1\nSaveDate=\nStayOnTop=0\nTop=2\n");
    QTest::newRow("no section header") << QByteArrayLiteral("Left=1\nOther=2\n[group]\nx=1\n");
    QTest::newRow("general in any case, twice")
        << QByteArrayLiteral("[general]\nLeft=1\n[a]\nLeft=9\n[ GENERAL ]\nLeft=2\nTop=3\n");
    QTest::newRow("escaped key") << QByteArrayLiteral("[General]\nL%65ft=5\n%54op=6\nleft=7\n");
    QTest::newRow("group named General") << QByteArrayLiteral("[%General]\nLeft=1\n");
    QTest::newRow("crlf") << QByteArrayLiteral("[General]\r\nLeft=1\r\nx=2\r\n[b]\r\ny=3\r\n");
    QTest::newRow("last line unended") << QByteArrayLiteral("[General]\nLeft=1\nx=2");
    QTest::newRow("trailing backslash") << QByteArrayLiteral("[b]\ny=1\n[General]\nx=2\\");
    QTest::newRow("open quote at the end") << QByteArrayLiteral("[General]\nx=\"open\n");
    QTest::newRow("quoted value over lines") << QByteArrayLiteral("[General]\nLeft=\"1\n2\"\nTop=3\n");
    QTest::newRow("backslash joins lines") << QByteArrayLiteral("[General]\nx=a\\\nLeft=1\nTop=2\n");
    QTest::newRow("comments") << QByteArrayLiteral("; first\n[General]\nLeft=5 ; note\n;Top=1\n");
    QTest::newRow("byte order mark") << QByteArrayLiteral("\xef\xbb\xbfLeft=1\n[b]\ny=1\n");
    QTest::newRow("header swallowing a line") << QByteArrayLiteral("[General]\"\nLeft=1\n\"\nTop=2\n");
    QTest::newRow("empty section name") << QByteArrayLiteral("[]\nx=1\n[General]\nLeft=1\n");
    QTest::newRow("binary bytes") << QByteArrayLiteral("[General]\nLeft=1\n\\\xbb\x00=\x01\n\xff\xfe\n");
    QTest::newRow("header without end") << QByteArrayLiteral("[General\nLeft=1\n[b\nx=2\n");
}

void TestIniFileEditor::valuesAreReadAsSetAndTheRestAsBefore()
{
    QFETCH(QByteArray, content);
    const QMap<QString, QVariant> before = ReadByQSettings(content);

    const std::optional<QByteArray> edited = IniFileEditor::withValues(content, kFiveValues);
    QVERIFY(edited);
    QVERIFY(IniFileEditor::holds(*edited, kFiveValues));
    QMap<QString, QVariant> expected = before;
    for (const auto& [key, text] : kFiveValues)
        expected.insert(key, text);
    QCOMPARE(ReadByQSettings(*edited), expected);
}

void TestIniFileEditor::textsReadBackExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString("");
    QTest::newRow("NUL before a hex digit") << QString::fromUtf8("1\0"
                                                                 "2a\0x",
                                                                 6);
    QTest::newRow("controls") << QString::fromUtf8("a\tb\nc\rd\x01"
                                                   "e\x7f");
    QTest::newRow("quotes and backslashes") << QString("say \"hi\" \\ there\\");
    QTest::newRow("list and comment characters") << QString("a, b; c = d");
    QTest::newRow("comma alone") << QString("15,3");
    QTest::newRow("blanks at the ends") << QString("  padded  ");
    QTest::newRow("at sign") << QString("@ByteArray(x)");
    QTest::newRow("non-Latin") << QString::fromUtf8("28\u200F/2\u200F/2026 \u65e5 \U0001F600");
    QTest::newRow("brackets") << QString("[General]");
}

void TestIniFileEditor::textsReadBackExactly()
{
    QFETCH(QString, text);
    const IniFileEditor::Values values{{"SaveDate", text}};
    const std::optional<QByteArray> edited = IniFileEditor::withValues("[General]\nSaveDate=x\n", values);
    QVERIFY(edited);
    QCOMPARE(ReadByQSettings(*edited).value("SaveDate"), QVariant(text));
}

void TestIniFileEditor::laterValueOfAKeyWins()
{
    const IniFileEditor::Values values{{"SaveDate", "1/2/2024"}, {"StayOnTop", "1"}, {"SaveDate", ""}};
    const std::optional<QByteArray> edited = IniFileEditor::withValues({}, values);
    QVERIFY(edited);
    QCOMPARE(*edited, QByteArray("[General]\nSaveDate=\nStayOnTop=1\n"));
    QVERIFY(IniFileEditor::holds(*edited, values));
    QVERIFY(!IniFileEditor::holds(*edited, values.first(2)));
}

void TestIniFileEditor::newKeysJoinAnUnendedGeneralSection()
{
    // QSettings reads a second [General] header just as well: only the bytes show it.
    const std::optional<QByteArray> edited = IniFileEditor::withValues("[b]\ny=1\n[General]\nLeft=1", {{"Top", "2"}});
    QVERIFY(edited);
    QCOMPARE(*edited, QByteArray("[b]\ny=1\n[General]\nLeft=1\nTop=2\n"));
}

void TestIniFileEditor::holdsOnlyWhatQSettingsReads()
{
    const IniFileEditor::Values left{{"Left", "5"}};
    QVERIFY(IniFileEditor::holds("[General]\nLeft=5\n", left));
    QVERIFY(!IniFileEditor::holds("[General]\nLeft=5\nLeft=6\n", left));  // the last one counts
    QVERIFY(!IniFileEditor::holds("[other]\nLeft=5\n", left));            // not at the top level
    QVERIFY(!IniFileEditor::holds("[General]\nx=\"\nLeft=5\n", left));    // inside a quoted value
    QVERIFY(!IniFileEditor::holds("[General]\nLeft=5", {{"Left", "6"}})); // another text
}

QTEST_APPLESS_MAIN(TestIniFileEditor)
#include "tst_inifileeditor.moc"
