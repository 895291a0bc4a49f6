#include "components/Appearance.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <QtTest>

// The pictures and sounds are looked up by resource path all over the windows; a misspelt alias, a picture
// drawn at the wrong size or a sound the player cannot take shows up only at run time, so check them here.
class TestResources : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pictures_data();
    void pictures();
    void trayImages();
    void windowIconIsItsSvg();
    void drawnButtonPicturesAreTheirSvgs_data();
    void drawnButtonPicturesAreTheirSvgs();
    void sounds_data();
    void sounds();
};

void TestResources::initTestCase()
{
    // This test uses no code of the core library, so the linker would leave the library, and the resources
    // compiled into it, out of the program.
    Q_INIT_RESOURCE(art);
}

void TestResources::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("program icon") << ":/icons/orvana.svg" << QSize(32, 32);
    QTest::newRow("program icon, small form") << ":/icons/orvana-16.svg" << QSize(16, 16);
    QTest::newRow("bottle") << ":/icons/bottle.svg" << QSize(32, 32);
    QTest::newRow("computer and globe") << ":/icons/computer-globe.svg" << QSize(32, 32);
    QTest::newRow("print button") << ":/pictures/print-results.svg" << QSize(52, 40);
    QTest::newRow("conception date button") << ":/pictures/conception-date.svg" << QSize(32, 32);
    QTest::newRow("return glyph") << ":/pictures/return.svg" << QSize(24, 24);
    QTest::newRow("stage 1") << ":/pictures/stage1-wish.svg" << QSize(80, 65);
    QTest::newRow("stage 2") << ":/pictures/stage2-conception.svg" << QSize(80, 65);
    QTest::newRow("stage 3") << ":/pictures/stage3-pregnancy.svg" << QSize(80, 65);
    QTest::newRow("stage 4") << ":/pictures/stage4-birth.svg" << QSize(80, 65);
    QTest::newRow("union flag") << ":/pictures/union-flag.svg" << QSize(68, 50);
}

void TestResources::pictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QSvgRenderer renderer(path);
    QVERIFY2(renderer.isValid(), qPrintable(path));
    QCOMPARE(renderer.defaultSize(), size);

    // Every picture is drawn transparent on its window, so some of it must be see-through and some not.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    int opaque = 0;
    int clear = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            opaque += alpha == 255;
            clear += alpha == 0;
        }
    }
    QVERIFY(opaque > image.width() * image.height() / 4);
    QVERIFY(clear > 0);
}

void TestResources::trayImages()
{
    for (const auto& [path, side] : {std::pair{":/icons/orvana-16.png", 16}, std::pair{":/icons/orvana-32.png", 32}}) {
        const QImage face(path);
        QCOMPARE(face.size(), QSize(side, side));
        QVERIFY(face.hasAlphaChannel());
        const int last = side - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            QCOMPARE(qAlpha(face.pixel(corner)), 0);
        QCOMPARE(qAlpha(face.pixel(side / 2, side / 2)), 255);
    }

    const QImage empty(":/icons/tray-empty-16.png");
    QCOMPARE(empty.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            QCOMPARE(qAlpha(empty.pixel(x, y)), 0);
}

void TestResources::windowIconIsItsSvg()
{
    // Drawn when the program was built: each size must still be exactly what the face's SVG gives.
    const QIcon icon = orvana::ProgramIcon();
    const QIcon svg(QStringLiteral(":/icons/orvana.svg"));
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
    for (const QSize size : icon.availableSizes()) {
        const QImage drawn = icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drawn, svg.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32));
    }
}

void TestResources::drawnButtonPicturesAreTheirSvgs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QIcon::Mode>("mode");
    for (const auto& [name, size] :
         {std::pair{"print-results", QSize(52, 40)}, std::pair{"conception-date", QSize(32, 32)}}) {
        // The picture drawn at build time; then those the SVG gives: a dense screen's, a greyed button's.
        QTest::addRow("%s as designed", name) << name << size << 1.0 << QIcon::Normal;
        QTest::addRow("%s at 1.5", name) << name << size << 1.5 << QIcon::Normal;
        QTest::addRow("%s at 2", name) << name << size << 2.0 << QIcon::Normal;
        QTest::addRow("%s disabled", name) << name << size << 1.0 << QIcon::Disabled;
    }
}

void TestResources::drawnButtonPicturesAreTheirSvgs()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(qreal, scale);
    QFETCH(QIcon::Mode, mode);
    const QString svgPath = QStringLiteral(":/pictures/%1.svg").arg(name);
    const QIcon drawn = orvana::DrawnSvgIcon(svgPath, QStringLiteral(":/pictures/drawn/%1.argb").arg(name), size);
    const QIcon svg(svgPath);
    QVERIFY(!drawn.isNull());
    const QPixmap got = drawn.pixmap(size, scale, mode);
    const QPixmap want = svg.pixmap(size, scale, mode);
    QCOMPARE(got.size(), want.size());
    QCOMPARE(got.devicePixelRatio(), want.devicePixelRatio());
    QCOMPARE(got.toImage().convertToFormat(QImage::Format_ARGB32),
             want.toImage().convertToFormat(QImage::Format_ARGB32));
}

void TestResources::sounds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("seconds");
    QTest::newRow("due day") << ":/sounds/sound1.wav" << 11025 << 1.5;
    QTest::newRow("about") << ":/sounds/sound2.wav" << 22050 << 2.4;
}

void TestResources::sounds()
{
    QFETCH(QString, path);
    QFETCH(int, rate);
    QFETCH(double, seconds);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    QVERIFY(wav.size() > 44);
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    QCOMPARE(wav.mid(8, 4), QByteArray("WAVE"));

    const auto u16 = [&wav](qsizetype at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    const auto u32 = [&wav](qsizetype at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    QByteArray samples;
    bool formatSeen = false;
    for (qsizetype at = 12; at + 8 <= wav.size();) {
        const QByteArray id = wav.mid(at, 4);
        const qsizetype length = u32(at + 4);
        if (id == "fmt ") {
            formatSeen = true;
            QCOMPARE(u16(at + 8), quint16(1)); // PCM
            QCOMPARE(u16(at + 10), quint16(1));
            QCOMPARE(u32(at + 12), quint32(rate));
            QCOMPARE(u16(at + 22), quint16(8));
        } else if (id == "data") {
            samples = wav.mid(at + 8, length);
        }
        at += 8 + length + (length & 1);
    }
    QVERIFY(formatSeen);
    QVERIFY(!samples.isEmpty());
    QVERIFY(qAbs(samples.size() / double(rate) - seconds) < 0.05);

    // Unsigned 8-bit: 128 is silence. Starting and ending there keeps the player from clicking,
    // and staying off 0 and 255 means nothing was clipped.
    const auto sample = [&samples](qsizetype i) { return quint8(samples.at(i)); };
    QCOMPARE(sample(0), quint8(128));
    QCOMPARE(sample(samples.size() - 1), quint8(128));
    quint8 low = 255;
    quint8 high = 0;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        low = qMin(low, sample(i));
        high = qMax(high, sample(i));
    }
    QVERIFY(low > 0);
    QVERIFY(high < 255);
    QVERIFY(high - low > 128); // loud enough to be heard
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
