/*
 * Makes the splitter's two kinds of label, each a QLabel created under the given parent; placing
 * it in a layout is left to the caller.
 */
#include "splitter/SplitterLabels.h"

#include "common/ControlNames.h"

#include <QLabel>

namespace SplitterLabels {

QLabel *heading(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = named(new QLabel(text, parent), name);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: maroon;"));
    return label;
}

QLabel *value(const QString &name, QWidget *parent)
{
    return named(new QLabel(QStringLiteral("0"), parent), name);
}

} // namespace SplitterLabels
