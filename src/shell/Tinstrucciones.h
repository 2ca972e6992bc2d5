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
    void fillAndShow(const QStringList &lines);

private:
    QPlainTextEdit *Memo1;
};
