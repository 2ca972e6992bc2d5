#pragma once

#include "shutdownlog/ShutdownLogFile.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class ToolHost;

// Horalog: while recording, writes the current time and date to the shutdown log once a
// second, so that the next run can tell when the computer stopped.
class Thoralog : public QWidget
{
    Q_OBJECT

public:
    explicit Thoralog(ToolHost &host, QWidget *owner = nullptr);
    /// Records into `logPath` in place of the suite's own log.
    Thoralog(ToolHost &host, const QString &logPath, QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *addLabel(const QString &name, const QString &text, const QRect &geometry,
                     bool changing = false);
    QPushButton *addButton(const QString &name, const QString &caption, const QRect &geometry,
                           void (Thoralog::*handler)());

    void FormShow();
    void Timer1Timer();
    void b1Click();
    void b2Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton2Click();

    ToolHost &m_host;
    ShutdownLogFile m_log;

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label6 = nullptr;
    QPushButton *b1 = nullptr;
    QPushButton *b2 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QLabel *Label7 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QTimer *Timer1 = nullptr;
};
