/*
 * Makes the chat's read-only log with its popup menu, and adds coloured lines to it. build
 * connects just the opening of the menu; what the two actions do is up to the caller.
 */
#include "chat/ChatLogPane.h"

#include "chat/ChatTexts.h"
#include "common/ControlNames.h"

#include <QMenu>
#include <QScrollBar>
#include <QTextEdit>

namespace {
// Counted in text blocks; past this number Qt drops blocks from the top.
constexpr int maxLogLines = 20000;
} // namespace

ChatLogPane ChatLogPane::build(QWidget *window)
{
    ChatLogPane pane;
    QTextEdit *log = spoken(named(new QTextEdit(window), QStringLiteral("RichEdit2")),
                            QStringLiteral("Mensajes del chat"));
    pane.RichEdit2 = log;
    log->setReadOnly(true);
    log->setAcceptRichText(false);
    // A flooding participant must not grow the log without end.
    log->document()->setMaximumBlockCount(maxLogLines);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->viewport()->setCursor(Qt::ArrowCursor);
    QPalette palette = log->palette();
    // The Inactive colours apply while the window lacks focus; copying the active ones keeps a
    // selection just as visible then.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    log->setPalette(palette);
    log->setContextMenuPolicy(Qt::CustomContextMenu);
    pane.PopupMenu1 = named(new QMenu(window), QStringLiteral("PopupMenu1"));
    pane.copy = pane.PopupMenu1->addAction(QStringLiteral("Copiar al portapapeles"));
    pane.copy->setObjectName(QStringLiteral("Copiar"));
    pane.clear = pane.PopupMenu1->addAction(QStringLiteral("Limpiar"));
    pane.clear->setObjectName(QStringLiteral("Limpiar"));
    // The menu is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards.
    QObject::connect(
        log, &QWidget::customContextMenuRequested, pane.PopupMenu1,
        [log, menu = pane.PopupMenu1](const QPoint &at) { menu->popup(log->mapToGlobal(at)); });
    return pane;
}

void ChatLogPane::append(QTextEdit &log, const QString &text, const QColor &colour)
{
    // A separate cursor leaves the user's selection in place, so new lines do not overwrite it.
    QTextCursor cursor(log.document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block, so the first line goes there without a blank line
    // above it.
    if (!log.document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(colour);
    // Plain text: nothing a peer sends is read as markup.
    cursor.insertText(ChatTexts::forLog(text), format);
    log.verticalScrollBar()->setValue(log.verticalScrollBar()->maximum());
}
