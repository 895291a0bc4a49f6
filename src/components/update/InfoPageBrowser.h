#pragma once

#include <QTextBrowser>

namespace orvana {

// Shows the update page as it came, and nothing else: no linked resource is fetched (only data: URLs,
// which the page itself carries, are shown) and no link is followed.
class InfoPageBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit InfoPageBrowser(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;

    // Whether the page is small and plain enough to be laid out at once. Qt's rich text takes time that grows
    // with the length of the markup and steeply with nested tables (a megabyte of them holds the GUI thread for
    // minutes, sixteen deep alone for seconds), and neither the parsing nor the layout can be stopped once begun:
    // whatever is shown must be bounded before it reaches the document.
    static bool fitsToShow(QStringView html);
};

} // namespace orvana
