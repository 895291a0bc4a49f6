#include "components/ErrorBox.h"

#include "components/MessageBoxes.h"

namespace orvana {

namespace {

// C0 controls and DEL as the symbols Unicode gives them (U+2400 to U+2421); the C1 controls, which have
// none, as the replacement character.
QString WithVisibleControls(QString text)
{
    for (QChar& ch : text) {
        const char16_t code = ch.unicode();
        if (code < 0x20)
            ch = QChar(char16_t(0x2400 + code));
        else if (code == 0x7F)
            ch = QChar(char16_t(0x2421));
        else if (code >= 0x80 && code < 0xA0)
            ch = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

QString StandardErrorText(const QString& message)
{
    if (message.isEmpty() || message.back() > QLatin1Char('.'))
        return WithVisibleControls(message + QLatin1Char('.'));
    return WithVisibleControls(message);
}

void ShowStandardError(MessageBoxes& boxes, QWidget* parent, const QString& message)
{
    boxes.standardError(parent, StandardErrorText(message));
}

} // namespace orvana
