/*
 * Shows each of the program's boxes as a modal QMessageBox or QDialog and returns the answer once
 * it closes. Every public call sets the caption and kind, then goes through the virtual show;
 * inputBox goes through the virtual askText. A subclass that overrides those two therefore sees
 * every box the program asks for.
 */
#include "components/MessageBoxes.h"

#include "components/ApplicationTitle.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orvana {

// Warning and StandardErrorOrQuit return from their own case with the button that was clicked.
// Every other kind falls through to a single OK button and answers Ok.
MessageBoxes::Answer MessageBoxes::show(QWidget* parent, Kind kind, const QString& caption, const QString& text)
{
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    // Texts carry values from outside (a page's version, a file name): shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (kind) {
    case Kind::Warning: {
        box.setIcon(QMessageBox::Warning);
        QPushButton* yes = box.addButton(QObject::tr("&Yes"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QObject::tr("&No"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        // Only the Yes button gives Yes; Escape presses No, and so does any other way of closing
        // the box.
        return box.clickedButton() == yes ? Answer::Yes : Answer::No;
    }
    case Kind::StandardErrorOrQuit: {
        box.setIcon(QMessageBox::Critical);
        QPushButton* ok = box.addButton(QObject::tr("OK"), QMessageBox::AcceptRole);
        QPushButton* quit = box.addButton(QObject::tr("&Quit without saving"), QMessageBox::DestructiveRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
        // Only the quit button gives Quit; OK and Escape both give Ok.
        return box.clickedButton() == quit ? Answer::Quit : Answer::Ok;
    }
    case Kind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    // Error, StandardError and Input all take the critical icon here.
    default:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.addButton(QObject::tr("OK"), QMessageBox::AcceptRole);
    box.exec();
    return Answer::Ok;
}

void MessageBoxes::error(QWidget* parent, const QString& text)
{
    show(parent, Kind::Error, QObject::tr("Error"), text);
}

MessageBoxes::Answer MessageBoxes::warning(QWidget* parent, const QString& text)
{
    return show(parent, Kind::Warning, QObject::tr("Warning"), text);
}

void MessageBoxes::information(QWidget* parent, const QString& text)
{
    show(parent, Kind::Information, QObject::tr("Information"), text);
}

void MessageBoxes::standardError(QWidget* parent, const QString& text)
{
    show(parent, Kind::StandardError, ApplicationTitle::get(), text);
}

MessageBoxes::Answer MessageBoxes::standardErrorOrQuit(QWidget* parent, const QString& text)
{
    return show(parent, Kind::StandardErrorOrQuit, ApplicationTitle::get(), text);
}

std::optional<QString> MessageBoxes::inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                              const QString& defaultText, int maxLength)
{
    std::optional<QString> text = askText(parent, caption, prompt, defaultText, maxLength);
    // askText may be overridden, so the length cap is applied again here rather than left to the
    // line edit's setMaxLength.
    if (text)
        text->truncate(maxLength);
    return text;
}

std::optional<QString> MessageBoxes::askText(QWidget* parent, const QString& caption, const QString& prompt,
                                             const QString& defaultText, int maxLength)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    // With CustomizeWindowHint and only the title hint, the window has no close button, so the
    // dialog ends through OK, Cancel or Escape.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(prompt, &dialog);
    label->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(defaultText, &dialog);
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(300);
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The dialog is sized before its frame is read, so the centring uses its final size; without a
    // primary screen it stays where Qt placed it.
    dialog.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = dialog.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog.move(frame.topLeft());
    }
    // Cancel, Escape or any other rejection gives nullopt rather than the default text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->text();
}

} // namespace orvana
