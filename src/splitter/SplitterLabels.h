#pragma once

#include <QString>

class QLabel;
class QWidget;

// The two kinds of label both tabs of the splitter show.
namespace SplitterLabels {
/// A bold maroon caption.
QLabel *heading(const QString &text, const QString &name, QWidget *parent);
/// A value that starts at "0".
QLabel *value(const QString &name, QWidget *parent);
} // namespace SplitterLabels
