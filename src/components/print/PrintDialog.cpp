#include "components/print/PrintDialog.h"

#include <QEvent>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>

#ifdef ORVANA_HAVE_CUPS
#include "components/ErrorBox.h"
#include "components/print/BackgroundCall.h"
#include "components/print/CupsClient.h"
#endif

#include <deque>
#include <optional>

namespace orvana {

namespace {

constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(PrintDialog::kCupsOptionsProperty);

struct Seam {
    // nullopt: cancelled.
    std::deque<std::optional<PrintDialog::Setup>> answers;
    int shown = 0;
};

Seam& seam()
{
    static Seam s;
    return s;
}

// The options above leave Qt's own dialog offering page ranges, a page set and a reversed order, which the
// report, printed whole, has no use for; and the dialog shows them again whenever it updates itself. They
// are found by the names Qt's design gives them; a dialog without them has nothing to hide.
class WholeDocumentOnly : public QObject {
public:
    explicit WholeDocumentOnly(QPrintDialog& dialog) : QObject(&dialog)
    {
        for (const char* name : {"gbPrintRange", "reverse"}) {
            if (auto* widget = dialog.findChild<QWidget*>(QLatin1String(name))) {
                widget->hide();
                widget->installEventFilter(this);
            }
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            static_cast<QWidget*>(watched)->hide();
        return false;
    }
};

// Qt's dialog asks the CUPS server about the chosen printer on the GUI thread as it is confirmed, and a server
// that has stopped answering would freeze every window from then on. So the server is asked first, off the
// GUI thread, while the dialog waits with its controls shut; a server that stays silent ends the dialog
// with a failure instead.
class ServerCheckingPrintDialog : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;

    bool serverSilent() const { return m_serverSilent; }

#ifdef ORVANA_HAVE_CUPS
    void accept() override
    {
        if (printer()->outputFormat() != QPrinter::NativeFormat) {
            QPrintDialog::accept();
            return;
        }
        if (m_checking)
            return;
        m_checking = true;
        setEnabled(false);
        setCursor(Qt::BusyCursor);
        RunInBackground<bool>(
            this, [] { return CupsClient::serverAnswers(); },
            [this](bool answers) {
                m_checking = false;
                setEnabled(true);
                unsetCursor();
                if (!isVisible())
                    return;
                if (answers) {
                    QPrintDialog::accept();
                } else {
                    m_serverSilent = true;
                    reject();
                }
            });
    }
#endif

private:
    bool m_checking = false;
    bool m_serverSilent = false;
};

} // namespace

bool PrintDialog::execute(QPrinter& printer, QWidget* parent)
{
    ++seam().shown;
    if (!seam().answers.empty()) {
        const std::optional<Setup> answer = seam().answers.front();
        seam().answers.pop_front();
        if (!answer)
            return false;
        if (*answer)
            (*answer)(printer);
        return true;
    }

    ServerCheckingPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    new WholeDocumentOnly(dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
#ifdef ORVANA_HAVE_CUPS
    if (dialog.serverSilent())
        throw OrvanaError(CupsClient::noAnswerText());
#endif
    return accepted;
}

bool PrintDialog::executeWithoutChanges(QPrinter& printer, QWidget* parent)
{
    const QString name = printer.printerName();
    const int copies = printer.copyCount();
    const bool collate = printer.collateCopies();
    const QPrinter::DuplexMode duplex = printer.duplex();
    const QPrinter::ColorMode colorMode = printer.colorMode();
    const QPageLayout layout = printer.pageLayout();
    const QVariant cupsOptions = printer.printEngine()->property(kCupsOptions);

    const bool accepted = execute(printer, parent);

    if (printer.printerName() != name)
        printer.setPrinterName(name);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    printer.setDuplex(duplex);
    printer.setColorMode(colorMode);
    printer.setPageLayout(layout);
    printer.printEngine()->setProperty(kCupsOptions, cupsOptions);
    return accepted;
}

void PrintDialog::setNextAccept(Setup setup)
{
    seam().answers.emplace_back(std::move(setup));
}

void PrintDialog::setNextCancel()
{
    seam().answers.emplace_back(std::nullopt);
}

int PrintDialog::takeShownCount()
{
    return std::exchange(seam().shown, 0);
}

void PrintDialog::clear()
{
    seam() = {};
}

} // namespace orvana
