#include "components/IniFileEditor.h"

#include <QRandomGenerator>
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

const QByteArray kMark = QByteArrayLiteral("\xef\xbb\xbf");

// A settings file of the kind people and other programs leave: our keys and others, in [General], before
// any section and in other sections, with comments, blank and CRLF lines, escaped keys, and UTF-8 byte
// order marks at the start of the file, before keys, after blanks, doubled, before headers and inside
// keys and values. Every value is written as QSettings writes it, so that the editor's view of a value and
// QSettings' can only differ in where they find it.
QByteArray GeneratedFile(QRandomGenerator& random, const QStringList& texts)
{
    const auto pick = [&random](const auto& list) { return list[random.bounded(qsizetype(list.size()))]; };
    const QList<QByteArray> keys{"Left", "Top", "FI", "SaveDate", "StayOnTop", "L%65ft", "%54op", "left", "Other"};
    const QList<QByteArray> headers{"[General]", "[general]", "[b]", "[%General]", "[ GENERAL ]"};
    const QList<QByteArray> breaks{"\n", "\r\n", "\n\n", "\n  "};
    const auto mark = [&] {
        const quint32 roll = random.bounded(10u);
        return roll < 3 ? kMark : roll == 3 ? kMark + kMark : QByteArray();
    };
    QByteArray file = random.bounded(3u) == 0 ? mark() : QByteArray();
    const int lines = int(random.bounded(1u, 10u));
    for (int line = 0; line < lines; ++line) {
        switch (random.bounded(8u)) {
        case 0:
            file += mark() + pick(headers);
            break;
        case 1:
            file += mark() + "; comment";
            break;
        case 2: // a mark inside a key or a value, where it is part of it
            file += pick(keys) + kMark + "=" + kMark + IniFileEditor::escapedText(pick(texts));
            break;
        default:
            file += (random.bounded(4u) == 0 ? QByteArray(" ") : QByteArray()) + mark() + pick(keys) +
                    (random.bounded(4u) == 0 ? QByteArray(" ") : QByteArray()) + "=" +
                    IniFileEditor::escapedText(pick(texts));
        }
        if (line + 1 < lines || random.bounded(2u) == 0)
            file += pick(breaks);
    }
    return file;
}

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
    void agreesWithQSettingsOnFilesWithByteOrderMarks();
    void leftoverOfAnInterruptedReplaceChangesNothing();
    void layoutOfTheFileIsKept_data();
    void layoutOfTheFileIsKept();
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
    // QSettings reads the cut-short sequence as a replacement character: another key, not ours.
    QTest::newRow("escaped key ending in a cut UTF-8 sequence")
        << QByteArrayLiteral("[General]\n%4Ceft\xd8=1\nT%6Fp\xe2\x82=2\n");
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

void TestIniFileEditor::agreesWithQSettingsOnFilesWithByteOrderMarks()
{
    const QStringList texts{"1", "-2000", "15/03/2024", "", "a b"};
    QRandomGenerator random(20240315);
    int placed = 0;
    for (int round = 0; round < 3000; ++round) {
        const QByteArray content = GeneratedFile(random, texts);
        const QMap<QString, QVariant> before = ReadByQSettings(content);
        const auto failure = [&] {
            return QStringLiteral("round %1: %2")
                .arg(round)
                .arg(QString::fromUtf8(content.toPercentEncoding(" =;[]%")));
        };

        // The editor's scanner finds each of our values where QSettings reads it.
        IniFileEditor::Values asRead;
        for (const auto& [key, text] : kFiveValues) {
            if (before.contains(key))
                asRead.append({key, before.value(key).toString()});
        }
        if (!asRead.isEmpty())
            QVERIFY2(IniFileEditor::holds(content, asRead), qPrintable(failure()));
        for (const auto& [key, text] : asRead) {
            const IniFileEditor::Values other{{key, text + u'x'}};
            QVERIFY2(!IniFileEditor::holds(content, other), qPrintable(failure()));
        }

        // And what it writes, QSettings reads: our values as set, every other key as before.
        IniFileEditor::Values values = kFiveValues;
        values[0].second = QString::number(round);
        const std::optional<QByteArray> edited = IniFileEditor::withValues(content, values);
        if (!edited)
            continue;
        ++placed;
        QMap<QString, QVariant> expected = before;
        for (const auto& [key, text] : values)
            expected.insert(key, text);
        QVERIFY2(ReadByQSettings(*edited) == expected,
                 qPrintable(failure() + QStringLiteral("\nedited: ") +
                            QString::fromUtf8(edited->toPercentEncoding(" =;[]%"))));
    }
    // Files that swallow a new line (an open quote, a trailing backslash) are not generated: every file takes them.
    QCOMPARE(placed, 3000);
}

