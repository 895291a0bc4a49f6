#include "components/ErrorBox.h"

#include "components/MessageBoxes.h"

namespace orvana {

QString StandardErrorText(const QString& message)
{
    if (message.isEmpty() || message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowStandardError(QWidget* parent, const QString& message)
{
    MessageBoxes::standardError(parent, StandardErrorText(message));
}

} // namespace orvana
