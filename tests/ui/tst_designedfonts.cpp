#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "ui/about/TAboutBox.h"
#include "ui/cdate/TForm1.h"
#include "ui/help/THelpForm.h"
#include "ui/main/TOrvanaForm.h"
#include "ui/update/Tform_Message.h"
#include "widgets/GlyphButton.h"

#include <QApplication>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

using namespace orvana;

// A desktop with larger fonts than the windows were laid out for: an 11 pt application font, and a larger one
// still for buttons, as desktop themes give a kind of control a font of its own.
class TestDesignedFonts : public QObject {
    Q_OBJECT
    test::TestServices fakes;

    using MakeWindow = std::function<std::unique_ptr<QWidget>()>;
    std::map<QString, MakeWindow> windows;

private slots:
    void initTestCase()
    {
        test::SetUpLikeTheProgram();
        test::UseTemporarySettingsFolder();
        QFont large(QStringLiteral("DejaVu Sans"));
        large.setPointSize(11);
        QApplication::setFont(large);
        large.setPointSize(14);
        large.setBold(true);
        QApplication::setFont(large, "QAbstractButton");

        windows = {
            {"main", [this] { return std::make_unique<TOrvanaForm>(fakes); }},
            {"help", [] { return std::make_unique<THelpForm>(); }},
            {"about", [] { return std::make_unique<TAboutBox>(); }},
            {"conception date", [] { return std::make_unique<TForm1>(); }},
            {"update message", [] { return std::make_unique<Tform_Message>(); }},
        };
    }

    void everyNamedControlKeepsItsDesignedFont_data()
    {
        QTest::addColumn<QString>("window");
        for (const auto& [name, make] : windows)
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyNamedControlKeepsItsDesignedFont()
    {
        QFETCH(QString, window);
        const std::unique_ptr<QWidget> made = windows.at(window)();
        made->ensurePolished();
        int checked = 0;
        for (QWidget* control : made->findChildren<QWidget*>()) {
            // Qt's own inner parts (viewports, scroll bars) and windows of their own (menus) are not designed.
            if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")) ||
                control->isWindow())
                continue;
            control->ensurePolished();
            const QFont font = control->font();
            // Every designed font is given in pixels, in one of the three designed families.
            QVERIFY2(font.pixelSize() > 0, qPrintable(control->objectName() + " has " + font.toString()));
            QVERIFY2(QStringList({"MS Sans Serif", "Arial", "Tahoma"}).contains(font.family()),
                     qPrintable(control->objectName() + " has " + font.toString()));
            ++checked;
        }
        QVERIFY(checked > 0);
    }

    void helpReturnButtonCaptionFits()
    {
        THelpForm form;
        form.ensurePolished();
        GlyphButton* button = form.findChild<GlyphButton*>("CloseButton");
        QVERIFY(button);
        QCOMPARE(button->font().family(), "MS Sans Serif");
        QCOMPARE(button->font().pixelSize(), 11);
        QVERIFY(!button->font().bold());
        const int caption = button->fontMetrics().horizontalAdvance(button->text());
        QVERIFY2(caption <= button->width() - 4, qPrintable(QString::number(caption)));
    }
};

QTEST_MAIN(TestDesignedFonts)
#include "tst_designedfonts.moc"
