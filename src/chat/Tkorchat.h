/*
 * Ties the parts of the chat together in one window. The server, the client, the datagrams, the
 * sounds, the notifier and the idle-time query are plain members, so hosting and joining both work
 * on objects that exist as long as the window does, and destroying the window destroys them too.
 * The timers are members as well, while the controls are raw pointers filled in once the widgets
 * exist. The ToolHost is only referred to and stays the property of the caller.
 */
#pragma once

#include "chat/ChatClient.h"
#include "chat/ChatDatagrams.h"
#include "chat/ChatNotifier.h"
#include "chat/ChatServer.h"
#include "chat/ChatSounds.h"
#include "chat/NickList.h"
#include "chat/SessionIdle.h"

#include <QTimer>
#include <QWidget>

#include <array>

// Names are enough here because these types appear only as pointers and references; code that
// calls their members has to include their headers.
class ToolHost;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTextEdit;
class QToolButton;

// The chat window: hosts a server or joins one, and shows what the participants write.
class Tkorchat : public QWidget
{
    Q_OBJECT

public:
    explicit Tkorchat(ToolHost &host, QWidget *owner = nullptr);
    /// Notifications go to the service on `sessionBus`; the session's idle time is asked there
    /// and of logind on `systemBus`.
    Tkorchat(ToolHost &host, QDBusConnection sessionBus, QDBusConnection systemBus,
             QWidget *owner = nullptr);
    /// As above, with no system bus.
    Tkorchat(ToolHost &host, QDBusConnection sessionBus, QWidget *owner = nullptr);
    /// How often the session's idle time is asked while "Ausente" is ticked.
    void setIdleCheckInterval(int ms) { m_idleCheck.setInterval(ms); }

    // The reference points into the window, so it must not be kept beyond the window's life; the
    // same holds for client().
    ChatServer &server() { return m_server; }
    ChatClient &client() { return m_client; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Qt calls this only for objects on which installEventFilter was called with this window;
    // returning true stops the event from reaching the watched object.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Has to come before the signals of the controls are connected: the widget pointers start
    // null, and QObject::connect with a null sender connects nothing.
    void buildControls();
    void wireControls();
    void wireTimers();
    void wireClient();

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Timer1Timer();
    void Timer3Timer();
    void prenksTimer();
    void midelagTimer();
    void bototicTimer();
    void IconListClick(int strip, int row);
    void Memo3KeyPress();
    void conectausClick(const QListWidgetItem *item);
    void ExpulsarClick();
    void CopiarClick();
    void LimpiarClick();
    void copiasalaClick();
    void showRoom();
    // Milliseconds in 64 bits: a signed 32-bit count would overflow after about 24.8 days.
    void idleAnswered(qint64 idleMs);
    /// Registers the away nick or the own one again, unless someone else holds it.
    void setAway(bool away);

    void messageReceived(const ChatMessageReader::Message &message);
    void showEmoticon(int picture, const QString &nick);
    void addLog(const QString &text, const QColor &colour);
    void addStatusLine(const QString &text);
    void setStatus(const QString &text);
    void setStripsEnabled(bool enabled);
    void playSound(const QString &name);
    void notifyLine(const QString &line);
    void dropClient();
    /// Stops hosting, or leaves the host joined.
    void leave();
    int readPort() const;
    bool nickForgotten() const;

    QFrame *Panel1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QCheckBox *sonidos = nullptr;
    QCheckBox *avisos = nullptr;
    QLineEdit *nick = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *puerto = nullptr;
    QFrame *sala = nullptr; // while hosting: where the others connect
    QLabel *Label3 = nullptr;
    QLabel *salaip = nullptr;
    QPushButton *copiasala = nullptr;
    QCheckBox *historial = nullptr;
    QStringList m_roomAddresses;
    int m_roomPort = 0;
    QTextEdit *RichEdit2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_clear = nullptr;
    QFrame *Panel2 = nullptr;
    QListWidget *conectaus = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *m_expel = nullptr;
    QCheckBox *ausente = nullptr;
    QSpinBox *minutos = nullptr;
    std::array<QListWidget *, 4> IconList{};
    QPlainTextEdit *Memo3 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *statusPanel = nullptr;
    QLabel *lagPanel = nullptr;
    std::array<QFrame *, 4> emoticon{};
    std::array<QLabel *, 4> emotext{};
    std::array<QLabel *, 4> Image{};

    ToolHost &m_host;
    // Members are destroyed in reverse order, so the timers go before the client and the server.
    // Child widgets go later still, in the QWidget destructor, and nothing that runs then may
    // touch these members.
    ChatServer m_server;
    ChatClient m_client;
    ChatDatagrams m_datagrams;
    ChatSounds m_sounds;
    ChatNotifier m_notifier;
    SessionIdle m_idle;
    // setIdleCheckInterval does not start this timer; if it is already running, QTimer begins the
    // wait again with the new interval.
    QTimer m_idleCheck;
    bool m_away = false;
    bool m_toldIdleUnknown = false;
    QTimer Timer1;
    QTimer Timer3;
    QTimer prenks;
    QTimer midelag;
    QTimer bototic;
    // Index 0 is Timer4 and index 3 is Timer7, so m_hideTimers[2] is Timer6.
    std::array<QTimer, 4> m_hideTimers; // Timer4 .. Timer7
    NickList m_nickList;
    QString m_lastHost;
    bool m_toldAboutLostCharacters = false;
};
