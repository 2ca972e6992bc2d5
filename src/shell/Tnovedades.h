#pragma once

#include <QWidget>

class QPlainTextEdit;
class ToolHost;

// The suite's release history, newest version first. Edits last until the program ends.
class Tnovedades : public QWidget
{
    Q_OBJECT
public:
    explicit Tnovedades(ToolHost &host, QWidget *owner = nullptr);

private:
    QPlainTextEdit *Memo1;
};
