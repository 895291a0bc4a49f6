#include "ui/main/TOrvanaForm.h"

#include "components/Clock.h"
#include "components/DateConversion.h"
#include "components/ErrorBox.h"
#include "components/ReportPrinter.h"
#include "components/ShortDateText.h"
#include "components/SoundPlayer.h"
#include "ui/about/TAboutBox.h"
#include "ui/cdate/TForm1.h"
#include "ui/help/THelpForm.h"

#include <QGuiApplication>
#include <QLayout>
#include <QShowEvent>
#include <QWindow>

namespace orvana {

namespace {

// The last day of the arrival window must stay a representable date.
constexpr int kLongestOffset = 294;

QString DateText(const char* pattern, DateValue date)
{
    return FormatDateText(pattern, date);
}

} // namespace

TOrvanaForm::TOrvanaForm(QWidget* parent) : QMainWindow(parent)
{
    setupUi(this);
    // No border icons: no window menu, no minimise, maximise or close box; a fixed single border.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(620, 195);

    MCal->setMaxDate(kMaxDateValue - kLongestOffset);

    connect(MCal, &MonthCalendar::OnDateChange, this, [this] { McalDayChange(); });
    connect(PrintResultsButton, &QAbstractButton::clicked, this, [this] { PrintSButtonClick(); });
    connect(LMDSpeedButton1, &QAbstractButton::clicked, this, [this] { CDateSButtonClick(); });
    connect(FileCLick, &QAction::triggered, this, [this] { Exit1Click(); });
    connect(Minimise, &QAction::triggered, this, [this] { MinimiseClick(); });
    connect(Stayontop1, &QAction::triggered, this, [this] { Stayontop1Click(); });
    connect(FlashingIcon1, &QAction::triggered, this, [this] { FlashingIcon1Click(); });
    connect(Checkforupdates1, &QAction::triggered, this, [this] { Checkforupdates1Click(); });
    connect(Help3, &QAction::triggered, this, [this] { Help3Click(); });
    connect(About3, &QAction::triggered, this, [this] { About3Click(); });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TOrvanaForm::onFocusWindowChanged);

    RunGuarded(this, [this] { FormCreate(); });
}

TOrvanaForm::~TOrvanaForm() = default;

void TOrvanaForm::FormCreate()
{
    if (savedDateText.isEmpty()) {
        MCal->setDate(Clock::today());
    } else {
        const std::optional<DateValue> saved = ShortDateText::read(savedDateText, Clock::today());
        if (!saved)
            throw OrvanaError(QStringLiteral("'%1' is not a valid date").arg(savedDateText));
        MCal->setDate(*saved);
    }
    computeAndShow(false);
    for (QWidget* label : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label5),
                           static_cast<QWidget*>(Label6), static_cast<QWidget*>(Label7), static_cast<QWidget*>(Label8),
                           static_cast<QWidget*>(Label9)})
        label->setVisible(true);
}

void TOrvanaForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TOrvanaForm::FormShow()
{
    MCal->setFocus();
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
    savedDateText = ShortDateText::write(MCal->Date());
    PD2Change();
}

void TOrvanaForm::computeAndShow(bool withSign)
{
    results = ComputeGestation(MCal->Date(), Clock::today(), withSign, results.signText);
    ShowResults(results, withSign);
}

void TOrvanaForm::ShowResults(const GestationResults& r, bool withSign)
{
    ConceptionDateStatic->setText(DateText("dd mmmm yyyy", r.conceptionDate));
    SecondTrimesterStatic->setText(DateText("dd mmmm yyyy", r.secondTrimesterDate));
    ThirdTrimesterStatic->setText(DateText("dd mmmm yyyy", r.thirdTrimesterDate));
    BetweenDateFromStatic->setText(DateText("dd mmmm yyyy", r.arrivalFromDate));
    BetweenDateToStatic->setText(DateText("dd mmmm yyyy", r.arrivalToDate));
    HowManyWeeksStatic->setText(QString::fromStdString(r.pregnantLine));
    HowManyWeeksLeftStatic->setText(QString::fromStdString(r.leftLine));
    ExpectedDateStatic->setText(DateText("dddd dd mmmm yyyy", r.deliveryDate));
    if (withSign)
        BabySign->setText(QString::fromStdString(r.signText));
    if (r.isDDay)
        SoundPlayer::instance().play(QStringLiteral("sound1"));
}

void TOrvanaForm::CDateSButtonClick()
{
    if (!m_form1)
        return;
    // The two windows' outer top-left corners coincide.
    m_form1->move(frameGeometry().topLeft());
    m_form1->exec();
}

void TOrvanaForm::PrintSButtonClick()
{
    RunGuarded(this, [this] { ReportPrinter::PrintReport(this, results); });
}

void TOrvanaForm::Exit1Click() {}
void TOrvanaForm::MinimiseClick() {}
void TOrvanaForm::Restore1Click() {}
void TOrvanaForm::TrayIcon1Click() {}
void TOrvanaForm::Stayontop1Click() {}
void TOrvanaForm::FlashingIcon1Click() {}
void TOrvanaForm::Help3Click()
{
    if (!m_helpForm)
        return;
    m_helpForm->move(frameGeometry().topLeft());
    m_helpForm->exec();
}

void TOrvanaForm::About3Click()
{
    if (!m_aboutBox)
        return;
    // Also from the tray while this window is hidden: the box opens where the window was, and the window
    // stays hidden after the box closes.
    m_aboutBox->move(frameGeometry().topLeft());
    SoundPlayer::instance().play(QStringLiteral("sound2"));
    m_aboutBox->exec();
}

void TOrvanaForm::About1Click()
{
    About3Click();
}

void TOrvanaForm::Checkforupdates1Click() {}

} // namespace orvana
