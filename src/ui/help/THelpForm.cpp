#include "ui/help/THelpForm.h"

#include "components/Appearance.h"
#include "ui_THelpForm.h"

#include <QFile>
#include <QShowEvent>

namespace orvana {

namespace {

QString PageText(const QString& name)
{
    QFile file(QStringLiteral(":/help/%1.txt").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

THelpForm::THelpForm(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::THelpForm>())
{
    m_ui->setupUi(this);
    SetDesignedWindowFont(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Only Exit ends the program: closing this window must not, even while the main window is in the tray.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(512, 566);

    const std::pair<QPlainTextEdit*, const char*> pages[] = {
        {m_ui->Memo2, "how-to-use"}, {m_ui->Memo3, "conception"},       {m_ui->Memo1, "boy-or-girl"},
        {m_ui->Memo4, "embryo"},     {m_ui->Memo5, "second-trimester"}, {m_ui->Memo6, "third-trimester"},
    };
    for (const auto& [memo, name] : pages) {
        memo->setPlainText(PageText(QString::fromLatin1(name)));
        // Reading, not editing: the arrow cursor, and a click only hands the focus back to the button.
        memo->viewport()->setCursor(Qt::ArrowCursor);
        memo->viewport()->installEventFilter(this);
    }
    connect(m_ui->CloseButton, &QAbstractButton::clicked, this, [this] { CloseButtonClick(); });
}

THelpForm::~THelpForm() = default;

void THelpForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each opening, not each activation: coming back from another program leaves the reader on her page.
    if (!event->spontaneous())
        FormActivate();
}

void THelpForm::FormActivate()
{
    m_ui->PageControl1->setCurrentWidget(m_ui->HowToUseText);
    m_ui->CloseButton->setFocus(Qt::ActiveWindowFocusReason);
}

bool THelpForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // The release of a press the memo never saw: a text edit pastes the X selection on a middle release.
        for (const QPlainTextEdit* memo :
             {m_ui->Memo1, m_ui->Memo2, m_ui->Memo3, m_ui->Memo4, m_ui->Memo5, m_ui->Memo6}) {
            if (watched == memo->viewport())
                return true;
        }
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return QDialog::eventFilter(watched, event);
    for (const QPlainTextEdit* memo : {m_ui->Memo1, m_ui->Memo2, m_ui->Memo3, m_ui->Memo4, m_ui->Memo5, m_ui->Memo6}) {
        if (watched == memo->viewport()) {
            Memo1MouseDown();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void THelpForm::Memo1MouseDown()
{
    m_ui->CloseButton->setFocus(Qt::MouseFocusReason);
}

void THelpForm::CloseButtonClick()
{
    // Only hidden: what was typed on pages 4 to 6 is still there next time.
    accept();
}

} // namespace orvana
