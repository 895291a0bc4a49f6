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
};

} // namespace orvana
