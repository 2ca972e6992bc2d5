#include "mail/Tpostil.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/FileChoice.h"
#include "common/IniFile.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/ToolHost.h"
#include "common/WhiteBackground.h"
#include "mail/ConnectionTest.h"
#include "mail/MailAddress.h"
#include "mail/MailboxStatus.h"
#include "mail/MailError.h"
#include "mail/MailPictures.h"
#include "mail/MailSettings.h"
#include "mail/PostilControls.h"
#include "mail/PostilHelp.h"
#include "mail/SendCheck.h"
#include "mail/SendReport.h"
#include "mail/TextFit.h"
#include "mail/Tleemsg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {
const QString NoSettingsFile = QStringLiteral("noexiste");
} // namespace

Tpostil::Tpostil(ToolHost &host, Tleemsg &viewer, QWidget *owner,
                 std::optional<PredefinedAccount> account, SecretStore secrets)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_host(host),
      m_viewer(viewer), m_account(std::move(account)), m_secrets(std::move(secrets)),
      m_remember(MailSettings::smtpSection())
{
    setObjectName(QStringLiteral("Tpostil"));
    setWindowTitle(QStringLiteral("Postil 1.4"));
    m_viewer.setOwner(this);
    setFixedSize(630, 503);
    WhiteBackground::paint(*this);

    SMTP = named(new SmtpClient(this), QStringLiteral("SMTP"));
    POP = named(new Pop3Client(this), QStringLiteral("POP"));
    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer1Timer(); }));

    buildTopBar();
    PageControl1 = named(new QTabWidget(this), QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 32, 630, 471);
    TabSheet1 = named(new QWidget(PageControl1), QStringLiteral("TabSheet1"));
    TabSheet2 = named(new QWidget(PageControl1), QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Envio de e-mails SMTP"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Conexión POP3"));
    buildSendPage(TabSheet1);
    buildMailboxPage(TabSheet2);
    TabSheet2->installEventFilter(this);
    fitToFont();
    wireClients();
    ScreenCentre::place(*this);
}

// The clients are children, deleted after this window's members are gone; a socket they close
// then must reach none of this window's handlers.
Tpostil::~Tpostil()
{
    POP->disconnect();
    SMTP->disconnect();
}

void Tpostil::buildTopBar()
{
    Panel1 = named(new QFrame(this), QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 630, 32);
    Panel1->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: rgb(37, 53, 94); } "
                                         "QFrame#Panel1 QCheckBox { color: white; } "
                                         "QFrame#Panel1 QPushButton { color: white; }"));
    recuerdaono =
        named(new QCheckBox(QStringLiteral("Recordar los datos principales al salir"), Panel1),
              QStringLiteral("recuerdaono"));
    recuerdaono->setGeometry(8, 6, 320, 20);
    SpeedButton6 = PostilControls::button(Panel1, QStringLiteral("SpeedButton6"),
                                          QStringLiteral("Minimizar"), QRect(440, 4, 90, 24));
    SpeedButton7 = PostilControls::button(Panel1, QStringLiteral("SpeedButton7"),
                                          QStringLiteral("Salir"), QRect(534, 4, 90, 24));
    connect(recuerdaono, &QCheckBox::clicked, this,
            ErrorGuard::guarded([this](bool checked) { recuerdaonoMouseUp(checked); }));
    connect(SpeedButton6, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(SpeedButton7, &QPushButton::clicked, this, &QWidget::close);
}

