#include "components/ShortDateText.h"

#include <QStringList>

namespace orvana {

namespace {

// Marks that only steer the direction of the text around them (as Arabic locales put before each
// separator): neither separator nor field.
bool IsDirectionMark(QChar c)
{
    const char16_t code = c.unicode();
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

} // namespace

ShortDateFormat ShortDateText::formatOf(const QLocale& locale)
{
    QString qtPattern = locale.dateFormat(QLocale::ShortFormat);
    qtPattern.removeIf(IsDirectionMark);
    QStringList fields;
    QString separator;
    for (qsizetype i = 0; i < qtPattern.size();) {
        const QChar c = qtPattern[i];
        qsizetype run = 1;
        while (i + run < qtPattern.size() && qtPattern[i + run] == c)
            ++run;
        if (c == QLatin1Char('d') && run <= 2)
            fields << QString(run, QLatin1Char('d'));
        else if (c == QLatin1Char('M') && run <= 2)
            fields << QString(run, QLatin1Char('m'));
        else if (c == QLatin1Char('y'))
            fields << QStringLiteral("yyyy");
        else if (c == QLatin1Char('\''))
            ; // quoted literals are not part of a short date
        else if (!c.isLetter() && fields.size() == 1 && separator.isEmpty())
            separator = qtPattern.mid(i, run);
        i += run;
    }
    // A pattern that is not day, month and year with one separator falls back to the ISO order.
    if (fields.size() != 3 || separator.isEmpty()) {
        fields = {QStringLiteral("yyyy"), QStringLiteral("mm"), QStringLiteral("dd")};
        separator = QStringLiteral("-");
    }
    ShortDateFormat format;
    format.separator = separator.toStdString();
    format.pattern = fields.join(separator).toStdString();
    return format;
}

QString ShortDateText::write(DateValue date, const QLocale& locale)
{
    return QString::fromStdString(WriteShortDate(date, formatOf(locale)));
}

std::optional<DateValue> ShortDateText::read(const QString& text, DateValue today, const QLocale& locale)
{
    return ReadShortDate(text.toStdString(), formatOf(locale), today);
}

} // namespace orvana
