#include "widgets/UrlLabel.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QUrl>

namespace orvana {

namespace {

Q_LOGGING_CATEGORY(lcLinks, "orvana.links")

// Characters that may stand unencoded in a mailto address and in a header value; "+" is encoded all the same,
// because some mail programs read it as a blank, and "&", "=", "#", "%" and "?" in an address always are.
const QByteArray kAddressKeep = QByteArrayLiteral("!$'()*,;:@");
const QByteArray kValueKeep = QByteArrayLiteral("!$'()*,;:@/?");

QString Encoded(const QString& text, const QByteArray& keep)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

} // namespace

UrlLabel::UrlLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    setFontColor(m_fontColor);
}

void UrlLabel::setFontColor(const QColor& color)
{
    // Before the mouse has come by: the font's colour, and an underline the font carries is taken off.
    m_fontColor = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    QFont f = font();
    f.setUnderline(false);
    setFont(f);
}

QString UrlLabel::mailtoLink(const QString& address, const QString& subject, const QString& body)
{
    QString crlfBody = body;
    crlfBody.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QStringLiteral("mailto:") + Encoded(address, kAddressKeep) + QStringLiteral("?Subject=") +
           Encoded(subject, kValueKeep) + QStringLiteral("&Body=") + Encoded(crlfBody, kValueKeep);
}

QString UrlLabel::linkText() const
{
    if (m_linkType == LinkType::Mail)
        return mailtoLink(m_url, m_mailSubject, m_mailBody);
    // A bare host name would be taken for a file path; the site is a web address.
    if (m_url.contains(QStringLiteral("://")))
        return m_url;
    return QStringLiteral("http://") + m_url;
}

// Under the mouse and after it, the text has exactly the one style or none.
void UrlLabel::showState(const QColor& color, bool underline)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    QFont f = font();
    f.setUnderline(underline);
    f.setBold(false);
    f.setItalic(false);
    f.setStrikeOut(false);
    setFont(f);
}

void UrlLabel::enterEvent(QEnterEvent* event)
{
    showState(m_activeColor, true);
    QLabel::enterEvent(event);
}

void UrlLabel::leaveEvent(QEvent* event)
{
    showState(m_inactiveColor, false);
    QLabel::leaveEvent(event);
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || m_url.isEmpty())
        return;
    // As with the shell's "open", a link no program takes shows nothing; the log says which.
    if (!QDesktopServices::openUrl(QUrl::fromEncoded(linkText().toLatin1(), QUrl::StrictMode)))
        qCWarning(lcLinks).noquote() << "No program opened the link" << linkText();
}

} // namespace orvana
