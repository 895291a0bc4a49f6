#pragma once

#include <QAccessibleWidget>

class QLabel;

namespace orvana {

// A caption and the value it names, for assistive technology: the value is labelled by the caption and the
// caption is the label for the value (a caption may name more than one), as a buddy would relate them, without
// the access key a buddy gives the caption's text. Both are read as static text; the caption by its accessible
// name where one is set, the value by its text.
class CaptionedValueAccessible : public QAccessibleWidget {
public:
    explicit CaptionedValueAccessible(QLabel* label);

    // Relates value to caption; the interface is used for both from then on.
    static void relate(QLabel* caption, QLabel* value);

    QString text(QAccessible::Text t) const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
};

} // namespace orvana
