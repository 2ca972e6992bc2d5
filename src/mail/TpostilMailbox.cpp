// The mailbox operations of the mail window and the timer that keeps its buttons in step.
#include "mail/Tpostil.h"

#include "common/Prompter.h"
#include "mail/FramePace.h"
#include "mail/HeaderRows.h"
#include "mail/MailboxStatus.h"
#include "mail/MailError.h"
#include "mail/MailPictures.h"
#include "mail/PostilControls.h"
#include "mail/Tleemsg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTreeWidget>

namespace {
// One mailbox operation at a time: the waits run the event loop and the commands share one
// connection.
class Busy
{
public:
    explicit Busy(bool &flag) : m_flag(flag), m_free(!flag) { m_flag = true; }
    ~Busy()
    {
        if (m_free)
            m_flag = false;
    }
    bool free() const { return m_free; }

private:
    bool &m_flag;
    bool m_free;
};
} // namespace

void Tpostil::b1Click()
{
    Busy busy(m_mailboxBusy);
    if (!busy.free())
        return;
    ShowStatus(MailboxStatus::connecting());
    if (POP->isConnected())
        POP->disconnectFromServer();
    POP->connectToServer(pop3Account());
    ShowStatus(MailboxStatus::counting());
    const Pop3Client::Statistics statistics = POP->stat();
    m_messageCount = statistics.count;
    m_mailboxKb = statistics.size / 1024;
    label3->setText(QString::number(m_messageCount));
    Label9->setText(MailboxStatus::size(m_mailboxKb));
    if (m_messageCount == 0)
        ShowStatus(MailboxStatus::empty());
    ShowStatus(MailboxStatus::connected());
}

void Tpostil::b2Click()
{
    if (m_mailboxBusy) {
        // Ends the operation that runs, which then reports the interruption.
        POP->abort();
        return;
    }
    if (!POP->isConnected())
        return;
    Busy busy(m_mailboxBusy);
    try {
        POP->reset();
    } catch (const MailError &) {
        ShowStatus(MailboxStatus::resetRefused());
    }
    POP->disconnectFromServer();
}

void Tpostil::b3Click()
{
    Busy busy(m_mailboxBusy);
    if (!busy.free())
        return;
    m_retrievalMode = QStringLiteral("2");
    ProgressBar1->setMaximum(qMax(m_messageCount, 1));
    ProgressBar1->setValue(0);
    cabeceras->clear();
    const int count = m_messageCount;
    const QIcon picture = MailPictures::picture(1);
    HeaderRows texts(count > 0 ? POP->list() : QHash<int, qint64>());
    // Texts and rows come faster than a screen shows them: the status bar is painted with the
    // rest of the window, once a frame, when the event loop runs.
    m_statusBurst = true;
    const auto burstEnds = qScopeGuard([this] {
        m_statusBurst = false;
        showPendingStatus();
    });
    FramePace pace;
    // Rows below the visible part change nothing on the screen but cost the list a relayout
    // and a repaint each time: once the list is full they join it a few times a second.
    constexpr int RowBatchMs = 100;
    FramePace rowPace(RowBatchMs);
    QList<QTreeWidgetItem *> pending;
    const auto addPending = [&] {
        cabeceras->addTopLevelItems(pending);
        pending.clear();
    };
    // On a failure the list keeps the rows read so far.
    const auto addLast = qScopeGuard(addPending);
    const int visibleRows =
        cabeceras->viewport()->height() / qMax(1, cabeceras->fontMetrics().height());
    POP->headers(
        1, count,
        [&](int number) {
            ShowStatus(MailboxStatus::header(number, count));
            if (pace.due()) {
                // The bar would repaint itself at once on every visible step, a second paint of
                // the window a frame: it moves once a frame, painted with the rest.
                ProgressBar1->setUpdatesEnabled(false);
                ProgressBar1->setValue(number - 1);
                ProgressBar1->setUpdatesEnabled(true);
                showPendingStatus();
                QCoreApplication::processEvents();
            }
        },
        [&](int number, const QByteArray &header) {
            auto *row = new QTreeWidgetItem(texts.texts(number, header));
            row->setIcon(0, picture);
            pending << row;
            if (number <= visibleRows || rowPace.due())
                addPending();
        });
    ProgressBar1->setValue(0);
}

