#include "ui/about/TAboutBox.h"

#include "OrvanaConfig.h"
#include "components/Appearance.h"
#include "ui_TAboutBox.h"

namespace orvana {

namespace {

QString CompilerText()
{
#if defined(__clang__)
    return QStringLiteral("Clang %1.%2").arg(__clang_major__).arg(__clang_minor__);
#elif defined(__GNUC__)
    return QStringLiteral("GCC %1.%2").arg(__GNUC__).arg(__GNUC_MINOR__);
#elif defined(_MSC_VER)
    return QStringLiteral("Microsoft C++ %1").arg(_MSC_VER);
#else
    return QStringLiteral("a C++20 compiler");
#endif
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TAboutBox>())
{
    m_ui->setupUi(this);
    SetDesignedWindowFont(this);
    setWindowIcon(ProgramIcon());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Only Exit ends the program: closing this window must not, even while the main window is in the tray.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(515, 566);

    m_ui->StaticText1->setText(developmentToolText() + QLatin1Char('\n') + m_ui->StaticText1->text());
    // The maker's addresses are settings of the build.
    m_ui->JDUrlLabel1->setUrl(QStringLiteral(ORVANA_SUPPORT_ADDRESS));
    m_ui->JDUrlLabel1->setText(QStringLiteral(ORVANA_SUPPORT_ADDRESS));
    m_ui->JDUrlLabel2->setUrl(QStringLiteral(ORVANA_MAKER_HOST));
    m_ui->JDUrlLabel2->setText(QStringLiteral(ORVANA_MAKER_HOST));
    fitAddresses();

    // The window opens with its return button in focus, so that Space still closes it; Tab goes on to the links.
    setTabOrder(m_ui->LMDSpeedButton1, m_ui->JDUrlLabel1);
    setTabOrder(m_ui->JDUrlLabel1, m_ui->JDUrlLabel2);
    m_ui->LMDSpeedButton1->setFocus();

    connect(m_ui->LMDSpeedButton1, &QAbstractButton::clicked, this, [this] { LMDSpeedButton1Click(); });
}

TAboutBox::~TAboutBox() = default;

// The addresses come with the build, so they may be longer than the design allows for: each link grows to its
// text, and what holds it makes room, so that no address is ever cut off.
void TAboutBox::fitAddresses()
{
    const QRect inside = m_ui->Panel1->contentsRect();

    m_ui->JDUrlLabel2->resize(qMax(m_ui->JDUrlLabel2->width(), m_ui->JDUrlLabel2->sizeHint().width()),
                              m_ui->JDUrlLabel2->height());
    const int overflow =
        qMin(m_ui->JDUrlLabel2->geometry().right() - inside.right(), m_ui->Label1->x() - inside.left());
    if (overflow > 0) {
        m_ui->Label1->move(m_ui->Label1->x() - overflow, m_ui->Label1->y());
        m_ui->JDUrlLabel2->move(m_ui->JDUrlLabel2->x() - overflow, m_ui->JDUrlLabel2->y());
    }

    m_ui->JDUrlLabel1->resize(qMax(m_ui->JDUrlLabel1->width(), m_ui->JDUrlLabel1->sizeHint().width()),
                              m_ui->JDUrlLabel1->height());
    // As much room right of the address as the picture has on its left.
    const int needed = qMin(m_ui->JDUrlLabel1->geometry().right() + 1 + m_ui->Image2->x(), inside.width());
    if (needed > m_ui->Panel4->width()) {
        const int centre = m_ui->Panel4->geometry().center().x();
        const int left = qBound(inside.left(), centre - needed / 2, inside.right() + 1 - needed);
        m_ui->Panel4->setGeometry(left, m_ui->Panel4->y(), needed, m_ui->Panel4->height());
        m_ui->Panel4Inner->resize(needed - 2 * m_ui->Panel4Inner->x(), m_ui->Panel4Inner->height());
    }
}

QString TAboutBox::developmentToolText()
{
    return QStringLiteral("Written in C++ with Qt %1 Open Source Edition and %2.")
        .arg(QStringLiteral(QT_VERSION_STR), CompilerText());
}

void TAboutBox::LMDSpeedButton1Click()
{
    // Only hidden: a link the mouse has passed over stays marked for the rest of the run.
    accept();
}

} // namespace orvana
