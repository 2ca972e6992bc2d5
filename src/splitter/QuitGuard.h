#pragma once

#include <QObject>

#include <functional>

// Asks before the application quits while `busy()` holds (the launcher's Salir and the end
// signals both quit the application). The question comes before any window closes: a No
// leaves everything as it was, a Yes calls `agreed` and lets the quit go on.
class QuitGuard : public QObject
{
    Q_OBJECT
public:
    QuitGuard(QString question, std::function<bool()> busy, std::function<void()> agreed,
              QObject *parent = nullptr);
    ~QuitGuard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_question;
    std::function<bool()> m_busy;
    std::function<void()> m_agreed;
    bool m_asking = false;
    bool m_quitting = false;
};
