#pragma once

#include "shutdownlog/ShutdownLogFile.h"

#include "common/ShutdownHistory.h"
#include "shutdownlog/BootTime.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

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
    using BootClock = std::function<std::optional<BootTime::Boot>()>;

    /// Records into `logPath` in place of the suite's own log, with the history of cuts beside
    /// it; `bootTime` tells when the running system started (by default the kernel's figure).
    Thoralog(ToolHost &host, const QString &logPath, BootClock bootTime = {},
             QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *addLabel(const QString &name, const QString &text, const QRect &geometry);
    QPushButton *addButton(const QString &name, const QString &caption, const QRect &geometry,
                           void (Thoralog::*handler)());

    void FormShow();
    void Timer1Timer();
    void b1Click();
    void b2Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton2Click();
    void exportarClick();
    void saltosClick();
    /// Notes this boot and the cut that ended the previous session, before the first tick
    /// overwrites its last record.
    void noteBoot();
    void showLastCut();

    ToolHost &m_host;
    ShutdownLogFile m_log;
    ShutdownHistory m_history;
    BootClock m_bootTime;
    /// The boot as it was last noted, to see the clock being set while recording.
    std::optional<BootTime::Boot> m_noted;

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label6 = nullptr;
    QPushButton *b1 = nullptr;
    QPushButton *b2 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QPushButton *exportar = nullptr;
    QPushButton *saltos = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label7 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QTimer *Timer1 = nullptr;
};
