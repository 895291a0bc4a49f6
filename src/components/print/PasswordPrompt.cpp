/*
 * Asks for the user name and password a print server wants, in a modal dialog, and returns them as
 * CupsClient::Credentials on OK or nothing otherwise. The dialog lives on the stack of ask, and
 * every widget is parented to it, so all of them go when ask returns.
 */
#include "components/print/PasswordPrompt.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvana {

std::optional<CupsClient::Credentials> PasswordPrompt::ask(QWidget* parent, const QString& server, const QString& user)
{
    // The parent's top-level window is used, so the dialog blocks that whole window; a null parent
    // gives a dialog with no owner.
    QDialog dialog(parent ? parent->window() : nullptr);
    dialog.setObjectName(QStringLiteral("printPassword"));
    dialog.setWindowTitle(QObject::tr("Print server"));
    auto* const layout = new QVBoxLayout(&dialog);
    auto* const question = new QLabel(
        QObject::tr("The print server %1 asks for a user name and password before it takes the report.").arg(server),
        &dialog);
    question->setWordWrap(true);
    layout->addWidget(question);
    auto* const form = new QFormLayout;
    auto* const name = new QLineEdit(user, &dialog);
    name->setObjectName(QStringLiteral("printUserName"));
    auto* const password = new QLineEdit(&dialog);
    password->setObjectName(QStringLiteral("printUserPassword"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QObject::tr("&User name:"), name);
    form->addRow(QObject::tr("&Password:"), password);
    layout->addLayout(form);
    auto* const buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    (user.isEmpty() ? name : password)->setFocus();

    // Any ending other than OK, such as Cancel, Escape or closing the window, gives nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The user name is taken as typed, and the password as UTF-8 bytes.
    CupsClient::Credentials credentials{name->text(), password->text().toUtf8()};
    // The field is emptied once its text is copied, so the widget holds no password text while it
    // is destroyed.
    password->clear();
    return credentials;
}

} // namespace orvana