void TestIniFileEditor::leftoverOfAnInterruptedReplaceChangesNothing()
{
    // Killed between linking the new file and renaming it over the old one, a write leaves the whole new
    // file beside the old one under a name of its own ("<file>.new-XXXXXX"). The old file is still the one read,
    // and the next write edits it as if nothing had happened.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Orvana v2.73.conf"));
    const QByteArray old = kMark + "[General]\nLeft=1\n" + kMark + "Top=2\nOther=x\n";
    const IniFileEditor::Values interrupted{{"Left", "10"}, {"Top", "20"}};
    const std::optional<QByteArray> leftover = IniFileEditor::withValues(old, interrupted);
    QVERIFY(leftover);
    for (const auto& [name, content] :
         {std::pair{path, old}, std::pair{path + QStringLiteral(".new-aB3xYz"), *leftover}}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    {
        const QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(settings.value("Left"), QVariant("1"));
        QCOMPARE(settings.value("Top"), QVariant("2"));
    }
    // The leftover is whole: read on its own, it holds what that write meant.
    const QMap<QString, QVariant> inLeftover = ReadByQSettings(*leftover);
    QCOMPARE(inLeftover.value("Left"), QVariant("10"));
    QCOMPARE(inLeftover.value("Top"), QVariant("20"));

    const std::optional<QByteArray> next = IniFileEditor::withValues(old, kFiveValues);
    QVERIFY(next);
    QMap<QString, QVariant> expected{{"Other", "x"}};
    for (const auto& [key, text] : kFiveValues)
        expected.insert(key, text);
    QCOMPARE(ReadByQSettings(*next), expected);
    // The mark before Top stays, and with it the one definition of Top.
    QCOMPARE(next->count(kMark), 2);
}

void TestIniFileEditor::layoutOfTheFileIsKept_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("edited"); // with Left 7 and Top 2
    QTest::newRow("crlf lines stay crlf")
        << QByteArrayLiteral("[General]\r\nLeft=1\r\n") << QByteArrayLiteral("[General]\r\nLeft=7\r\nTop=2\r\n");
    QTest::newRow("crlf, unended last line")
        << QByteArrayLiteral("[General]\r\nLeft=1") << QByteArrayLiteral("[General]\r\nLeft=7\r\nTop=2\r\n");
    QTest::newRow("crlf, new header") << QByteArrayLiteral("[b]\r\ny=1\r\n")
                                      << QByteArrayLiteral("[General]\r\nLeft=7\r\nTop=2\r\n[b]\r\ny=1\r\n");
    QTest::newRow("blanks around a value") << QByteArrayLiteral("[General]\nLeft = 1 \nTop=\t5\t; note\n")
                                           << QByteArrayLiteral("[General]\nLeft = 7 \nTop=\t2\t; note\n");
    QTest::newRow("byte order mark stays first")
        << QByteArrayLiteral("\xef\xbb\xbfx=1\n[b]\ny=1\n")
        << QByteArrayLiteral("\xef\xbb\xbf[General]\nLeft=7\nTop=2\n\xef\xbb\xbfx=1\n[b]\ny=1\n");
}

// A file that a person or another program wrote keeps its look: its line ends, the blanks around a value, and a
// byte order mark at its very start.
void TestIniFileEditor::layoutOfTheFileIsKept()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, edited);
    const IniFileEditor::Values values{{"Left", "7"}, {"Top", "2"}};
    const std::optional<QByteArray> result = IniFileEditor::withValues(content, values);
    QVERIFY(result);
    QCOMPARE(*result, edited);
    QVERIFY(IniFileEditor::holds(*result, values));
    QMap<QString, QVariant> expected = ReadByQSettings(content);
    for (const auto& [key, text] : values)
        expected.insert(key, text);
    QCOMPARE(ReadByQSettings(*result), expected);
}

QTEST_APPLESS_MAIN(TestIniFileEditor)
#include "tst_inifileeditor.moc"