void Tpostil::b7Click()
{
    if (m_mailboxBusy)
        return;
    if (!Prompter::instance().askYesNo(
            QStringLiteral("¿Estas seguro de que quieres borrar los mensajes SELECCIONADOS?"))) {
        Prompter::instance().message(QStringLiteral("Operación abortada"));
        return;
    }
    {
        Busy busy(m_mailboxBusy);
        POP->disconnectFromServer();
    }
    ShowStatus(MailboxStatus::selectedDeleted());
    cabeceras->clear();
    b1Click();
    b3Click();
}

void Tpostil::b6Click()
{
    if (m_mailboxBusy)
        return;
    if (!Prompter::instance().askYesNo(
            QStringLiteral("¿Estas seguro de que quieres borrar TODOS los mensajes?"))) {
        Prompter::instance().message(QStringLiteral("Operación abortada"));
        return;
    }
    if (m_messageCount == 0) {
        Prompter::instance().message(QStringLiteral("No hay mensajes a borrar"));
        return;
    }
    {
        Busy busy(m_mailboxBusy);
        m_retrievalMode = QStringLiteral("2");
        ProgressBar1->setMaximum(m_messageCount);
        ProgressBar1->setValue(0);
        for (int number = 1; number <= m_messageCount; ++number) {
            try {
                POP->remove(number);
            } catch (const MailError &) {
                // One message that cannot be marked does not stop the others.
            }
            ProgressBar1->setValue(number);
        }
        ShowStatus(MailboxStatus::allDeleted());
        ProgressBar1->setValue(0);
    }
    b1Click();
    b3Click();
}

void Tpostil::Borrarmensajeseleccionado1Click()
{
    Busy busy(m_mailboxBusy);
    if (!busy.free())
        return;
    for (int index = 0; index < cabeceras->topLevelItemCount(); ++index) {
        QTreeWidgetItem *row = cabeceras->topLevelItem(index);
        if (!row->isSelected() || row->font(0).strikeOut())
            continue;
        POP->remove(index + 1);
        QFont font = row->font(0);
        font.setStrikeOut(true);
        for (int column = 0; column < cabeceras->columnCount(); ++column) {
            row->setFont(column, font);
            row->setForeground(column, QBrush(Qt::gray));
        }
    }
}

void Tpostil::cabecerasDblClick()
{
    QTreeWidgetItem *row = cabeceras->currentItem();
    if (!row || !row->isSelected())
        return;
    Busy busy(m_mailboxBusy);
    if (!busy.free())
        return;
    const QString remembered = statusPanel2->text();
    m_retrievalMode = QStringLiteral("1");
    Msg = std::make_shared<ReceivedMessage>();
    m_viewer.reset();
    ProgressBar1->setMaximum(qMax(1, row->text(3).toInt()));
    ShowStatus(MailboxStatus::importing(row->text(1)));
    try {
        *Msg = ReceivedMessage::parse(POP->retrieve(cabeceras->indexOfTopLevelItem(row) + 1));
    } catch (const MailInterrupted &) {
        throw;
    } catch (const KorError &) {
        Prompter::instance().message(
            QStringLiteral("Se ha producido un error al importar la cabecera del e-mail"));
    }
    m_viewer.fillHeaders(Msg);
    ShowStatus(MailboxStatus::decoding(Msg->parts().size()));
    m_viewer.fillParts(Msg);
    ShowStatus(remembered);
    ProgressBar1->setValue(0);
    m_viewer.showModal();
}

void Tpostil::POPWork(qint64 done)
{
    if (m_retrievalMode == QLatin1String("1")) {
        const int position = int(qMin<qint64>(done, ProgressBar1->maximum()));
        if (ProgressBar1->value() != position)
            ProgressBar1->setValue(position);
    } else if (m_retrievalMode != QLatin1String("2")) {
        return;
    }
    ShowStatus(MailboxStatus::transferred(done));
}

void Tpostil::Timer1Timer()
{
    const bool connected = POP->isConnected();
    for (QLineEdit *field : {servidor, puerto, UserID, password})
        field->setEnabled(!connected);
    if (connected) {
        if (label3->text() != QLatin1String("?")) {
            for (QPushButton *button : {b3, b6, b7})
                button->setEnabled(true);
        }
        b1->setEnabled(false);
        b2->setEnabled(true);
        return;
    }
    label3->setText(QStringLiteral("?"));
    Label9->setText(QStringLiteral("? kb"));
    b1->setEnabled(true);
    for (QPushButton *button : {b2, b3, b6, b7})
        button->setEnabled(false);
}
