#pragma once

#include "common/RememberOnExit.h"
#include "mail/OutgoingMessage.h"
#include "mail/Pop3Client.h"
#include "mail/PredefinedAccount.h"
#include "mail/ReceivedMessage.h"
#include "mail/SecretStore.h"
#include "mail/SmtpClient.h"

#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class QTreeWidget;
class Tleemsg;
class ToolHost;

// "Postil": sends a message with attachments through SMTP and manages a POP3 mailbox whose
// messages open in the viewer.
class Tpostil : public QWidget
{
    Q_OBJECT
public:
    // The host and the viewer are kept as references, so both must outlive this window.
    Tpostil(ToolHost &host, Tleemsg &viewer, QWidget *owner = nullptr,
            std::optional<PredefinedAccount> account = PredefinedAccount::installed(),
            SecretStore secrets = SecretStore());
    ~Tpostil() override;

    /// The first panel of the mailbox's status bar, repainted at once (while headers are
    /// listed, with the next frame).
    void ShowStatus(const QString &text);
    /// Rebuilds the attachment list from the outgoing message's parts.
    void ResetAttachmentListView();

signals:
    /// Every text ShowStatus showed, in order.
    void statusShown(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTopBar();
    void buildSendPage(QWidget *page);
    void buildServerGroup(QWidget *page);
    void buildMailboxPage(QWidget *page);
    void fitToFont();
    void fitAttachmentColumns();
    void wireClients();
    /// Asks once per server and port whether the password may go out unencrypted; a yes is
    /// remembered in the settings file.
    bool allowsClearText(const QString &server, quint16 port);

    void FormShow();
    void FormClose();
    void recuerdaonoMouseUp(bool checked);
    void RadioButton1Click();
    void RadioButton2Click();
    void coverServerFields(bool covered);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    /// Connects to the SMTP and the POP3 server of the window's fields and shows the dialogue.
    void probarconexionClick();
    void appendStatusLine(const QString &line);
    /// The servers, ports and logins the fields hold (a port that is no number throws).
    SmtpClient::Account smtpAccount() const;
    Pop3Client::Account pop3Account() const;
    /// Puts the last text ShowStatus kept during a burst into the status bar.
    void showPendingStatus();

    void placeProgressBar();
    void b1Click();
    // Acts in two ways: while an operation runs it aborts that one and returns; otherwise it
    // resets the session, which drops deletion marks, and then disconnects.
    void b2Click();
    void b3Click();
    void b6Click();
    // Sends no delete itself. It ends the session, which is when a POP3 server carries out the
    // marks set earlier by Borrarmensajeseleccionado1Click, then reconnects and lists again,
    // because message numbers change.
    void b7Click();
    void cabecerasDblClick();
    void Borrarmensajeseleccionado1Click();
    void Timer1Timer();
    // Mode "1" moves the bar, capped at its maximum, and reports; mode "2" only reports. With a
    // maximum of 5000 and 6200 done, the bar stops at 5000 while the status text gets 6200.
    void POPWork(qint64 done);

    ToolHost &m_host;
    Tleemsg &m_viewer;
    std::optional<PredefinedAccount> m_account;
    SecretStore m_secrets;
    RememberOnExit m_remember;
    bool m_sending = false;
    // Held by a scope guard in the mailbox handlers, so an exception clears it too.
    bool m_mailboxBusy = false;
    bool m_loading = false;
    bool m_statusBurst = false;
    QString m_pendingStatus;

    // Window state shared by both pages.
    int m_messageCount = 0;
    // Whole kilobytes, rounded down: 2047 bytes give 1.
    qint64 m_mailboxKb = 0;
    // "1" stands for one message being opened, "2" for listing or deleting many; POPWork ignores
    // other values. The mailbox handlers set it at their start and leave it set afterwards.
    QString m_retrievalMode = QStringLiteral("0");

    OutgoingMessage IdMsgSend;
    SmtpClient *SMTP = nullptr;
    Pop3Client *POP = nullptr;
    // Replaced by a new object for each message opened, not refilled, so a holder of the previous
    // pointer keeps its contents.
    std::shared_ptr<ReceivedMessage> Msg = std::make_shared<ReceivedMessage>();
    QTimer *Timer1 = nullptr;

    QFrame *Panel1 = nullptr;
    QCheckBox *recuerdaono = nullptr;
    QPushButton *SpeedButton6 = nullptr;
    QPushButton *SpeedButton7 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;

    QGroupBox *GroupBox9 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QLineEdit *LabeledEdit2 = nullptr;
    QLineEdit *LabeledEdit3 = nullptr;
    QLineEdit *FlatEdit1 = nullptr;
    QLineEdit *LabeledEdit6 = nullptr;
    QComboBox *FlatComboBox1 = nullptr;
    QLabel *authLabel = nullptr;
    QLabel *paneltapador = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QLineEdit *LabeledEdit5 = nullptr;
    QLineEdit *remite = nullptr;
    QLineEdit *LabeledEdit7 = nullptr;
    QLineEdit *cc = nullptr;
    QLineEdit *bcc = nullptr;
    QLineEdit *LabeledEdit1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QTreeWidget *lvFiles = nullptr;
    QPushButton *SpeedButton4 = nullptr;
    QPushButton *SpeedButton5 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QPushButton *probarconexion = nullptr;
    QPlainTextEdit *statusbar = nullptr;

    QLineEdit *servidor = nullptr;
    QLineEdit *puerto = nullptr;
    QLineEdit *UserID = nullptr;
    QLineEdit *password = nullptr;
    QPushButton *b1 = nullptr;
    QPushButton *b2 = nullptr;
    QPushButton *b3 = nullptr;
    QPushButton *b7 = nullptr;
    QPushButton *b6 = nullptr;
    // Also serves as state: Timer1Timer enables the list and delete buttons only when this no
    // longer reads "?".
    QLabel *label3 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label15 = nullptr;
    QLabel *Label13 = nullptr;
    // Rows stand in message order: index + 1 is the number given to retrieve and remove, so row 4
    // is message 5. Sorting the list or removing single rows would make both act on the wrong
    // message.
    QTreeWidget *cabeceras = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Borrarmensajeseleccionado1 = nullptr;
    QPlainTextEdit *memo2 = nullptr;
    QStatusBar *StatusBar2 = nullptr;
    QLabel *statusPanel1 = nullptr;
    QLabel *statusPanel2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
};
