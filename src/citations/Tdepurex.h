#pragma once

#include <QPoint>
#include <QWidget>

#include <memory>
#include <optional>

class GlobalHotKeys;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class ToolHost;

// Depurex: on the system-wide Ctrl+X, removes the Bible citations from the clipboard's text
// and puts it back; the small window shows the count and slides into the screen's corner.
class Tdepurex : public QWidget
{
    Q_OBJECT

public:
    /// The hot key 555 is the desktop's Ctrl+X from here to the end of the program.
    explicit Tdepurex(ToolHost &host, QWidget *owner = nullptr);
    /// With other hot keys, as tests give.
    Tdepurex(ToolHost &host, std::unique_ptr<GlobalHotKeys> hotKeys, QWidget *owner = nullptr);
    ~Tdepurex() override;

    static constexpr int hotKeyId = 555;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void WMHotKey(int id);
    void capture();
    /// Puts back the text the latest capture replaced, once.
    void DeshacerClick();
    void Timer1Timer();
    void startSlide();

    std::unique_ptr<GlobalHotKeys> m_hotKeys;
    std::optional<QPoint> m_slidFrom;
    int m_stillTicks = 0;                   // ticks the window stayed where the last one found it
    static constexpr int patientTicks = 20; // one second

    QLabel *Label1 = nullptr;
    QLabel *contador = nullptr;
    QLabel *avisoCtrlX = nullptr; // shown while the tool holds Ctrl+X
    QLabel *Panel1 = nullptr;
    QCheckBox *espanol = nullptr; ///< also the citations written in the Spanish way
    QPushButton *Deshacer = nullptr;
    std::optional<QString> m_undo; ///< the clipboard's text before the latest cleaning
    QTimer *Timer1 = nullptr;
};
