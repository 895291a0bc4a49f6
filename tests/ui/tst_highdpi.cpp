#include "components/DateConversion.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "support/WindowControls.h"
#include "ui/cdate/TForm1.h"
#include "ui/main/TOrvanaForm.h"
#include "widgets/GlyphButton.h"
#include "widgets/MonthCalendar.h"
#include "widgets/SvgPicture.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

using namespace orvana;

// Run once as it is and, by CTest, again at QT_SCALE_FACTOR 1.5 and 2: the windows keep their designed
// layout in device-independent pixels, no caption or result is cut, and the pictures are drawn at the
// screen's own resolution rather than enlarged from small bitmaps.
namespace {

qreal ExpectedScale()
{
    bool ok = false;
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1.0;
}

// A label's text fits inside its box, on one line or, where it wraps, in the lines the box holds.
void VerifyTextFits(const QLabel* label)
{
    const QString text = label->text();
    if (text.isEmpty() || !label->isVisibleTo(label->window()))
        return;
    const QRect box = label->contentsRect();
    const QFontMetrics fm(label->font());
    const QRect needed = label->wordWrap() ? fm.boundingRect(box, Qt::TextWordWrap | int(label->alignment()), text)
                                           : QRect(0, 0, fm.horizontalAdvance(text), fm.height());
    QVERIFY2(needed.width() <= box.width() && needed.height() <= box.height(),
             qPrintable(QStringLiteral("%1 \"%2\" needs %3 x %4 in %5 x %6")
                            .arg(label->objectName(), text)
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(box.width())
                            .arg(box.height())));
}

// A glyph button's caption fits between its bevels, below its picture.
void VerifyButtonFits(const GlyphButton* button)
{
    const QFontMetrics fm(button->font());
    const QString caption = QString(button->text()).remove(QLatin1Char('&'));
    const int bevel = 2;
    QVERIFY2(fm.horizontalAdvance(caption) <= button->width() - 2 * bevel &&
                 button->glyphSize().height() + 4 + fm.height() <= button->height() - 2 * bevel,
             qPrintable(button->objectName()));
}

// The first day of a last period whose delivery date has the longest names: a Wednesday in September.
DateValue LongestDeliveryDay()
{
    QDate delivery(2027, 9, 20);
    while (delivery.dayOfWeek() != Qt::Wednesday)
        delivery = delivery.addDays(1);
    return ToDateValue(delivery) - 280;
}

} // namespace

class TestHighDpi : public QObject {
    Q_OBJECT
    test::TestServices fakes;
private slots:
    void initTestCase()
    {
        test::SetUpLikeTheProgram();
        test::UseTemporarySettingsFolder();
        test::SetToday(DateFromCivil(2027, 1, 13));
    }
    void cleanupTestCase() { test::ResetToday(); }

    void screenHasTheScale();
    void mainWindowKeepsLayoutAndText();
    void conceptionWindowKeepsLayoutAndText();
    void picturesRenderAtDeviceResolution();
};

void TestHighDpi::screenHasTheScale()
{
    TOrvanaForm form(fakes);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.devicePixelRatio(), ExpectedScale());
}

void TestHighDpi::mainWindowKeepsLayoutAndText()
{
    TOrvanaForm form(fakes);
    const test::OrvanaFormControls ui{form};
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const DateValue lmp = LongestDeliveryDay();
    ui.MCal->setDate(lmp);
    QTest::mouseClick(ui.MCal, Qt::LeftButton, {}, ui.MCal->dayRect(ToQDate(lmp)).center());
    QVERIFY(ui.ExpectedDateStatic->text().startsWith("Wednesday ") &&
            ui.ExpectedDateStatic->text().contains("September"));

    QCOMPARE(form.centralWidget()->size(), QSize(512, 546));
    QCOMPARE(form.size(), form.sizeHint());
    QCOMPARE(ui.MCal->geometry(), QRect(248, 32, 255, 206));
    QCOMPARE(ui.Panel3->geometry(), QRect(247, 508, 255, 24));
    QCOMPARE(ui.PrintResultsButton->geometry(), QRect(27, 18, 166, 85));
    // The calendar's six weeks, title and today line all fit its frame.
    QVERIFY(ui.MCal->minimumSizeHint().width() <= ui.MCal->width());
    QVERIFY(ui.MCal->minimumSizeHint().height() <= ui.MCal->height());
    QVERIFY(ui.MCal->rect().contains(ui.MCal->partRect(MonthCalendar::Part::TodayLine)));

    const QList<QLabel*> labels = form.centralWidget()->findChildren<QLabel*>();
    QVERIFY(labels.size() >= 18);
    for (const QLabel* label : labels)
        VerifyTextFits(label);
    VerifyButtonFits(ui.PrintResultsButton);
    VerifyButtonFits(ui.LMDSpeedButton1);
}

