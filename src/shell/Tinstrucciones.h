#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

// The help window all tools share: each fill replaces the previous text.
class Tinstrucciones : public QWidget
{
    Q_OBJECT
public:
    explicit Tinstrucciones(QWidget *owner = nullptr);

    /// Clears the text, appends `lines` one by one, shows the window and brings it to the front.
    /// The title names `tool`, the tool whose help it shows (the suite when empty).
    void fillAndShow(const QStringList &lines, const QString &tool = QString());

    /// "Ayuda de <tool>", "Ayuda de Korvanix" without one.
    static QString title(const QString &tool);

private:
    QPlainTextEdit *Memo1;
};
