#include "components/print/PrintDialog.h"

#include "components/ErrorBox.h"
#include "components/PrintDialogStandIn.h"

#include <QEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>

#ifdef ORVANA_HAVE_CUPS
#include "components/print/CupsClient.h"
#endif

namespace orvana {

namespace {

constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(PrintDialog::kCupsOptionsProperty);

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
    ServerCheckingPrintDialog(QPrinter* printer, QWidget* parent, PrintDialog::ServerCheck checkServer)
        : QPrintDialog(printer, parent), m_checkServer(std::move(checkServer))
    {
    }

    bool serverSilent() const { return m_serverSilent; }

    void accept() override
    {
        if (!m_checkServer || printer()->outputFormat() != QPrinter::NativeFormat) {
            QPrintDialog::accept();
            return;
        }
        if (m_checking)
            return;
        m_checking = true;
        setEnabled(false);
        setCursor(Qt::BusyCursor);
        m_checkServer([self = QPointer<ServerCheckingPrintDialog>(this)](bool answers) {
            if (self)
                self->checked(answers);
        });
    }

private:
    void checked(bool answers)
    {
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
    }

    PrintDialog::ServerCheck m_checkServer;
    bool m_checking = false;
    bool m_serverSilent = false;
};

} // namespace

PrintDialog::PrintDialog(ServerCheck checkServer, std::shared_ptr<PrintDialogStandIn> standIn)
    : m_checkServer(std::move(checkServer)), m_standIn(std::move(standIn))
{
}

PrintDialog::~PrintDialog() = default;

bool PrintDialog::execute(QPrinter& printer, QWidget* parent) const
{
    if (m_standIn)
        return m_standIn->exec(printer, parent);

    ServerCheckingPrintDialog dialog(&printer, parent, m_checkServer);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    new WholeDocumentOnly(dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (dialog.serverSilent()) {
#ifdef ORVANA_HAVE_CUPS
        throw OrvanaError(CupsClient::noAnswerText());
#endif
    }
    return accepted;
}

bool PrintDialog::executeWithoutChanges(QPrinter& printer, QWidget* parent) const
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

} // namespace orvana
