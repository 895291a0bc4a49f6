#include "ui/about/TAboutBox.h"

#include "OrvanaConfig.h"
#include "components/Appearance.h"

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

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    setWindowIcon(ProgramIcon());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Only Exit ends the program: closing this window must not, even while the main window is in the tray.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(515, 566);

    StaticText1->setText(developmentToolText() + QLatin1Char('\n') + StaticText1->text());
    // The maker's addresses are settings of the build.
    JDUrlLabel1->setUrl(QStringLiteral(ORVANA_SUPPORT_ADDRESS));
    JDUrlLabel1->setText(QStringLiteral(ORVANA_SUPPORT_ADDRESS));
    JDUrlLabel2->setUrl(QStringLiteral(ORVANA_MAKER_HOST));
    JDUrlLabel2->setText(QStringLiteral(ORVANA_MAKER_HOST));
    fitAddresses();

    connect(LMDSpeedButton1, &QAbstractButton::clicked, this, [this] { LMDSpeedButton1Click(); });
}

// The addresses come with the build, so they may be longer than the design allows for: each link grows to its
// text, and what holds it makes room, so that no address is ever cut off.
void TAboutBox::fitAddresses()
{
    const QRect inside = Panel1->contentsRect();

    JDUrlLabel2->resize(qMax(JDUrlLabel2->width(), JDUrlLabel2->sizeHint().width()), JDUrlLabel2->height());
    const int overflow = qMin(JDUrlLabel2->geometry().right() - inside.right(), Label1->x() - inside.left());
    if (overflow > 0) {
        Label1->move(Label1->x() - overflow, Label1->y());
        JDUrlLabel2->move(JDUrlLabel2->x() - overflow, JDUrlLabel2->y());
    }

    JDUrlLabel1->resize(qMax(JDUrlLabel1->width(), JDUrlLabel1->sizeHint().width()), JDUrlLabel1->height());
    // As much room right of the address as the picture has on its left.
    const int needed = qMin(JDUrlLabel1->geometry().right() + 1 + Image2->x(), inside.width());
    if (needed > Panel4->width()) {
        const int centre = Panel4->geometry().center().x();
        const int left = qBound(inside.left(), centre - needed / 2, inside.right() + 1 - needed);
        Panel4->setGeometry(left, Panel4->y(), needed, Panel4->height());
        Panel4Inner->resize(needed - 2 * Panel4Inner->x(), Panel4Inner->height());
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
