#include "dates/IntegerText.h"

#include <QtTest>

#include <limits>

using namespace orvana;

namespace {

constexpr std::int32_t kInvalid = 4242; // a default no row produces on its own
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

} // namespace

class TestIntegerText : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void everyValueRoundTripsThroughDecimalAndHex();
};

void TestIntegerText::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("one") << QByteArray("1") << true << 1;
    QTest::newRow("zero") << QByteArray("0") << true << 0;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7;
    QTest::newRow("negative") << QByteArray("-5") << true << -5;
    QTest::newRow("plus sign") << QByteArray("+7") << true << 7;
    QTest::newRow("leading blanks") << QByteArray("   12") << true << 12;
    QTest::newRow("blanks before sign") << QByteArray("  -12") << true << -12;
    QTest::newRow("max") << QByteArray("2147483647") << true << kMax;
    QTest::newRow("min") << QByteArray("-2147483648") << true << kMin;
    QTest::newRow("max with leading zeros") << QByteArray("0002147483647") << true << kMax;

    QTest::newRow("dollar hex") << QByteArray("$1") << true << 1;
    QTest::newRow("dollar hex lower digits") << QByteArray("$ff") << true << 255;
    QTest::newRow("x hex") << QByteArray("x10") << true << 16;
    QTest::newRow("X hex") << QByteArray("X10") << true << 16;
    QTest::newRow("0x hex after blank") << QByteArray(" 0x1F") << true << 31;
    QTest::newRow("0X hex mixed case") << QByteArray("0X1f") << true << 31;
    QTest::newRow("negative hex") << QByteArray("-$10") << true << -16;
    QTest::newRow("plus hex") << QByteArray("+0x10") << true << 16;
    QTest::newRow("hex max positive") << QByteArray("$7FFFFFFF") << true << kMax;
    QTest::newRow("hex wraps to min") << QByteArray("$80000000") << true << kMin;
    QTest::newRow("hex all ones is -1") << QByteArray("$FFFFFFFF") << true << -1;
    QTest::newRow("negated all ones is 1") << QByteArray("-$FFFFFFFF") << true << 1;
    QTest::newRow("negated min stays min") << QByteArray("-0x80000000") << true << kMin;
    QTest::newRow("hex leading zeros beyond 8 digits") << QByteArray("$000000000001") << true << 1;

    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("blank only") << QByteArray(" ") << false << 0;
    QTest::newRow("letters") << QByteArray("abc") << false << 0;
    QTest::newRow("trailing blank") << QByteArray("1 ") << false << 0;
    QTest::newRow("trailing letter") << QByteArray("12a") << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("double sign") << QByteArray("--1") << false << 0;
    QTest::newRow("blank after sign") << QByteArray("- 1") << false << 0;
    QTest::newRow("tab is not a blank") << QByteArray("\t1") << false << 0;
    QTest::newRow("decimal point") << QByteArray("1.0") << false << 0;
    QTest::newRow("above max") << QByteArray("2147483648") << false << 0;
    QTest::newRow("below min") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("far above max") << QByteArray("99999999999999999999") << false << 0;
    QTest::newRow("dollar alone") << QByteArray("$") << false << 0;
    QTest::newRow("0x alone") << QByteArray("0x") << false << 0;
    QTest::newRow("x alone") << QByteArray("-x") << false << 0;
    QTest::newRow("hex digit outside range") << QByteArray("$1G") << false << 0;
    QTest::newRow("hex above 32 bits") << QByteArray("$100000000") << false << 0;
    QTest::newRow("hex far above 32 bits") << QByteArray("0xFFFFFFFFFFFFFFFF") << false << 0;
    QTest::newRow("hex digits without prefix") << QByteArray("1F") << false << 0;
    QTest::newRow("two prefixes") << QByteArray("$0x1") << false << 0;
    QTest::newRow("prefix after zero") << QByteArray("00x1") << false << 0;
    QTest::newRow("embedded zero byte") << QByteArray("1\0"
                                                      "2",
                                                      3)
                                        << false << 0;
}

void TestIntegerText::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
    const std::optional<std::int32_t> parsed = ParseIntegerText(view);
    QCOMPARE(parsed.has_value(), valid);
    if (valid) {
        QCOMPARE(*parsed, value);
        QCOMPARE(ReadIntegerText(view, kInvalid), value);
    } else {
        QCOMPARE(ReadIntegerText(view, kInvalid), kInvalid);
    }
}

void TestIntegerText::everyValueRoundTripsThroughDecimalAndHex()
{
    // What the store writes (decimal text) must read back as itself, and the hex of the same bits too.
    const std::int32_t samples[] = {kMin, kMin + 1, -65536, -1, 0, 1, 9, 10, 255, 620, 65535, kMax - 1, kMax};
    for (const std::int32_t v : samples) {
        const QByteArray decimal = QByteArray::number(v);
        QCOMPARE(ParseIntegerText(decimal.toStdString()), std::optional<std::int32_t>(v));
        const QByteArray hex = "$" + QByteArray::number(static_cast<quint32>(v), 16).toUpper();
        QCOMPARE(ParseIntegerText(hex.toStdString()), std::optional<std::int32_t>(v));
    }
}

QTEST_APPLESS_MAIN(TestIntegerText)
#include "tst_integertext.moc"