void Tpostil::fitToFont()
{
    // Where the desktop's font needs more room than the design gave a text, its control
    // grows, what stands right of it moves along, and the window widens by the most any row
    // needed; the wide controls take up the rest.
    const int server = TextFit::widenRow({authLabel, FlatComboBox1});
    const int buttons = TextFit::widenRow({b3, b7, b6});
    const int hints = std::max(TextFit::widenRow({Label15}), TextFit::widenRow({Label13}));
    const int heading = std::max(0, lvFiles->header()->sectionSizeHint(0) +
                                        2 * lvFiles->frameWidth() - lvFiles->width());
    const int extra = std::max({server, buttons, hints, heading});

    TextFit::widen({LabeledEdit2, LabeledEdit3, FlatEdit1, GroupBox5, GroupBox9}, server);
    TextFit::shift({GroupBox4}, server);
    TextFit::widen({GroupBox4, LabeledEdit5, remite, LabeledEdit7, cc, bcc, LabeledEdit1},
                   extra - server);
    TextFit::widen({GroupBox3, Memo1}, extra - heading);
    TextFit::shift({GroupBox2}, extra - heading);
    TextFit::widen({GroupBox2, lvFiles}, heading);
    TextFit::widen({statusbar}, extra);
    TextFit::shift({SpeedButton6, SpeedButton7, b1, b2}, extra);
    TextFit::widen({Panel1, PageControl1, cabeceras, memo2, StatusBar2}, extra);
    cabeceras->setColumnWidth(1, cabeceras->columnWidth(1) + extra);
    setFixedSize(width() + extra, height());
    fitAttachmentColumns();
    paneltapador->setGeometry(0, GroupBox5->height(), GroupBox5->width(), GroupBox5->height());
    paneltapador->hide();
}

void Tpostil::fitAttachmentColumns()
{
    // The content type beside the name, both inside the list: the type takes what it needs up
    // to two fifths, the name the rest.
    const int inside = lvFiles->maximumViewportSize().width();
    lvFiles->resizeColumnToContents(1);
    const int type = std::min(lvFiles->columnWidth(1), inside * 2 / 5);
    lvFiles->setColumnWidth(0, inside - type);
    lvFiles->setColumnWidth(1, type);
}

void Tpostil::wireClients()
{
    SMTP->setClearTextConsent(
        [this](const QString &server, quint16 port) { return allowsClearText(server, port); });
    POP->setClearTextConsent(
        [this](const QString &server, quint16 port) { return allowsClearText(server, port); });

    connect(SMTP, &SmtpClient::status, this, [this](const QString &text) {
        appendStatusLine(text);
        memo2->appendPlainText(text);
    });
    connect(SMTP, &SmtpClient::workBegin, this,
            [this](qint64 total) { appendStatusLine(SendReport::workBegin(total)); });
    connect(SMTP, &SmtpClient::work, this,
            [this](qint64 done) { appendStatusLine(SendReport::work(done)); });
    connect(SMTP, &SmtpClient::workEnd, this, [this] { appendStatusLine(SendReport::workEnd()); });
    connect(SMTP, &SmtpClient::disconnected, this,
            [this] { appendStatusLine(SendReport::disconnected()); });

    connect(POP, &Pop3Client::status, this, &Tpostil::ShowStatus);
    connect(POP, &Pop3Client::disconnected, this,
            [this] { ShowStatus(MailboxStatus::disconnected()); });
    connect(POP, &Pop3Client::work, this, &Tpostil::POPWork);
}

void Tpostil::appendStatusLine(const QString &line)
{
    statusbar->appendPlainText(line);
}

void Tpostil::ShowStatus(const QString &text)
{
    if (m_statusBurst) {
        // The screen shows one text a frame: the label takes the last one when the frame comes.
        m_pendingStatus = text;
    } else {
        statusPanel1->setText(text);
        StatusBar2->repaint();
    }
    emit statusShown(text);
}

void Tpostil::showPendingStatus()
{
    if (m_pendingStatus.isNull())
        return;
    statusPanel1->setText(m_pendingStatus);
    m_pendingStatus = QString();
}

void Tpostil::ResetAttachmentListView()
{
    lvFiles->clear();
    const QIcon picture = MailPictures::picture(0);
    for (const OutgoingMessage::Attachment &part : IdMsgSend.parts) {
        auto *row = new QTreeWidgetItem(lvFiles, {part.fileName, part.contentType});
        row->setIcon(0, picture);
    }
    fitAttachmentColumns();
}

