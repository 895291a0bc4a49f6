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

#include <deque>

namespace orvana {

namespace {

struct Seam {
    std::deque<MessageBoxes::Answer> answers;
    std::deque<std::optional<QString>> inputs;
    QList<MessageBoxes::Request> requests;
};

Seam& seam()
{
    static Seam s;
    return s;
}

} // namespace

MessageBoxes::Answer MessageBoxes::show(QWidget* parent, Kind kind, const QString& caption, const QString& text)
{
    seam().requests.append({kind, caption, text});
    if (!seam().answers.empty()) {
        const Answer answer = seam().answers.front();
        seam().answers.pop_front();
        return answer;
    }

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
        return box.clickedButton() == yes ? Answer::Yes : Answer::No;
    }
    case Kind::Information:
        box.setIcon(QMessageBox::Information);
        break;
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

std::optional<QString> MessageBoxes::inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                              const QString& defaultText, int maxLength)
{
    seam().requests.append({Kind::Input, caption, prompt});
    if (!seam().inputs.empty()) {
        std::optional<QString> text = seam().inputs.front();
        seam().inputs.pop_front();
        if (text)
            text->truncate(maxLength);
        return text;
    }

    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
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
    dialog.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = dialog.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog.move(frame.topLeft());
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->text();
}

void MessageBoxes::setNextAnswer(Answer answer)
{
    seam().answers.push_back(answer);
}

void MessageBoxes::setNextInput(std::optional<QString> text)
{
    seam().inputs.push_back(std::move(text));
}

QList<MessageBoxes::Request> MessageBoxes::takeRequests()
{
    return std::exchange(seam().requests, {});
}

void MessageBoxes::clear()
{
    seam() = {};
}

} // namespace orvana
