#include "ui/about/TAboutBox.h"

#include "OrvanaConfig.h"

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
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(515, 566);

    StaticText1->setText(DevelopmentToolText() + QLatin1Char(' ') + StaticText1->text());
    // The maker's addresses are settings of the build.
    JDUrlLabel1->setUrl(QStringLiteral(ORVANA_SUPPORT_ADDRESS));
    JDUrlLabel1->setText(QStringLiteral(ORVANA_SUPPORT_ADDRESS));
    JDUrlLabel2->setUrl(QStringLiteral(ORVANA_MAKER_HOST));
    JDUrlLabel2->setText(QStringLiteral(ORVANA_MAKER_HOST));

    connect(LMDSpeedButton1, &QAbstractButton::clicked, this, [this] { LMDSpeedButton1Click(); });
}

QString TAboutBox::DevelopmentToolText()
{
    return QStringLiteral("Written in C++ with Qt %1 (open-source edition) and %2.")
        .arg(QStringLiteral(QT_VERSION_STR), CompilerText());
}

void TAboutBox::LMDSpeedButton1Click()
{
    // Only hidden: a link the mouse has passed over stays marked for the rest of the run.
    accept();
}

} // namespace orvana