bool Tpostil::allowsClearText(const QString &server, quint16 port)
{
    const QString path = m_host.settingsPath();
    const bool remembers = path != NoSettingsFile;
    if (remembers && MailSettings::clearTextAllowed(IniFile(path), server, port))
        return true;
    if (!Prompter::instance().askYesNo(QStringLiteral("El servidor %1 (puerto %2) no ofrece "
                                                      "cifrado: la contraseña viajaría sin "
                                                      "cifrar. ¿Continuar?")
                                           .arg(server)
                                           .arg(port)))
        return false;
    if (remembers) {
        IniFile ini(path);
        MailSettings::allowClearText(ini, server, port);
    }
    return true;
}

// --- life cycle and settings -------------------------------------------------------------

void Tpostil::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        ErrorGuard::run([this] { FormShow(); });
}

void Tpostil::closeEvent(QCloseEvent *event)
{
    ErrorGuard::run([this] { FormClose(); });
    QWidget::closeEvent(event);
}

bool Tpostil::eventFilter(QObject *watched, QEvent *event)
{
    // The page gets its size from the tab control only when it is laid out: the status bar
    // then goes along its bottom edge, inside it.
    if (watched == TabSheet2 && event->type() == QEvent::Resize) {
        StatusBar2->setGeometry(0, TabSheet2->height() - StatusBar2->height(), TabSheet2->width(),
                                StatusBar2->height());
        if (ProgressBar1->parentWidget() == StatusBar2)
            ProgressBar1->resize(std::min(ProgressBar1->width(), StatusBar2->width() - 403),
                                 ProgressBar1->height());
    }
    return QWidget::eventFilter(watched, event);
}

bool Tpostil::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && !Timer1->isActive())
        Timer1->start();
    return QWidget::event(event);
}

void Tpostil::placeProgressBar()
{
    if (ProgressBar1->x() == 401 && ProgressBar1->parentWidget() == StatusBar2)
        return;
    ProgressBar1->setParent(StatusBar2);
    ProgressBar1->setGeometry(
        401, 2, std::min(frameGeometry().width() - 400 - 8, StatusBar2->width() - 403),
        StatusBar2->height() - 4);
    ProgressBar1->show();
}

void Tpostil::coverServerFields(bool covered)
{
    paneltapador->move(0, covered ? 0 : GroupBox5->height());
    // Parked below the group it would stick out of it: out of sight, it is hidden too.
    paneltapador->setVisible(covered);
    paneltapador->raise();
}

void Tpostil::FormShow()
{
    placeProgressBar();
    const IniFile ini(m_host.settingsPath());
    bool ticked = recuerdaono->isChecked();
    const bool remembered = m_remember.load(ini, ticked);
    recuerdaono->setChecked(ticked);
    if (!remembered)
        return;
    const MailSettings::Stored stored = MailSettings::read(ini, m_secrets);
    m_loading = true;
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    if (stored.smtp.predefined && m_account) {
        coverServerFields(true);
        LabeledEdit2->setText(m_account->host);
        LabeledEdit3->setText(m_account->user);
        FlatEdit1->setText(m_account->password);
        LabeledEdit6->setText(QStringLiteral("25"));
        FlatComboBox1->setCurrentText(PostilControls::SimpleLogin);
        RadioButton1->setChecked(true);
        remite->setEnabled(false);
        remite->setText(m_account->sender);
    } else {
        RadioButton2->setChecked(true);
        LabeledEdit2->setText(stored.smtp.host);
        LabeledEdit3->setText(stored.smtp.user);
        LabeledEdit6->setText(stored.smtp.port);
        FlatEdit1->setText(stored.smtp.password);
    }
    LabeledEdit5->setText(stored.smtp.senderName);
    if (remite->isEnabled())
        remite->setText(stored.smtp.sender);
    servidor->setText(stored.pop3.host);
    puerto->setText(stored.pop3.port);
    UserID->setText(stored.pop3.user);
    password->setText(stored.pop3.password);
    if (!stored.unreadable.isEmpty())
        Prompter::instance().message(
            QStringLiteral("No se ha podido leer la contraseña guardada (%1): se guardó con "
                           "otra clave. Escríbela de nuevo.")
                .arg(stored.unreadable.join(QStringLiteral(", "))));
}

