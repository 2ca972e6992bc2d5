#pragma once

#include <QDBusConnection>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;
class DropRecorder;
class TDialUp;
class TOnLineDetect;
class Tcortes;
class ToolHost;

// "KOR-ONLINE": watches the connections and, while armed, dials the chosen entry again
// 2.5 seconds after a drop. Keeps watching while hidden.
class Tonlined : public QWidget
{
    Q_OBJECT
public:
    /// Watches NetworkManager on the system bus.
    Tonlined(ToolHost &host, QWidget *owner = nullptr);
    /// Watches NetworkManager on `bus`.
    Tonlined(ToolHost &host, QWidget *owner, const QDBusConnection &bus);

private:
    void buildControls();
    void fitButtons();
    void connectEvents();

    void OnLineDetect1Change();
    void DialUpEntryGet(const QString &name);
    void DialUpEntriesFailed(int code, const QString &text);
    void DialUpAsyncEvent(int state, const QString &text);
    void DialUpActiveConnection(const QString &handle);
    void b1Click();
    void FlatButton1Click();
    void activadoMouseUp();
    void Timer1Timer();
    void informeClick();

    bool entrySelected() const;
    /// Whether a drop now may be redialled; says why not in the log.
    bool mayRedial(const QStringList &gone);
    /// Dials the selected entry in the mode the radio buttons choose.
    void dialSelected();
    void log(const QString &text);

    QCheckBox *activado = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *b1 = nullptr;
    QPushButton *FlatButton1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *connectionPanel = nullptr;
    QLabel *dialPanel = nullptr;
    TOnLineDetect *OnLineDetect1 = nullptr;
    TDialUp *DialUp = nullptr;
    QTimer *Timer1 = nullptr;
    QPushButton *informe = nullptr;
    DropRecorder *recorder = nullptr;
    Tcortes *cortes = nullptr;

    QStringList m_upHandles;     // the connections up at the last change
    QStringList m_meteredSeen;   // entries whose device said it was metered while they were up
    bool m_meteredAsked = false; // asked, for this arming, whether a metered entry is redialled
    bool m_meteredAllowed = false;
};