void TestHighDpi::conceptionWindowKeepsLayoutAndText()
{
    TForm1 form;
    const test::Form1Controls ui{form};
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The longest result: a Wednesday in September.
    QDate birth(2026, 6, 10);
    while (QDate(birth).addDays(-266).dayOfWeek() != Qt::Wednesday || QDate(birth).addDays(-266).month() != 9 ||
           QDate(birth).addDays(-266).day() < 10)
        birth = birth.addDays(1);
    ui.MCal2->setDate(ToDateValue(birth));
    QTest::mouseClick(ui.MCal2, Qt::LeftButton, {}, ui.MCal2->dayRect(birth).center());
    QVERIFY(ui.con2->text().startsWith("Wednesday "));

    QCOMPARE(form.size(), QSize(512, 566));
    QCOMPARE(ui.Panel1->geometry(), QRect(10, 120, 492, 425));
    QCOMPARE(ui.MCal2->geometry(), QRect(118, 34, 255, 168));
    QVERIFY(ui.MCal2->minimumSizeHint().height() <= ui.MCal2->height());
    for (const QLabel* label : form.findChildren<QLabel*>())
        VerifyTextFits(label);
    VerifyButtonFits(ui.LMDSpeedButton1);
}

void TestHighDpi::picturesRenderAtDeviceResolution()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const qreal scale = ExpectedScale();
    for (SvgPicture* picture : form.findChildren<SvgPicture*>()) {
        const QPixmap shown = picture->grab();
        QCOMPARE(shown.devicePixelRatio(), scale);
        const QSize device = shown.size();
        QCOMPARE(device, (QSizeF(picture->size()) * scale).toSize());

        // The same drawing made directly at the device size: a picture enlarged from a small bitmap
        // would differ along every edge.
        QImage reference(device, QImage::Format_ARGB32_Premultiplied);
        reference.fill(Qt::transparent);
        {
            QSvgRenderer renderer(picture->source());
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::Antialiasing);
            // The frame, or the picture's own size, in whole device pixels.
            const QSizeF logical = picture->stretch() ? QSizeF(picture->size()) : QSizeF(renderer.defaultSize());
            renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF((logical * scale).toSize())));
        }
        const QImage image = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        int opaque = 0;
        int differing = 0;
        for (int y = 0; y < device.height(); ++y)
            for (int x = 0; x < device.width(); ++x) {
                const QColor want = reference.pixelColor(x, y);
                if (want.alpha() < 255)
                    continue;
                ++opaque;
                const QColor got = image.pixelColor(x, y);
                if (qAbs(got.red() - want.red()) + qAbs(got.green() - want.green()) + qAbs(got.blue() - want.blue()) >
                    24)
                    ++differing;
            }
        QVERIFY2(opaque > 100, qPrintable(picture->objectName()));
        QVERIFY2(
            differing * 100 <= opaque,
            qPrintable(
                QStringLiteral("%1: %2 of %3 pixels differ").arg(picture->objectName()).arg(differing).arg(opaque)));
    }

    // The glyphs of the big buttons come from SVG icons too.
    TOrvanaForm main(fakes);
    const test::OrvanaFormControls mainUi{main};
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QPixmap glyph = mainUi.PrintResultsButton->glyph().pixmap(mainUi.PrintResultsButton->glyphSize(), scale);
    QCOMPARE(glyph.size(), (QSizeF(mainUi.PrintResultsButton->glyphSize()) * scale).toSize());
}

QTEST_MAIN(TestHighDpi)
#include "tst_highdpi.moc"
