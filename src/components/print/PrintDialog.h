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

    // On OK the choices made become the printer's settings and true is returned; Cancel changes nothing.
    static bool execute(QPrinter& printer, QWidget* parent);

    // Test seam. An accepted answer applies setup to the printer, as the user's choices would be applied.
    static void setNextAccept(Setup setup = {});
    static void setNextCancel();
    // How often the dialog was asked for since the last call.
    static int takeShownCount();
    static void clear();
};

} // namespace orvana
