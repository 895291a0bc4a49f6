#pragma once

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace orvana {

class PrintDialogStandIn;

// The main window's print dialog: the platform's own, opening on the printer it is given and printing the
// whole document; it offers no page range and no selection, and offers printing to a PDF file. A stand-in,
// when given, answers instead.
class PrintDialog {
public:
    // Gives up a question put to the server: its answer then never comes.
    using CancelCheck = std::function<void()>;
    // Asks, off the GUI thread, whether the print server answers; answered runs later on the GUI thread unless
    // the returned function is called first. Empty where the dialog cannot be kept waiting by a server.
    using ServerCheck = std::function<CancelCheck(std::function<void(bool answers)> answered)>;

    // The print engine property where Qt's dialog leaves the CUPS options chosen under its Properties
    // button: alternating names and values, as Qt's own CUPS output reads them.
    static constexpr int kCupsOptionsProperty = 0xfe00;

    // On OK the choices made become the printer's settings and true is returned; Cancel changes nothing.
    // While the server is asked, Cancel and Escape still close the dialog. Raises OrvanaError when the print
    // server has stopped answering as the dialog is confirmed.
    PrintDialog(ServerCheck checkServer, std::shared_ptr<PrintDialogStandIn> standIn);
    ~PrintDialog();

    bool execute(QPrinter& printer, QWidget* parent) const;
    // The same dialog, after which the printer keeps the settings it had, whatever the answer.
    bool executeWithoutChanges(QPrinter& printer, QWidget* parent) const;

private:
    ServerCheck m_checkServer;
    std::shared_ptr<PrintDialogStandIn> m_standIn;
};

} // namespace orvana
