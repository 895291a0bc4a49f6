/*
 * Checks isNewerVersion in the standard format: compare_data lists installed and offered version
 * strings with the expected answer, and compare runs each row. The rows fix four rules. Parts
 * compare as whole numbers, not as text. Offered parts beyond the installed ones are ignored. The
 * offered last part is read again against further installed parts. Unreadable parts count as 0.
 */
#include "components/update/VersionCompare.h"

#include <QtTest>

using namespace orvana;

class TestVersionCompare : public QObject {
    Q_OBJECT
private slots:
    void compare_data();
    void compare();
};

void TestVersionCompare::compare_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("newer");

    // Against the program's own version.
    QTest::newRow("2.74") << "2.73"
                          << "2.74" << true;
    QTest::newRow("3") << "2.73"
                       << "3" << true;
    QTest::newRow("3.0") << "2.73"
                         << "3.0" << true;
    QTest::newRow("2.73") << "2.73"
                          << "2.73" << false;
    QTest::newRow("2.7") << "2.73"
                         << "2.7" << false;
    // Parts are numbers, not text: 8 is below 73, so 2.8 is older than 2.73, while 2.100 beats it
    // because 100 exceeds 73.
    QTest::newRow("2.8 (8 < 73)") << "2.73"
                                  << "2.8" << false;
    // The installed version has two parts, so the offered third part is never looked at and 2.73.1
    // compares equal to 2.73.
    QTest::newRow("2.73.1 (beyond the installed parts)") << "2.73"
                                                         << "2.73.1" << false;
    QTest::newRow("2.100") << "2.73"
                           << "2.100" << true;
    QTest::newRow("1.99") << "2.73"
                          << "1.99" << false;
    // Traced: the first parts 2 and 2 tie, then the offered last part 2 is read against the
    // installed 73, which beats it.
    QTest::newRow("2") << "2.73"
                       << "2" << false;

    // The offered version's last part is read again against further installed parts.
    QTest::newRow("2 against 2.0") << "2.0"
                                   << "2" << true;
    QTest::newRow("2 against 2.5") << "2.5"
                                   << "2" << false;
    QTest::newRow("3 against 3.3") << "3.3"
                                   << "3" << false;
    QTest::newRow("2.1 against 2.1.0") << "2.1.0"
                                       << "2.1" << true;
    QTest::newRow("2.1.1 against 2.1.0") << "2.1.0"
                                         << "2.1.1" << true;

    // Parts that are no whole number count as 0.
    QTest::newRow("beta") << "2.73"
                          << "beta" << false;
    QTest::newRow("x.80") << "2.73"
                          << "x.80" << false;
    QTest::newRow("2.x against 2.0") << "2.0"
                                     << "2.x" << false;
    QTest::newRow("2.1 against 2.x") << "2.x"
                                     << "2.1" << true;
    QTest::newRow("empty offered") << "2.73"
                                   << "" << false;
    QTest::newRow("empty installed") << ""
                                     << "1" << true;
    QTest::newRow("2.-1") << "2.0"
                          << "2.-1" << false;
    // The trailing blank makes "74 " no whole number, so it counts as 0 and loses to 73.
    QTest::newRow("2.74 with blank") << "2.73"
                                     << "2.74 " << false;
    QTest::newRow("+3") << "2.73"
                        << "+3" << true;
    // A part too large to read is expected to count as 0, not as a huge number.
    QTest::newRow("overflowing part") << "2.73"
                                      << "2.99999999999" << false;
    QTest::newRow("trailing dot") << "2.73"
                                  << "2.74." << true;
    QTest::newRow("dots only") << "2.73"
                               << "..." << false;
}

void TestVersionCompare::compare()
{
    QFETCH(QString, installed);
    QFETCH(QString, offered);
    QFETCH(bool, newer);
    QCOMPARE(isNewerVersion(installed, offered, vfStandard), newer);
}

QTEST_APPLESS_MAIN(TestVersionCompare)
#include "tst_versioncompare.moc"
