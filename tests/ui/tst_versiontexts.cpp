#include "components/ModuleLoader.h"
#include "components/UpdateModule.h"
#include "components/WebUpdate.h"
#include "support/TestServices.h"
#include "support/TestSupport.h"
#include "ui/about/TAboutBox.h"
#include "ui/help/THelpForm.h"
#include "ui/main/SettingsStore.h"
#include "ui/main/TOrvanaForm.h"
#include "ui/update/Tform_Message.h"
#include "widgets/CyclingTrayIcon.h"
#include "widgets/UrlLabel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using namespace orvana;

// Every text that shows the version is made from the version the build was configured with, which the
// test receives straight from CMake; another -DORVANA_VERSION changes all of them together.
class TestVersionTexts : public QObject {
    Q_OBJECT
    test::TestServices fakes;
private slots:
    void initTestCase()
    {
        test::SetUpLikeTheProgram();
        test::UseTemporarySettingsFolder();
    }
    void windowsAndTray();
    void aboutBoxAndItsMail();
    void settingsSectionHelpAndUpdateCheck();

private:
    const QString m_version = QStringLiteral(ORVANA_CONFIGURED_VERSION);
    const QString m_title = QStringLiteral("Orvana v") + m_version;
};

void TestVersionTexts::windowsAndTray()
{
    TOrvanaForm form(fakes);
    QCOMPARE(form.windowTitle(), m_title + QStringLiteral(" — Copyright © 2005–2026 Quillmere"));
    auto* tray = form.findChild<CyclingTrayIcon*>("TrayIcon1");
    QVERIFY(tray);
    QCOMPARE(tray->hint(), m_title);

    Tform_Message message;
    QCOMPARE(message.windowTitle(), m_title);
}

void TestVersionTexts::aboutBoxAndItsMail()
{
    TAboutBox box;
    auto* label = box.findChild<QLabel*>("Label5");
    QVERIFY(label);
    QCOMPARE(label->text(), m_title);
    auto* mail = box.findChild<UrlLabel*>("JDUrlLabel1");
    QVERIFY(mail);
    QCOMPARE(mail->mailSubject(), m_title);
    QCOMPARE(mail->mailBody(), QStringLiteral("Hello,\n\nHere are my comments about %1:\n\n").arg(m_title));
}

void TestVersionTexts::settingsSectionHelpAndUpdateCheck()
{
    QCOMPARE(SettingsStore::kSection, m_title);

    THelpForm help;
    auto* page = help.findChild<QPlainTextEdit*>("Memo2");
    QVERIFY(page);
    QVERIFY2(page->toPlainText().startsWith(QStringLiteral("Thank you for using %1, ").arg(m_title)),
             qPrintable(page->toPlainText().section(u'\n', 0, 0)));

    auto* module = ModuleLoader::load<UpdateModule>("orvana_update");
    QVERIFY(module);
    WebUpdateOptions options;
    QObject owner;
    WebUpdate* update = module->createWebUpdate(options, &owner);
    QVERIFY(update);
    QCOMPARE(update->ProductInfo.Version, m_version);
}

QTEST_MAIN(TestVersionTexts)
#include "tst_versiontexts.moc"
