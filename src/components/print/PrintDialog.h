#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace orvana {

// The main window's print dialog: the platform's own, opening on the printer it is given and printing the
// whole document; it offers no page range, no selection and no printing to a file.
// Tests queue answers in advance; a queued answer is taken instead of showing the dialog.
class PrintDialog {
public:
    using Setup = std::function<void(QPrinter&)>;

    // The print engine property where Qt's dialog leaves the CUPS options chosen under its Properties
    // button: alternating names and values, as Qt's own CUPS output reads them.
    static constexpr int kCupsOptionsProperty = 0xfe00;

    // On OK the choices made become the printer's settings and true is returned; Cancel changes nothing.
    // Raises OrvanaError when the print server has stopped answering as the dialog is confirmed.
    static bool execute(QPrinter& printer, QWidget* parent);
    // The same dialog, after which the printer keeps the settings it had, whatever the answer.
    static bool executeWithoutChanges(QPrinter& printer, QWidget* parent);

    // Test seam. An accepted answer applies setup to the printer, as the user's choices would be applied.
    static void setNextAccept(Setup setup = {});
    static void setNextCancel();
    // How often the dialog was asked for since the last call.
    static int takeShownCount();
    static void clear();
};

} // namespace orvana