void Tpostil::FormClose()
{
    Timer1->stop();
    IniFile ini(m_host.settingsPath());
    if (!m_remember.beginSave(ini, recuerdaono->isChecked()))
        return;
    MailSettings::Smtp smtp{LabeledEdit2->text(), LabeledEdit3->text(),      LabeledEdit6->text(),
                            FlatEdit1->text(),    RadioButton1->isChecked(), LabeledEdit5->text(),
                            remite->text()};
    const MailSettings::Pop3 pop3{servidor->text(), puerto->text(), UserID->text(),
                                  password->text()};
    MailSettings::write(ini, m_secrets, smtp, RadioButton2->isChecked(), pop3);
}

void Tpostil::recuerdaonoMouseUp(bool checked)
{
    IniFile ini(m_host.settingsPath());
    m_remember.toggled(ini, checked, Prompter::instance());
}

void Tpostil::RadioButton1Click()
{
    if (!m_account)
        return;
    coverServerFields(true);
    LabeledEdit2->setText(m_account->host);
    LabeledEdit3->setText(m_account->user);
    FlatEdit1->setText(m_account->password);
    LabeledEdit6->setText(QStringLiteral("25"));
    FlatComboBox1->setCurrentText(PostilControls::SimpleLogin);
    for (QWidget *field : std::initializer_list<QWidget *>{LabeledEdit2, LabeledEdit3, FlatEdit1,
                                                           LabeledEdit6, FlatComboBox1})
        field->hide();
    remite->setEnabled(false);
    remite->setText(m_account->sender);
}

void Tpostil::RadioButton2Click()
{
    LabeledEdit2->clear();
    LabeledEdit3->clear();
    FlatEdit1->clear();
    LabeledEdit6->setText(QStringLiteral("25"));
    FlatComboBox1->setCurrentText(PostilControls::NoLogin);
    coverServerFields(false);
    remite->setEnabled(true);
    remite->clear();
    for (QWidget *field : std::initializer_list<QWidget *>{LabeledEdit2, LabeledEdit3, FlatEdit1,
                                                           LabeledEdit6, FlatComboBox1})
        field->show();
}

// --- sending -----------------------------------------------------------------------------

