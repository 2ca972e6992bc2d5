#pragma once

class QAction;
class QColor;
class QMenu;
class QString;
class QTextEdit;
class QWidget;

// The chat's log: read-only coloured lines, with a menu to copy the selection or clear it.
struct ChatLogPane
{
    QTextEdit *RichEdit2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *copy = nullptr;  // "Copiar al portapapeles"
    QAction *clear = nullptr; // "Limpiar"

    /// Makes the log and its menu inside `window`.
    static ChatLogPane build(QWidget *window);
    /// Adds `text` as a new line in `colour` at the end of `log`, and scrolls to it.
    static void append(QTextEdit &log, const QString &text, const QColor &colour);
};
