#pragma once

#include "components/print/CupsClient.h"

#include <QString>

#include <optional>

class QWidget;

namespace orvana {

// Asks the user for a user name and password that a print server wants before it takes the report. The
// password is handed on, never kept.
class PasswordPrompt {
public:
    // A modal dialog over parent, the user name offered; nothing on Cancel or Escape.
    static std::optional<CupsClient::Credentials> ask(QWidget* parent, const QString& server, const QString& user);
};

} // namespace orvana
