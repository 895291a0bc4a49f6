/*
 * Turns the CUPS server's IPP responses into PrinterState and JobState records, and builds the
 * user's texts for a job that waits, is held, or whose printer cannot be reached. The readers
 * accept a null response and missing attributes, and leave those fields at their defaults. Texts
 * are translated under the "CupsClient" context, and each server message goes through inBrackets
 * before it is set into a sentence.
 */
#include "components/print/PrinterAnswers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <utility>

namespace orvana::PrinterAnswers {

namespace {

// The "CupsClient" context matches the QT_TRANSLATE_NOOP entries below, so the period names
// translate with the rest.
QString tr(const char* text)
{
    return QCoreApplication::translate("CupsClient", text);
}

} // namespace

PrinterState readPrinterState(ipp_t* response)
{
    PrinterState state;
    // A null response gives the default state unchanged.
    if (!response)
        return state;
    // Each attribute is looked up with the tag it is expected to carry; one that is absent, or
    // carries another tag, leaves its field untouched.
    if (ipp_attribute_t* const value = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
        state.state = ippGetInteger(value, 0);
    if (ipp_attribute_t* const value = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(value); ++i)
            state.reasons.append(QString::fromUtf8(ippGetString(value, i, nullptr)));
    }
    if (ipp_attribute_t* const value = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        state.message = QString::fromUtf8(ippGetString(value, 0, nullptr)).trimmed();
    if (ipp_attribute_t* const value = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        state.accepting = ippGetBoolean(value, 0) != 0;
    return state;
}

JobState readJobState(ipp_t* response)
{
    JobState job;
    // A missing job-state reads as 0, the same as readInteger gives for any absent attribute.
    job.state = readInteger(response, "job-state", IPP_TAG_ENUM);
    // Unlike readPrinterState, there is no early return, so each lookup checks the response for
    // null itself.
    if (ipp_attribute_t* const value =
            response ? ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD) : nullptr) {
        for (int i = 0; i < ippGetCount(value); ++i)
            job.reasons.append(QString::fromUtf8(ippGetString(value, i, nullptr)));
    }
    job.impressionsCompleted = readInteger(response, "job-impressions-completed", IPP_TAG_INTEGER);
    if (ipp_attribute_t* const value =
            response ? ippFindAttribute(response, "job-printer-state-reasons", IPP_TAG_KEYWORD) : nullptr) {
        for (int i = 0; i < ippGetCount(value); ++i)
            job.printerReasons.append(QString::fromUtf8(ippGetString(value, i, nullptr)));
    }
    // IPP_TAG_ZERO matches any value tag; only keyword or name values are kept, and any other tag
    // leaves holdUntil empty.
    if (ipp_attribute_t* const value =
            response ? ippFindAttribute(response, "job-hold-until", IPP_TAG_ZERO) : nullptr) {
        if (ippGetValueTag(value) == IPP_TAG_KEYWORD || ippGetValueTag(value) == IPP_TAG_NAME)
            job.holdUntil = QString::fromUtf8(ippGetString(value, 0, nullptr));
    }
    return job;
}

QString readName(ipp_t* response, const char* attribute)
{
    ipp_attribute_t* const name = response ? ippFindAttribute(response, attribute, IPP_TAG_NAME) : nullptr;
    return name ? QString::fromUtf8(ippGetString(name, 0, nullptr)) : QString();
}

int readInteger(ipp_t* response, const char* attribute, ipp_tag_t tag)
{
    ipp_attribute_t* const value = response ? ippFindAttribute(response, attribute, tag) : nullptr;
    // A value of 0 cannot be told apart from an attribute that is absent.
    return value ? ippGetInteger(value, 0) : 0;
}

QString inBrackets(const QString& message)
{
    // A message box as wide as a long run without spaces would cut it: it is kept short, and such runs may
    // break anywhere (a zero-width space after every few characters).
    constexpr qsizetype kLongest = 200;
    constexpr qsizetype kLongestRun = 30;
    QString text = message;
    // For example, a 250-character message is cut to 200 characters plus one marker character. If
    // character 200 is the first half of a surrogate pair, the cut falls at 199 so the pair is not
    // split.
    if (text.size() > kLongest) {
        text.truncate(text.at(kLongest - 1).isHighSurrogate() ? kLongest - 1 : kLongest);
        text.append(QChar(0x2026));
    }
    // The caller's sentence goes on after the bracket, so trailing periods would double the
    // punctuation; a message made only of periods ends up empty.
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    QString broken;
    qsizetype run = 0;
    for (const QChar c : std::as_const(text)) {
        broken.append(c);
        // Spaces reset the count. A 65-character run without spaces gets a break after its 30th
        // and its 60th character.
        run = c.isSpace() ? 0 : run + 1;
        if (run == kLongestRun) {
            broken.append(QChar(0x200B));
            run = 0;
        }
    }
    // An empty message gives an empty string, so %2 in the caller's sentence disappears. Otherwise
    // the text is wrapped as a leading space and parentheses.
    return broken.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(broken);
}

QString pausedText(const QString& printer, const PrinterState& state)
{
    // "Paused" is what the server says when it was not given a reason.
    const QString reason = state.message.compare(QLatin1String("Paused"), Qt::CaseInsensitive) == 0
                               ? QString()
                               : inBrackets(state.message);
    return tr("The report is waiting in the queue of the printer \"%1\", which is paused%2. It will print once the "
              "printer is resumed.")
        .arg(printer, reason);
}

bool heldOnPurpose(const JobState& job)
{
    // A job counts as held on purpose when hold-until names anything but "no-hold", or when a
    // reason reports a requested hold or a hold for authentication.
    return (!job.holdUntil.isEmpty() && job.holdUntil != QLatin1String("no-hold")) ||
           job.reasons.contains(QLatin1String("job-hold-until-specified")) ||
           job.reasons.contains(QLatin1String("cups-held-for-authentication"));
}

QString heldText(const QString& printer, const JobState& job)
{
    // The authentication hold is checked first, so its text wins over any hold-until value.
    if (job.reasons.contains(QLatin1String("cups-held-for-authentication"))) {
        return tr("The report is held in the queue of the printer \"%1\" until the print server is given a user "
                  "name and password.")
            .arg(printer);
    }
    // The periods CUPS knows by name.
    static const std::pair<const char*, const char*> periods[] = {
        {"day-time", QT_TRANSLATE_NOOP("CupsClient", "the day")},
        {"evening", QT_TRANSLATE_NOOP("CupsClient", "the evening")},
        {"night", QT_TRANSLATE_NOOP("CupsClient", "the night")},
        {"second-shift", QT_TRANSLATE_NOOP("CupsClient", "the second shift")},
        {"third-shift", QT_TRANSLATE_NOOP("CupsClient", "the third shift")},
        {"weekend", QT_TRANSLATE_NOOP("CupsClient", "the weekend")},
    };
    QString until;
    // The keyword must match exactly; an unknown keyword leaves until empty.
    for (const auto& [keyword, words] : periods) {
        if (job.holdUntil == QLatin1String(keyword))
            until = tr(words);
    }
    // A time of day, which the server counts in UTC.
    QTime utc = QTime::fromString(job.holdUntil, QStringLiteral("HH:mm:ss"));
    // A time without seconds is tried second, so both "18:00:00" and "18:00" are read.
    if (!utc.isValid())
        utc = QTime::fromString(job.holdUntil, QStringLiteral("HH:mm"));
    if (utc.isValid()) {
        // The hold time is set on today's date in UTC, then shown as a local time in the user's
        // locale's short format.
        const QDateTime at(QDate::currentDate(), utc, QTimeZone::utc());
        until = QLocale().toString(at.toLocalTime().time(), QLocale::ShortFormat);
    }
    // Neither a named period nor a time was read: the generic held text follows.
    if (!until.isEmpty()) {
        return tr("The report is held in the queue of the printer \"%1\" until %2. It will print then.")
            .arg(printer, until);
    }
    return tr("The report is held in the queue of the printer \"%1\". It will print once it is released there.")
        .arg(printer);
}

QString unreachableText(const QString& printer, const PrinterState& state)
{
    return tr("The report is waiting in the queue of the printer \"%1\", which cannot be reached%2. It will print "
              "once the printer can be reached.")
        .arg(printer, inBrackets(state.message));
}

QString notYetPrintedText(const QString& printer, const PrinterState& state)
{
    return tr("The report is waiting in the queue of the printer \"%1\", which has not printed it yet%2. It will print "
              "once the printer can take it.")
        .arg(printer, inBrackets(state.message));
}

bool cannotBeReached(const QStringList& printerReasons)
{
    for (const QString& reason : printerReasons) {
        // Prefixes are matched because IPP printer-state-reasons may carry severity suffixes such
        // as "-error" or "-report"; "connecting-to-device" is compared whole.
        if (reason.startsWith(QLatin1String("offline")) || reason.startsWith(QLatin1String("timed-out")) ||
            reason == QLatin1String("connecting-to-device"))
            return true;
    }
    return false;
}

} // namespace orvana::PrinterAnswers