void Tpostil::SpeedButton1Click()
{
    // The waits below run the event loop; a second press meanwhile does nothing.
    if (m_sending)
        return;
    m_sending = true;
    const auto done = qScopeGuard([this] { m_sending = false; });

    for (const auto &[field, caption, required] :
         {std::tuple{LabeledEdit7, QStringLiteral("E-mail destino"), true},
          std::tuple{cc, QStringLiteral("CC"), false},
          std::tuple{bcc, QStringLiteral("BCC"), false}}) {
        const QString problem = SendCheck::addressProblem(caption, field->text(), required);
        if (!problem.isEmpty()) {
            Prompter::instance().message(SendReport::notSent(problem));
            field->setFocus();
            return;
        }
    }
    if (IdMsgSend.parts.isEmpty() &&
        SendCheck::mentionsAttachment(LabeledEdit1->text(), Memo1->toPlainText()) &&
        !Prompter::instance().askYesNo(SendReport::forgottenAttachment()))
        return;

    memo2->clear();
    appendStatusLine(SendReport::waiting());
    IdMsgSend.body = Memo1->toPlainText();
    IdMsgSend.sender = {LabeledEdit5->text(), remite->text().trimmed()};
    IdMsgSend.to = AddressList::parse(LabeledEdit7->text());
    IdMsgSend.cc = AddressList::parse(cc->text());
    IdMsgSend.bcc = AddressList::parse(bcc->text());
    IdMsgSend.subject = LabeledEdit1->text();

    const SmtpClient::Account account = smtpAccount();

    QTemporaryFile composed(QDir::tempPath() + QStringLiteral("/postil-XXXXXX.eml"));
    if (!composed.open())
        throw InOutError(EACCES);
    MessageComposer::writeResponsively(IdMsgSend, composed.fileName());

    SMTP->connectToServer(account);
    QString failure;
    try {
        composed.seek(0);
        SMTP->send(IdMsgSend.sender.address, IdMsgSend.recipients(), composed, composed.size());
    } catch (const KorError &error) {
        failure = SendReport::reason(error);
    }
    SMTP->disconnectFromServer();
    if (!failure.isEmpty()) {
        appendStatusLine(SendReport::notSentLine());
        Prompter::instance().message(SendReport::notSent(failure));
        return;
    }
    Prompter::instance().message(SendReport::sent());
}

SmtpClient::Account Tpostil::smtpAccount() const
{
    SmtpClient::Account account;
    account.authentication = FlatComboBox1->currentText() == PostilControls::NoLogin
                                 ? SmtpClient::Authentication::Default
                                 : SmtpClient::Authentication::SimpleLogin;
    account.user = LabeledEdit3->text();
    account.password = FlatEdit1->text();
    account.host = LabeledEdit2->text().trimmed();
    account.port = PostilControls::portNumber(LabeledEdit6->text());
    return account;
}

Pop3Client::Account Tpostil::pop3Account() const
{
    return {servidor->text().trimmed(), PostilControls::portNumber(puerto->text()), UserID->text(),
            password->text()};
}

void Tpostil::probarconexionClick()
{
    if (m_sending || m_mailboxBusy)
        return;
    m_sending = true;
    const auto done = qScopeGuard([this] { m_sending = false; });
    const auto consent = [this](const QString &server, quint16 port) {
        return allowsClearText(server, port);
    };
    QStringList reports;
    if (!LabeledEdit2->text().trimmed().isEmpty()) {
        const SmtpClient::Account account = smtpAccount();
        reports << ConnectionTest::report(QStringLiteral("SMTP"), account.host, account.port,
                                          ConnectionTest::smtp(account, consent));
    }
    if (!servidor->text().trimmed().isEmpty()) {
        const Pop3Client::Account account = pop3Account();
        reports << ConnectionTest::report(QStringLiteral("POP3"), account.host, account.port,
                                          ConnectionTest::pop3(account, consent));
    }
    if (reports.isEmpty())
        reports << QStringLiteral("Escribe el servidor SMTP (Host) o el servidor POP3 para probar "
                                  "la conexión.");
    Prompter::instance().message(reports.join(QStringLiteral("\n\n")));
}

void Tpostil::SpeedButton2Click()
{
    SMTP->abort();
}

void Tpostil::SpeedButton3Click()
{
    m_host.showHelp(PostilHelp::lines());
}

void Tpostil::SpeedButton4Click()
{
    const QString path = FileChoice::open(QStringLiteral("Añade un fichero a la lista de envios"));
    if (path.isEmpty())
        return;
    IdMsgSend.addFile(path);
    ResetAttachmentListView();
}

void Tpostil::SpeedButton5Click()
{
    QTreeWidgetItem *row = lvFiles->currentItem();
    if (!row || !row->isSelected())
        return;
    const int index = lvFiles->indexOfTopLevelItem(row);
    if (index < 0 || index >= IdMsgSend.parts.size())
        return;
    IdMsgSend.parts.removeAt(index);
    ResetAttachmentListView();
}
