#pragma once

#include <QList>
#include <QRect>
#include <QStyleOptionTab>
#include <QTabBar>

namespace orvana {

// A tab bar whose tabs wrap into as many rows as the width needs, each row stretched to the full width.
// The row holding the current tab is drawn next to the pages, as multi-row tabs are on Windows, and the tab
// under the mouse is highlighted.
class WrappingTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit WrappingTabBar(QWidget* parent = nullptr);

    // The tab at a point of the bar, -1 for none.
    int wrappedTabAt(const QPoint& pos) const;
    // Where a tab is drawn at the bar's present width.
    QRect wrappedTabRect(int index) const;
    int rowCount() const;
    int hoveredTab() const { return m_hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void tabLayoutChange() override;

private:
    struct Layout {
        QList<QRect> rects; // by tab index
        int rows = 0;
    };
    Layout layoutFor(int width) const;
    static QStyleOptionTab::TabPosition rowPosition(const Layout& layout, int index);
    int layoutWidth() const;
    int rowHeight() const;
    int tabWidth(int index) const;
    void setHovered(int index);

    int m_hovered = -1;
    mutable int m_rowsInHint = 0;
};

} // namespace orvana
