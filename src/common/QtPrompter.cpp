/*
 * Shows each prompt as a modal Qt dialog and returns the user's answer once it closes. The texts
 * of messages, questions and input prompts pass through displayText first, while captions and the
 * arguments of the file dialogs go to Qt unchanged. The parent is looked up anew for each dialog
 * and is null when no window of the program is active.
 */
#include "common/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>

namespace {
QWidget *dialogParent()
{
    return QApplication::activeWindow();
}
} // namespace

QString QtPrompter::displayText(const QString &text)
{
    QString shown = text;
    // Pairs go first: if lone "\r" were replaced before them, "a\r\nb" would become "a\n\nb" and
    // show a blank line.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void QtPrompter::message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), displayText(text),
                    QMessageBox::Ok, dialogParent());
    // Without this Qt may take text that looks like markup for rich text and hide its tags.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtPrompter::askYesNo(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), displayText(text),
                    QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.setTextFormat(Qt::PlainText);
    // Any result but Yes, closing the box included, counts as No.
    return box.exec() == QMessageBox::Yes;
}

int QtPrompter::widthForTitle(const QWidget &dialog)
{
    // Window managers draw the title in a bold face beside an icon and three buttons.
    QFont title = dialog.font();
    title.setBold(true);
    constexpr int decorations = 140;
    return QFontMetrics(title).horizontalAdvance(dialog.windowTitle()) + decorations;
}

std::optional<QString> QtPrompter::input(const QString &caption, const QString &prompt,
                                         const QString &initial, bool hidden)
{
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(displayText(prompt));
    dialog.setTextEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(initial);
    // A narrow dialog would cut its own title short. Its layout sets its size, so the room goes
    // to the prompt.
    if (auto *label = dialog.findChild<QLabel *>()) {
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        // The margins lie outside the label but inside the dialog: for a needed width of 340 and
        // margins of 11 on each side, the label gets at least 318.
        label->setMinimumWidth(widthForTitle(dialog) - margins.left() - margins.right());
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty field comes back as an empty string, which callers can tell from the
    // nullopt of a cancel.
    return dialog.textValue();
}

QString QtPrompter::openFileName(const QString &caption, const QString &folder,
                                 const QString &filter)
{
    return QFileDialog::getOpenFileName(dialogParent(), caption, folder, filter);
}

QString QtPrompter::saveFileName(const QString &caption, const QString &folder,
                                 const QString &filter)
{
    return QFileDialog::getSaveFileName(dialogParent(), caption, folder, filter);
}

QString QtPrompter::folderName(const QString &caption, const QString &folder)
{
    return QFileDialog::getExistingDirectory(dialogParent(), caption, folder);
}
