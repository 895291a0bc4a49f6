#include "OrvanaConfig.h"
#include "app/CommandLine.h"
#include "app/DisplayPlatform.h"
#include "components/Appearance.h"
#include "components/ApplicationTitle.h"
#include "ui/about/TAboutBox.h"
#include "ui/cdate/TForm1.h"
#include "ui/help/THelpForm.h"
#include "ui/main/TOrvanaForm.h"
#include "ui/update/Tform_Message.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (const std::optional<int> answered = orvana::CommandLine::AnswerWithoutDisplay(argc, argv))
        return *answered;
    orvana::CommandLine::NameDesktopEntry();
    const bool choseDisplayPlatform = orvana::DisplayPlatform::ChooseBeforeStart();
    QApplication app(argc, argv);
    orvana::CommandLine::RefuseUnknownOptions(app);
    orvana::DisplayPlatform::ForgetChoice(choseDisplayPlatform);
    orvana::InstallFontSubstitutions();
    orvana::InstallDesignedAppearance();

    // The main window first: its creation, show and first activation need no other window.
    orvana::TOrvanaForm OrvanaForm;
    OrvanaForm.show();
    OrvanaForm.activateWindow();

    // Then, hidden, the windows its commands open, in their fixed order. Each is transient for the main
    // window, so that the window manager keeps it above that window, also while it stays on top.
    orvana::TAboutBox AboutBox(&OrvanaForm);
    OrvanaForm.setAboutBox(&AboutBox);
    orvana::THelpForm HelpForm(&OrvanaForm);
    OrvanaForm.setHelpForm(&HelpForm);
    orvana::TForm1 Form1(&OrvanaForm);
    OrvanaForm.setForm1(&Form1);
    orvana::Tform_Message form_Message(&OrvanaForm);
    OrvanaForm.setFormMessage(&form_Message);

    // The program takes its own name only once every window exists.
    orvana::ApplicationTitle::set(QStringLiteral(ORVANA_PRODUCT_TITLE));
    return app.exec();
}
