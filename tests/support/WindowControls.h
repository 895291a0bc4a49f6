/*
 * Gives each window of the program one struct of typed pointers to its named controls, so a test
 * reaches them as fields instead of searching for each one. Each struct is an aggregate whose
 * first member is a reference to the window. Every later member is filled by its default
 * initializer through Child, in declaration order, once that reference is bound. Building a struct
 * therefore looks up every name at once and ends the run on the first name that is missing or of
 * another class. The pointers are taken once, at construction, so a struct sees only the controls
 * that exist then and must not outlive its window.
 */
#pragma once

#include "support/TestSupport.h"
#include "widgets/CyclingTrayIcon.h"
#include "widgets/GlyphButton.h"
#include "widgets/MonthCalendar.h"
#include "widgets/PageControl.h"
#include "widgets/SvgPicture.h"
#include "widgets/UrlLabel.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace orvana::test {

// Each window's controls, menu items and components under their designed names, found by object name as a
// user-level test finds them; docs/NAMES.md says what each is. Made from the window, as in
// `const OrvanaFormControls ui{form};`; a name the window does not hold ends the run.

// The main window, TOrvanaForm.
struct OrvanaFormControls {
    // Declared first because the members below read it in their initializers, and members are
    // initialized in declaration order; moving it down would have them read an unbound reference.
    const QWidget& window;
    QFrame* Panel2 = Child<QFrame>(window, "Panel2");
    GlyphButton* PrintResultsButton = Child<GlyphButton>(window, "PrintResultsButton");
    GlyphButton* LMDSpeedButton1 = Child<GlyphButton>(window, "LMDSpeedButton1");
    // Panel1 is a QLabel here but a QFrame in the other windows' structs. findChild matches
    // through qobject_cast, so the class named must be the control's own class or a base of it, or
    // the lookup fails and ends the run.
    QLabel* Panel1 = Child<QLabel>(window, "Panel1");
    MonthCalendar* MCal = Child<MonthCalendar>(window, "MCal");
    QLabel* Label1 = Child<QLabel>(window, "Label1");
    QLabel* Label2 = Child<QLabel>(window, "Label2");
    QLabel* StaticText1 = Child<QLabel>(window, "StaticText1");
    QLabel* Label5 = Child<QLabel>(window, "Label5");
    QLabel* Label6 = Child<QLabel>(window, "Label6");
    QLabel* Label7 = Child<QLabel>(window, "Label7");
    QLabel* Label8 = Child<QLabel>(window, "Label8");
    QLabel* Label9 = Child<QLabel>(window, "Label9");
    QFrame* ConceptionDatePanel = Child<QFrame>(window, "ConceptionDatePanel");
    QLabel* ConceptionDateStatic = Child<QLabel>(window, "ConceptionDateStatic");
    QFrame* SecondTrimesterPanel = Child<QFrame>(window, "SecondTrimesterPanel");
    QLabel* SecondTrimesterStatic = Child<QLabel>(window, "SecondTrimesterStatic");
    QFrame* BornNowPanel = Child<QFrame>(window, "BornNowPanel");
    QLabel* ThirdTrimesterStatic = Child<QLabel>(window, "ThirdTrimesterStatic");
    QFrame* BetweenDateFromPanel = Child<QFrame>(window, "BetweenDateFromPanel");
    QLabel* BetweenDateFromStatic = Child<QLabel>(window, "BetweenDateFromStatic");
    QFrame* BetweenDateToPanel = Child<QFrame>(window, "BetweenDateToPanel");
    QLabel* BetweenDateToStatic = Child<QLabel>(window, "BetweenDateToStatic");
    QFrame* HowManyWeeksPanel = Child<QFrame>(window, "HowManyWeeksPanel");
    QLabel* HowManyWeeksStatic = Child<QLabel>(window, "HowManyWeeksStatic");
    QFrame* HowManyWeeksLeftPanel = Child<QFrame>(window, "HowManyWeeksLeftPanel");
    QLabel* HowManyWeeksLeftStatic = Child<QLabel>(window, "HowManyWeeksLeftStatic");
    QFrame* ExpectedDatePanel = Child<QFrame>(window, "ExpectedDatePanel");
    QLabel* ExpectedDateStatic = Child<QLabel>(window, "ExpectedDateStatic");
    QFrame* Panel3 = Child<QFrame>(window, "Panel3");
    QLabel* BabySign = Child<QLabel>(window, "BabySign");
    QMenuBar* MainMenu1 = Child<QMenuBar>(window, "MainMenu1");
    QMenu* Defaults1 = Child<QMenu>(window, "Defaults1");
    QMenu* About2 = Child<QMenu>(window, "About2");
    // The menu items are QAction objects, not widgets. findChild still finds them because it walks
    // every QObject descendant of the window.
    QAction* FileCLick = Child<QAction>(window, "FileCLick");
    QAction* Minimise = Child<QAction>(window, "Minimise");
    QAction* Stayontop1 = Child<QAction>(window, "Stayontop1");
    QAction* FlashingIcon1 = Child<QAction>(window, "FlashingIcon1");
    QAction* Checkforupdates1 = Child<QAction>(window, "Checkforupdates1");
    QAction* Help3 = Child<QAction>(window, "Help3");
    QAction* About3 = Child<QAction>(window, "About3");
    QAction* Restore1 = Child<QAction>(window, "Restore1");
    QAction* About1 = Child<QAction>(window, "About1");
    QAction* Exit1 = Child<QAction>(window, "Exit1");
    // Made by the window itself, not its design.
    CyclingTrayIcon* TrayIcon1 = Child<CyclingTrayIcon>(window, "TrayIcon1");
    // The tray icon and its popup menu are looked up like any designed control, so a window that
    // has not made them yet ends the run when the struct is built.
    QMenu* PopupMenu1 = Child<QMenu>(window, "PopupMenu1");
    QAction* N1 = Child<QAction>(window, "N1");
    QAction* N2 = Child<QAction>(window, "N2");
};

