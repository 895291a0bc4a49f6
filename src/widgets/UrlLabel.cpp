#include "widgets/UrlLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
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

// A link to a screen reader: its text as its name, and its one action, the one a click or Enter takes.
class UrlLabelAccessible : public QAccessibleWidget {
public:
    explicit UrlLabelAccessible(UrlLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return label()->text();
        return own;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            label()->openLink();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    UrlLabel* label() const { return static_cast<UrlLabel*>(widget()); }
};

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(UrlLabel::staticMetaObject.className()) && object && object->isWidgetType())
        return new UrlLabelAccessible(static_cast<UrlLabel*>(object));
    return nullptr;
}

} // namespace

UrlLabel::UrlLabel(QWidget* parent) : QLabel(parent)
{
    static const bool accessible = (QAccessible::installFactory(&AccessibleFactory), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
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
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    openLink();
}

void UrlLabel::openLink()
{
    if (m_url.isEmpty())
        return;
    // As with the shell's "open", a link no program takes shows nothing; the log says which.
    if (!QDesktopServices::openUrl(QUrl::fromEncoded(linkText().toLatin1(), QUrl::StrictMode)))
        qCWarning(lcLinks).noquote() << "No program opened the link" << linkText();
}

void UrlLabel::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        openLink();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void UrlLabel::focusInEvent(QFocusEvent* event)
{
    update();
    QLabel::focusInEvent(event);
}

void UrlLabel::focusOutEvent(QFocusEvent* event)
{
    update();
    QLabel::focusOutEvent(event);
}

void UrlLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The style's dotted focus frame, as the buttons show it.
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

} // namespace orvana
