#pragma once

#include <QColor>
#include <QLabel>

namespace orvana {

// A hyperlink label: a web link or a mail link that opens through the desktop's default program.
// It starts in its font colour without underline, turns to the active colour and underlined under the mouse,
// and to the inactive colour without any style once the mouse has left, so a visited link stays marked.
// As links are, it is reached with Tab, opened with Enter or Space, and read out as a link.
class UrlLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(LinkType linkType READ linkType WRITE setLinkType)
    Q_PROPERTY(QString url READ url WRITE setUrl)
    Q_PROPERTY(QString mailSubject READ mailSubject WRITE setMailSubject)
    Q_PROPERTY(QString mailBody READ mailBody WRITE setMailBody)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QColor activeColor READ activeColor WRITE setActiveColor)
    Q_PROPERTY(QColor inactiveColor READ inactiveColor WRITE setInactiveColor)

public:
    // Web: the url is a web address, with or without its scheme. Mail: the url is a mail address.
    enum class LinkType { Web, Mail };
    Q_ENUM(LinkType)

    explicit UrlLabel(QWidget* parent = nullptr);

    LinkType linkType() const { return m_linkType; }
    void setLinkType(LinkType type) { m_linkType = type; }
    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }
    QString mailSubject() const { return m_mailSubject; }
    void setMailSubject(const QString& subject) { m_mailSubject = subject; }
    QString mailBody() const { return m_mailBody; }
    void setMailBody(const QString& body) { m_mailBody = body; }

    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& color);
    QColor activeColor() const { return m_activeColor; }
    void setActiveColor(const QColor& color) { m_activeColor = color; }
    QColor inactiveColor() const { return m_inactiveColor; }
    void setInactiveColor(const QColor& color) { m_inactiveColor = color; }

    // The address a click opens, fully encoded.
    QString linkText() const;

    // A mailto link (RFC 6068): every character of the address, subject and body that the standard does not
    // allow as it stands is percent-encoded as UTF-8, and each line break of the body becomes CR LF.
    static QString mailtoLink(const QString& address, const QString& subject, const QString& body);

    // What a click, Enter or Space does: hands the link to the desktop's default program.
    void openLink();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showState(const QColor& color, bool underline);

    LinkType m_linkType = LinkType::Web;
    QString m_url;
    QString m_mailSubject;
    QString m_mailBody;
    QColor m_fontColor{Qt::red};
    QColor m_activeColor{Qt::red};
    QColor m_inactiveColor{Qt::blue};
};

} // namespace orvana
