#include "ui/main/TOrvanaForm.h"

#include "components/Appearance.h"
#include "components/Clock.h"
#include "components/DateConversion.h"
#include "components/ErrorBox.h"
#include "components/FramePosition.h"
#include "components/MessageBoxes.h"
#include "components/ScreenSnap.h"
#include "components/Services.h"
#include "components/ShortDateText.h"
#include "ui/about/TAboutBox.h"
#include "ui/cdate/TForm1.h"
#include "ui/help/THelpForm.h"
#include "ui/main/SettingsStore.h"
#include "ui/print/ReportPrinter.h"
#include "ui/update/Tform_Message.h"
#include "ui/update/UpdateCheck.h"
#include "ui_TOrvanaForm.h"
#include "widgets/CaptionedValueAccessible.h"
#include "widgets/CyclingTrayIcon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QPalette>
#include <QRegularExpression>
#include <QSessionManager>
#include <QShowEvent>
#include <QWindow>

#include <initializer_list>
#include <utility>

namespace orvana {

namespace {

Q_LOGGING_CATEGORY(lcSettings, "orvana.settings")

QString DateText(const char* pattern, DateValue date)
{
    return FormatDateText(pattern, date);
}

using Colours = std::initializer_list<std::pair<QPalette::ColorRole, QColor>>;

// A widget's designed colours in one palette change: each change is passed on to all its children.
void SetColours(QWidget* widget, Colours colours)
{
    QPalette palette = widget->palette();
    for (const auto& [role, colour] : colours)
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

QFont DesignedFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

TOrvanaForm::TOrvanaForm(Services& services, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_ui(std::make_unique<Ui::TOrvanaForm>()),
      m_updateCheck(new UpdateCheck(services, this))
{
    m_ui->setupUi(this);
    SetDesignedWindowFont(this);
    applyDesignedLook();
    setWindowIcon(ProgramIcon());
    // The buttons' pictures, drawn at their designed size when the program was built.
    for (const auto& [button, name] : {std::pair{m_ui->PrintResultsButton, QStringLiteral("print-results")},
                                       std::pair{m_ui->LMDSpeedButton1, QStringLiteral("conception-date")}})
        button->setGlyph(DrawnSvgIcon(QStringLiteral(":/pictures/%1.svg").arg(name),
                                      QStringLiteral(":/pictures/drawn/%1.argb").arg(name), button->glyphSize()));
    // No border icons: no window menu, no minimise, maximise or close box; a fixed single border.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Snapping before the frame's keeper: Qt asks the filter installed last first, so at each showing the keeper
    // has set the place it is about to give the window before the snapping takes that place as the program's own,
    // and nobody asks the X server, in six round trips before the first map, where the frame of a window it has
    // not mapped yet stands.
    new ScreenSnap(this);
    MoveFrameTo(this, QPoint(620, 195));

    relateCaptions();

    // The last day of the arrival window, the furthest result, must stay a representable date.
    m_ui->MCal->setMaxDate(kMaxDateValue - kArrivalToOffset);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(m_ui->Restore1);
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addAction(m_ui->About1);
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    PopupMenu1->addAction(m_ui->Exit1);

    ImageList1 = {ResourcePngIcon(QStringLiteral(":/icons/orvana-16.png")),
                  ResourcePngIcon(QStringLiteral(":/icons/tray-empty-16.png"))};
    TrayIcon1 = new CyclingTrayIcon(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setHint(QStringLiteral(ORVANA_PRODUCT_TITLE));
    TrayIcon1->setPopupMenu(PopupMenu1);
    TrayIcon1->setMainWindow(this);

    connect(m_ui->MCal, &MonthCalendar::OnDateChange, this, [this] { McalDayChange(); });
    connect(m_ui->PrintResultsButton, &QAbstractButton::clicked, this, [this] { PrintSButtonClick(); });
    connect(m_ui->LMDSpeedButton1, &QAbstractButton::clicked, this, [this] { CDateSButtonClick(); });
    connect(m_ui->FileCLick, &QAction::triggered, this, [this] { Exit1Click(); });
    connect(m_ui->Minimise, &QAction::triggered, this, [this] { MinimiseClick(); });
    // Qt flips a check item before it reports the click; the two toggles decide by the mark as it was.
    connect(m_ui->Stayontop1, &QAction::triggered, this, [this](bool checked) {
        m_ui->Stayontop1->setChecked(!checked);
        Stayontop1Click();
    });
    connect(m_ui->FlashingIcon1, &QAction::triggered, this, [this](bool checked) {
        m_ui->FlashingIcon1->setChecked(!checked);
        FlashingIcon1Click();
    });
    connect(m_ui->Checkforupdates1, &QAction::triggered, this, [this] { Checkforupdates1Click(); });
    connect(m_ui->Help3, &QAction::triggered, this, [this] { Help3Click(); });
    connect(m_ui->About3, &QAction::triggered, this, [this] { About3Click(); });
    connect(m_ui->Restore1, &QAction::triggered, this, [this] { Restore1Click(); });
    connect(m_ui->About1, &QAction::triggered, this, [this] { About1Click(); });
    connect(m_ui->Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
    connect(TrayIcon1, &CyclingTrayIcon::OnClick, this, [this] { TrayIcon1Click(); });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TOrvanaForm::onFocusWindowChanged);
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &TOrvanaForm::onCommitDataRequest,
            Qt::DirectConnection);
    qApp->installEventFilter(this);

    RunGuarded(m_services.boxes(), this, [this] { FormCreate(); });
    m_startDay = Clock::today();
}

// The designed colours and fonts, set as palettes: style sheets would bring Qt's style sheet engine, about a
// megabyte of memory, into the first window.
void TOrvanaForm::applyDesignedLook()
{
    const QColor black(0, 0, 0), red(255, 0, 0), green(0, 128, 0), blue(0, 0, 255), yellow(255, 255, 0);
    const QColor resultGreen(192, 220, 192);
    // The shades of a designed one-pixel bevel.
    const std::pair bevelLight{QPalette::Light, QColor(255, 255, 255)};
    const std::pair bevelShade{QPalette::Dark, QColor(160, 160, 160)};

    SetColours(m_ui->centralwidget, {{QPalette::Window, QColor(166, 202, 240)}});
    SetColours(m_ui->Panel2, {{QPalette::Window, green}, bevelLight, bevelShade});
    SetColours(m_ui->Panel2Inner, {bevelLight, bevelShade});
    for (GlyphButton* button : {m_ui->PrintResultsButton, m_ui->LMDSpeedButton1}) {
        button->setFont(DesignedFont(13, true));
        // The style outlines a button in a shade of its window colour: the program's, not the panel's green.
        SetColours(button, {{QPalette::Window, palette().color(QPalette::Window)}});
    }

    SetColours(m_ui->Panel1, {{QPalette::Window, m_ui->Panel1->palette().color(QPalette::Button)},
                              {QPalette::WindowText, red},
                              bevelLight,
                              bevelShade});
    m_ui->Panel1->setFont(DesignedFont(11, true));
    for (QLabel* label : {m_ui->Label1, m_ui->Label2, m_ui->StaticText1, m_ui->Label5, m_ui->Label6, m_ui->Label7,
                          m_ui->Label8, m_ui->Label9}) {
        SetColours(label, {{QPalette::WindowText, label == m_ui->Label8 ? red : black}});
        label->setFont(DesignedFont(13, label == m_ui->Label8));
    }

    const struct {
        QFrame* panel;
        QLabel* result;
        QColor background;
        QColor text;
        int pixels;
    } results[] = {
        {m_ui->ConceptionDatePanel, m_ui->ConceptionDateStatic, resultGreen, black, 13},
        {m_ui->SecondTrimesterPanel, m_ui->SecondTrimesterStatic, resultGreen, green, 13},
        {m_ui->BornNowPanel, m_ui->ThirdTrimesterStatic, resultGreen, blue, 13},
        {m_ui->BetweenDateFromPanel, m_ui->BetweenDateFromStatic, resultGreen, blue, 13},
        {m_ui->BetweenDateToPanel, m_ui->BetweenDateToStatic, resultGreen, blue, 13},
        {m_ui->HowManyWeeksPanel, m_ui->HowManyWeeksStatic, resultGreen, black, 13},
        {m_ui->HowManyWeeksLeftPanel, m_ui->HowManyWeeksLeftStatic, resultGreen, red, 13},
        {m_ui->ExpectedDatePanel, m_ui->ExpectedDateStatic, black, yellow, 13},
        {m_ui->Panel3, m_ui->BabySign, resultGreen, red, 16},
    };
    for (const auto& result : results) {
        SetColours(result.panel, {{QPalette::Window, result.background}, bevelLight, bevelShade});
        SetColours(result.result, {{QPalette::Window, result.background}, {QPalette::WindowText, result.text}});
        result.result->setFont(DesignedFont(result.pixels, true));
        result.panel->setAutoFillBackground(true);
        result.result->setAutoFillBackground(true);
    }
    for (QWidget* filled : std::initializer_list<QWidget*>{m_ui->centralwidget, m_ui->Panel2, m_ui->Panel1})
        filled->setAutoFillBackground(true);
}

// A screen reader reads each result with its caption, and the caption without its arrow, which is drawn in
// dashes and would be read out as such; the text on the screen stays as it is.
void TOrvanaForm::relateCaptions()
{
    const std::pair<QLabel*, QLabel*> captioned[] = {{m_ui->Label1, m_ui->ConceptionDateStatic},
                                                     {m_ui->Label2, m_ui->SecondTrimesterStatic},
                                                     {m_ui->StaticText1, m_ui->ThirdTrimesterStatic},
                                                     {m_ui->Label5, m_ui->BetweenDateFromStatic},
                                                     {m_ui->Label5, m_ui->BetweenDateToStatic},
                                                     {m_ui->Label6, m_ui->HowManyWeeksStatic},
                                                     {m_ui->Label7, m_ui->HowManyWeeksLeftStatic},
                                                     {m_ui->Label8, m_ui->ExpectedDateStatic},
                                                     {m_ui->Label9, m_ui->BabySign}};
    static const QRegularExpression arrow(QStringLiteral("\\s*-+>?\\s*$"));
    for (const auto& [caption, value] : captioned) {
        CaptionedValueAccessible::relate(caption, value);
        caption->setAccessibleName(QString(caption->text()).remove(arrow).simplified());
    }
}

TOrvanaForm::~TOrvanaForm() = default;

void TOrvanaForm::FormCreate()
{
    // Settings that cannot be read, or a saved date that no longer reads, are reported; the window then
    // still comes up whole, from what could be read.
    RunGuarded(m_services.boxes(), this, [this] { SettingsStore::read(*this, m_state); });

    // Values other than 0 and 1 are kept but applied to nothing.
    if (m_state.stayOnTopValue == 1) {
        setStayOnTop(false);
        m_ui->Stayontop1->setChecked(false);
    }
    if (m_state.stayOnTopValue == 0) {
        setStayOnTop(true);
        m_ui->Stayontop1->setChecked(true);
    }
    TrayIcon1->setIconList(ImageList1);
    TrayIcon1->setCycleInterval(500);
    if (m_state.flashingIconValue == 1) {
        TrayIcon1->setCycleIcons(true);
        m_ui->FlashingIcon1->setChecked(true);
    }
    if (m_state.flashingIconValue == 0) {
        TrayIcon1->setCycleIcons(false);
        m_ui->FlashingIcon1->setChecked(false);
    }

    DateValue date = Clock::today();
    if (m_state.savedDate) {
        // Read in the format it was written in.
        date = *m_state.savedDate;
    } else if (!m_state.savedDateText.isEmpty()) {
        RunGuarded(m_services.boxes(), this, [this, &date] {
            const std::optional<DateValue> saved = ShortDateText::read(m_state.savedDateText, Clock::today());
            if (!saved)
                throw OrvanaError(QStringLiteral("'%1' is not a valid date").arg(m_state.savedDateText));
            date = *saved;
            m_state.savedDate = saved;
        });
    }
    m_ui->MCal->setDate(date);
    computeAndShow(false);
    for (QWidget* label :
         {static_cast<QWidget*>(m_ui->Label1), static_cast<QWidget*>(m_ui->Label2), static_cast<QWidget*>(m_ui->Label5),
          static_cast<QWidget*>(m_ui->Label6), static_cast<QWidget*>(m_ui->Label7), static_cast<QWidget*>(m_ui->Label8),
          static_cast<QWidget*>(m_ui->Label9)})
        label->setVisible(true);
}

void TOrvanaForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
    // Some window managers and compositors never activate a new window (a Wayland compositor, focus stealing
    // prevention): the sign comes up with the window all the same. The first activation, where it comes, still
    // computes and shows everything, D-day sound included.
    if (!m_activatedOnce && m_ui->BabySign->text().isEmpty())
        showSign();
}

void TOrvanaForm::showSign()
{
    m_state.results = ComputeGestation(m_ui->MCal->Date(), Clock::today(), true, m_state.results.signText);
    m_ui->BabySign->setText(QString::fromStdString(m_state.results.signText));
}

void TOrvanaForm::FormShow()
{
    m_ui->MCal->setFocus();
}

void TOrvanaForm::onFocusWindowChanged(QWindow* focusWindow)
{
    if (!focusWindow)
        return; // another program has the focus: not a change between our own windows
    QWindow* previous = m_lastFocusWindow;
    m_lastFocusWindow = focusWindow;
    if (focusWindow != windowHandle())
        return;
    // Activation means the focus entering from no window of ours, or from the non-modal update
    // message; coming back from a modal window, the tray or another program is not one.
    const bool fromMessage = m_formMessage && previous && previous == m_formMessage->windowHandle();
    if (!m_activatedOnce || fromMessage) {
        m_activatedOnce = true;
        PD2Change();
    }
}

void TOrvanaForm::PD2Change()
{
    computeAndShow(true);
}

void TOrvanaForm::McalDayChange()
{
    m_state.savedDateText = ShortDateText::write(m_ui->MCal->Date());
    m_state.savedDate = m_ui->MCal->Date();
    PD2Change();
}

void TOrvanaForm::computeAndShow(bool withSign)
{
    m_state.results = ComputeGestation(m_ui->MCal->Date(), Clock::today(), withSign, m_state.results.signText);
    ShowResults(m_state.results, withSign);
}

void TOrvanaForm::ShowResults(const GestationResults& r, bool withSign)
{
    m_ui->ConceptionDateStatic->setText(DateText("dd mmmm yyyy", r.conceptionDate));
    m_ui->SecondTrimesterStatic->setText(DateText("dd mmmm yyyy", r.secondTrimesterDate));
    m_ui->ThirdTrimesterStatic->setText(DateText("dd mmmm yyyy", r.thirdTrimesterDate));
    m_ui->BetweenDateFromStatic->setText(DateText("dd mmmm yyyy", r.arrivalFromDate));
    m_ui->BetweenDateToStatic->setText(DateText("dd mmmm yyyy", r.arrivalToDate));
    m_ui->HowManyWeeksStatic->setText(QString::fromStdString(r.pregnantLine));
    m_ui->HowManyWeeksLeftStatic->setText(QString::fromStdString(r.leftLine));
    m_ui->ExpectedDateStatic->setText(DateText("dddd dd mmmm yyyy", r.deliveryDate));
    if (withSign)
        m_ui->BabySign->setText(QString::fromStdString(r.signText));
    if (r.isDDay)
        m_services.sound().play(QStringLiteral("sound1"));
}

void TOrvanaForm::setAboutBox(TAboutBox* box)
{
    m_aboutBox = box;
}

void TOrvanaForm::setHelpForm(THelpForm* form)
{
    m_helpForm = form;
}

void TOrvanaForm::setForm1(TForm1* form)
{
    m_form1 = form;
}

TAboutBox* TOrvanaForm::aboutBox()
{
    if (!m_aboutBox)
        m_aboutBox = new TAboutBox(this);
    return m_aboutBox;
}

THelpForm* TOrvanaForm::helpForm()
{
    if (!m_helpForm)
        m_helpForm = new THelpForm(this);
    return m_helpForm;
}

TForm1* TOrvanaForm::form1()
{
    if (!m_form1)
        m_form1 = new TForm1(m_startDay, this);
    return m_form1;
}

Tform_Message* TOrvanaForm::formMessage()
{
    if (!m_formMessage)
        setFormMessage(new Tform_Message(this));
    return m_formMessage;
}

void TOrvanaForm::CDateSButtonClick()
{
    TForm1* form = form1();
    // The two windows' outer top-left corners coincide.
    MoveFrameTo(form, FramePosition(this));
    form->exec();
}

void TOrvanaForm::PrintSButtonClick()
{
    RunGuarded(m_services.boxes(), this, [this] { ReportPrinter::printReport(m_services, this, m_state.results); });
}

void TOrvanaForm::setStayOnTop(bool onTop)
{
    const Qt::WindowFlags flags =
        onTop ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint;
    if (flags == windowFlags())
        return;
    if (QWindow* window = windowHandle()) {
        // Straight to the window system: QWidget::setWindowFlags would hide the window and show it again.
        overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

void TOrvanaForm::Exit1Click()
{
    if (m_ending)
        return;
    if (!ReportPrinter::mayQuit(m_services, this))
        return;
    // A failing write leaves the program open as it was, unless the user chooses to leave without saving.
    if (const std::optional<SaveFailure> failure = saveSettings(); failure && !quitsWithoutSaving(*failure))
        return;
    quitProgram();
}

void TOrvanaForm::closeEvent(QCloseEvent* event)
{
    // Qt's quit closes the windows too: a program that is ending has decided about its settings already.
    if (m_ending) {
        event->accept();
        return;
    }
    // The window manager's close, at the user's request; a quit of the program's own may end at once.
    if (event->spontaneous() && !ReportPrinter::mayQuit(m_services, this)) {
        event->ignore();
        return;
    }
    // Closed as the exit command ends the program: saved first, and left open when the settings cannot be.
    if (const std::optional<SaveFailure> failure = saveSettings(); failure && !quitsWithoutSaving(*failure)) {
        event->ignore();
        return;
    }
    event->accept();
    quitProgram();
}

bool TOrvanaForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::Quit && !m_ending)
        endOnRequest();
    return QMainWindow::eventFilter(watched, event);
}

void TOrvanaForm::endOnRequest()
{
    if (m_ending)
        return;
    if (const std::optional<SaveFailure> failure = saveSettings())
        qCWarning(lcSettings).noquote() << "The settings were not saved:" << failure->text();
    quitProgram();
}

void TOrvanaForm::quitProgram()
{
    m_ending = true;
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TOrvanaForm::onCommitDataRequest(QSessionManager& manager)
{
    // A checkpoint, or a logout that may yet be cancelled: the settings of this moment are saved for the session,
    // and the run goes on. What changes later is saved when the run ends.
    if (m_ending)
        return;
    const std::optional<SaveFailure> failure = saveSettings();
    if (!failure)
        return;
    qCWarning(lcSettings).noquote() << "The settings were not saved:" << failure->text();
    // The user hears of it only where the session manager lets the program show a box. Leaving without saving
    // lets the logout go on; otherwise the session manager learns that the save failed, which also stops a logout
    // that the user was asked about.
    if (manager.allowsErrorInteraction() && quitsWithoutSaving(*failure)) {
        manager.release();
        quitProgram();
        return;
    }
    manager.cancel();
}

std::optional<TOrvanaForm::SaveFailure> TOrvanaForm::saveSettings()
{
    try {
        SettingsStore::write(*this, m_ui->MCal->Date(), m_state);
        return std::nullopt;
    } catch (const OrvanaError& error) {
        return SaveFailure{error.message(), error.detail()};
    } catch (const std::exception& error) {
        return SaveFailure{QString::fromLocal8Bit(error.what()), QString()};
    }
}

QString TOrvanaForm::SaveFailure::text() const
{
    return detail.isEmpty() ? StandardErrorText(message)
                            : StandardErrorText(message) + QStringLiteral("\n\n") + StandardErrorText(detail);
}

bool TOrvanaForm::quitsWithoutSaving(const SaveFailure& failure)
{
    if (m_services.boxes().standardErrorOrQuit(this, failure.text()) != MessageBoxes::Answer::Quit)
        return false;
    qCWarning(lcSettings).noquote() << "The user left without saving the settings:" << failure.text();
    return true;
}

void TOrvanaForm::MinimiseClick()
{
    // Without a notification area a hidden window could never be brought back: the task bar keeps it.
    if (!CyclingTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        return;
    }
    TrayIcon1->setIconVisible(true);
    // Hidden straight away, not minimised first: on X11 the window manager may carry out the minimising after
    // the window has come back from the tray, and it then stays iconified with no task-bar button to restore it.
    TrayIcon1->HideMainWindow();
}

void TOrvanaForm::Restore1Click()
{
    TrayIcon1->setIconVisible(false);
    TrayIcon1->ShowMainWindow();
}

void TOrvanaForm::bringForward()
{
    // A window the user is answering (about, help, a message) comes forward in its place, as it stands.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
        return;
    }
    if (!isVisible()) {
        Restore1Click();
        return;
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void TOrvanaForm::TrayIcon1Click()
{
    Restore1Click();
}

void TOrvanaForm::Stayontop1Click()
{
    if (m_ui->Stayontop1->isChecked()) {
        m_ui->Stayontop1->setChecked(false);
        setStayOnTop(false);
        m_state.stayOnTopValue = 1;
    } else {
        m_ui->Stayontop1->setChecked(true);
        setStayOnTop(true);
        m_state.stayOnTopValue = 0;
    }
}

void TOrvanaForm::FlashingIcon1Click()
{
    if (m_ui->FlashingIcon1->isChecked()) {
        TrayIcon1->setCycleIcons(false);
        m_ui->FlashingIcon1->setChecked(false);
        m_state.flashingIconValue = 0;
    } else {
        TrayIcon1->setCycleIcons(true);
        m_ui->FlashingIcon1->setChecked(true);
        m_state.flashingIconValue = 1;
    }
}

void TOrvanaForm::Help3Click()
{
    THelpForm* form = helpForm();
    MoveFrameTo(form, FramePosition(this));
    form->exec();
}

void TOrvanaForm::About3Click()
{
    TAboutBox* box = aboutBox();
    // Also from the tray while this window is hidden: the box opens where the window was, and the window
    // stays hidden after the box closes.
    MoveFrameTo(box, FramePosition(this));
    m_services.sound().play(QStringLiteral("sound2"));
    box->exec();
}

void TOrvanaForm::About1Click()
{
    About3Click();
}

void TOrvanaForm::Checkforupdates1Click()
{
    formMessage(); // the message window the check shows, made at the first check
    m_updateCheck->check();
}

void TOrvanaForm::setFormMessage(Tform_Message* form)
{
    m_formMessage = form;
    m_updateCheck->setFormMessage(form);
}

void TOrvanaForm::setWebUpdateOptions(const WebUpdateOptions& options)
{
    m_updateCheck->setOptions(options);
}

} // namespace orvana
