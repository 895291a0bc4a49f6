#include "components/print/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

#include <deque>
#include <optional>

namespace orvana {

namespace {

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

    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    return dialog.exec() == QDialog::Accepted;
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
