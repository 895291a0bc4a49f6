#include "ui/cdate/TForm1.h"

#include "components/Appearance.h"
#include "components/Clock.h"
#include "components/DateConversion.h"
#include "gestation/GestationResults.h"
#include "ui_TForm1.h"

#include <QShowEvent>

namespace orvana {

TForm1::TForm1(QWidget* parent) : TForm1(Clock::today(), parent) {}

TForm1::TForm1(DateValue startDay, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TForm1>()), m_startDay(startDay)
{
    m_ui->setupUi(this);
    SetDesignedWindowFont(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(512, 566);
    // The conception date must stay a representable date.
    m_ui->MCal2->setMinDate(kMinDateValue + kConceptionToDelivery);
    connect(m_ui->MCal2, &MonthCalendar::OnDateChange, this, [this] { MCal2DayChange(); });
    connect(m_ui->LMDSpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton2Click(); });
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    m_ui->MCal2->setDate(m_startDay);
}

void TForm1::MCal2DayChange()
{
    m_ui->con1->setText(QStringLiteral("Date of conception should be on or around "));
    m_ui->con2->setText(FormatDateText("dddd d mmmm yyyy", m_ui->MCal2->Date() - kConceptionToDelivery));
}

void TForm1::showEvent(QShowEvent* event)
{
    // The calendar has the keys at every opening, even when the return button had them at closing.
    m_ui->MCal2->setFocus();
    QDialog::showEvent(event);
}

void TForm1::SpeedButton2Click()
{
    // Only hidden: the next opening shows the same day and result.
    accept();
}

} // namespace orvana
