#pragma once

#include "common/ToolHost.h"
#include "shell/HintPause.h"
#include "shell/LauncherOptions.h"
#include "shell/OrderlyExit.h"
#include "shell/PasswordLock.h"
#include "shell/SingleInstance.h"
#include "shell/ToolWindows.h"
#include "shell/WindowDragger.h"

#include <QFrame>
#include <QSystemTrayIcon>

#include <map>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTimer;
class QToolButton;
class Tinstrucciones;

// The launcher: the suite's main window, from start-up to the end of the program.
class Tprincipal : public QFrame, public ToolHost
{
    Q_OBJECT
public:
    explicit Tprincipal(LauncherOptions options = {}, QWidget *parent = nullptr);
    ~Tprincipal() override;

    QString settingsPath() const override;
    void showHelp(const QStringList &lines) override;

    /// The status panel's text while the mouse is on no tool button.
    static QString restingNotice();
    static QString secondCopyMessage();
    static QString noTrayForPasswordMessage();

    /// The window opened by the button `objectName`, nullptr before its first press.
    QWidget *toolWindow(const QString &objectName) const;

    // Start-up checks: single instance, then the settings file.
    void Timer2Timer();
    // Tray icon and hint pause.
    void Timer1Timer();
    // The notification-area icon was clicked; only a left click counts.
    void trayClick(QSystemTrayIcon::ActivationReason reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    int clientWidthForHints() const;
    void buildTopRow();
    void buildTabs();
    QToolButton *addToolButton(QWidget *page, const ToolEntry &entry);
    /// Lays out a page's buttons and draws their glyphs, once, when the page is first shown.
    void layOutPage(QWidget *page);
    void toolButtonClick(const ToolEntry &entry);
    void SpeedButton2Click();
    void SpeedButton3Click();
    void ensureTrayIcon(const QString &tip);
    void restore();

    LauncherOptions m_options;
    int m_clientWidth = 576;
    OrderlyExit m_exit; // logout and shutdown end the suite like Salir
    SingleInstance m_instance;
    PasswordLock m_lock;
    ToolWindows m_tools;
    WindowDragger m_dragger;
    HintPause m_hintPause;
    std::map<QObject *, QString> m_hints; // tool button -> its status panel text

    QLabel *Image1;
    QWidget *Panel2;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton3;
    QCheckBox *CheckBox1;
    QTabWidget *PageControl1;
    QLabel *Panel1;
    QLineEdit *dndarchivo;
    QTimer *Timer2;
    QTimer *Timer1;
    QSystemTrayIcon *m_trayIcon = nullptr;
    Tinstrucciones *m_help = nullptr;
};