// The conception-date window, TForm1.
struct Form1Controls {
    // Names such as Label1, Panel1 and LMDSpeedButton1 recur across the structs. Each lookup
    // searches only below its own window, so the same name in two windows gives two distinct
    // controls.
    const QWidget& window;
    QLabel* Label1 = Child<QLabel>(window, "Label1");
    SvgPicture* Image1 = Child<SvgPicture>(window, "Image1");
    SvgPicture* Image2 = Child<SvgPicture>(window, "Image2");
    SvgPicture* Image3 = Child<SvgPicture>(window, "Image3");
    SvgPicture* Image4 = Child<SvgPicture>(window, "Image4");
    QFrame* Panel1 = Child<QFrame>(window, "Panel1");
    QLabel* Label2 = Child<QLabel>(window, "Label2");
    MonthCalendar* MCal2 = Child<MonthCalendar>(window, "MCal2");
    QLabel* Label3 = Child<QLabel>(window, "Label3");
    QLabel* con1 = Child<QLabel>(window, "con1");
    QLabel* con2 = Child<QLabel>(window, "con2");
    GlyphButton* LMDSpeedButton1 = Child<GlyphButton>(window, "LMDSpeedButton1");
    SvgPicture* Image5 = Child<SvgPicture>(window, "Image5");
    SvgPicture* Image6 = Child<SvgPicture>(window, "Image6");
};

// The help window, THelpForm.
struct HelpFormControls {
    const QWidget& window;
    PageControl* PageControl1 = Child<PageControl>(window, "PageControl1");
    // Tab pages are taken as plain QWidget, so any widget class passes the lookup; only the name
    // is checked.
    QWidget* HowToUseText = Child<QWidget>(window, "HowToUseText");
    QPlainTextEdit* Memo2 = Child<QPlainTextEdit>(window, "Memo2");
    QWidget* ConceptionText = Child<QWidget>(window, "ConceptionText");
    QPlainTextEdit* Memo3 = Child<QPlainTextEdit>(window, "Memo3");
    QWidget* BoyOrGirlText = Child<QWidget>(window, "BoyOrGirlText");
    QPlainTextEdit* Memo1 = Child<QPlainTextEdit>(window, "Memo1");
    QWidget* EmbryoText = Child<QWidget>(window, "EmbryoText");
    QPlainTextEdit* Memo4 = Child<QPlainTextEdit>(window, "Memo4");
    QWidget* SecondTrimesterText = Child<QWidget>(window, "SecondTrimesterText");
    QPlainTextEdit* Memo5 = Child<QPlainTextEdit>(window, "Memo5");
    QWidget* ThirdTrimesterText = Child<QWidget>(window, "ThirdTrimesterText");
    QPlainTextEdit* Memo6 = Child<QPlainTextEdit>(window, "Memo6");
    GlyphButton* CloseButton = Child<GlyphButton>(window, "CloseButton");
    SvgPicture* Image1 = Child<SvgPicture>(window, "Image1");
    SvgPicture* Image2 = Child<SvgPicture>(window, "Image2");
};

// The about window, TAboutBox.
struct AboutBoxControls {
    const QWidget& window;
    QFrame* Panel1 = Child<QFrame>(window, "Panel1");
    QLabel* Label5 = Child<QLabel>(window, "Label5");
    QFrame* Panel2 = Child<QFrame>(window, "Panel2");
    QLabel* StaticText2 = Child<QLabel>(window, "StaticText2");
    QLabel* StaticText1 = Child<QLabel>(window, "StaticText1");
    QFrame* Panel4 = Child<QFrame>(window, "Panel4");
    SvgPicture* Image2 = Child<SvgPicture>(window, "Image2");
    // Looked up by their own class, so a plain QLabel under this name would fail the lookup and
    // end the run.
    UrlLabel* JDUrlLabel1 = Child<UrlLabel>(window, "JDUrlLabel1");
    QLabel* Label1 = Child<QLabel>(window, "Label1");
    UrlLabel* JDUrlLabel2 = Child<UrlLabel>(window, "JDUrlLabel2");
    QLabel* StaticText8 = Child<QLabel>(window, "StaticText8");
    GlyphButton* LMDSpeedButton1 = Child<GlyphButton>(window, "LMDSpeedButton1");
    SvgPicture* Image4 = Child<SvgPicture>(window, "Image4");
};

// The update message window, Tform_Message.
struct FormMessageControls {
    const QWidget& window;
    // A single lookup: building this struct checks only that the message label exists.
    QLabel* panel_message = Child<QLabel>(window, "panel_message");
};

} // namespace orvana::test
