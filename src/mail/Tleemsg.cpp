/*
 * Shows one received message in a fixed-size window: header labels above, and tabs for the text,
 * its HTML rendering and the attachments. fillHeaders() and fillParts() load it, and fillParts()
 * keeps a share of the message, from which both save commands later take the attachment data. Text
 * reaches the HTML tab indirectly: a change in Memo1 starts Timer1, whose handler writes the text
 * to a file in the user's temporary folder and has WebBrowser1 display that file.
 */
#include "mail/Tleemsg.h"

#include "common/AtomicFile.h"
#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/FileChoice.h"
#include "common/PrivateFolder.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/WhiteBackground.h"
#include "mail/AttachmentFile.h"
#include "mail/LocalHtmlView.h"
#include "mail/MailPictures.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

namespace {

const QString Unknown = QStringLiteral("<<Indeterminado>>");

// Converts the date from the sender's offset to local time: 10:00 +0000 reads 12:00:00 on a
// desktop two hours ahead. The month name follows the default locale, and an unreadable date gives
// an empty text.
QString dateText(const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    return QLocale().toString(date.toLocalTime(), QStringLiteral("dd MMM yyyy HH:mm:ss"));
}

} // namespace

Tleemsg::Tleemsg(QWidget *owner) : QWidget(owner, Qt::Window | Qt::Dialog)
{
    setObjectName(QStringLiteral("Tleemsg"));
    // Not the blank caption of old: a screen reader names the window by its title.
    setWindowTitle(QStringLiteral("Mensaje recibido"));
    setFixedSize(584, 373);
    setWindowModality(Qt::ApplicationModal);
    WhiteBackground::paint(*this);

    buildHeaderPanel();
    buildPages();

    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // Single shot, and start() on a running timer begins the second again, so a burst of text
    // changes ends in one file write.
    Timer1->setSingleShot(true);
    // Timer1Timer() throws InOutError, and Qt does not support exceptions leaving a slot through
    // its event loop; hence the guarded wrapper, used for the menu actions too.
    connect(Timer1, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer1Timer(); }));
    // QTimer::start has overloads, so the one without arguments must be picked explicitly; it
    // keeps the interval set above.
    connect(Memo1, &QPlainTextEdit::textChanged, Timer1, qOverload<>(&QTimer::start));
    // Started once by hand so the HTML page is filled even if Memo1 never changes.
    Timer1->start();
    ScreenCentre::place(*this);
}

void Tleemsg::buildHeaderPanel()
{
    auto *frame = new QFrame(this);
    Panel1 = named(frame, QStringLiteral("Panel1"));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(0, 0, 584, 132);
    // A child widget otherwise shows its parent's background, and the dark Window colour set below
    // would not be painted behind the white text.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, QColor(37, 53, 94));
    palette.setColor(QPalette::WindowText, Qt::white);
    frame->setPalette(palette);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(1);
    // Pairs each caption with the address of the member that will hold its label, so the loop both
    // creates the labels and stores them.
    const std::array<std::pair<const char *, QLabel **>, 8> rows{{
        {"De", &From},
        {"Para", &Recipients},
        {"Cc", &Cc},
        {"Asunto", &Subject},
        {"Fecha", &Date},
        {"Prioridad", &Priority},
        {"Acuse de recibo", &Receipt},
        {"Organización", &Organization},
    }};
    // Object names matched to `rows` by index; a field added or moved in one table must be added
    // or moved in the other.
    const std::array<const char *, 8> names{"From", "Recipients", "Cc",      "Subject",
                                            "Date", "Priority",   "Receipt", "Organization"};
    // The value labels are set to plain text because QLabel otherwise detects markup by itself: a
    // subject such as "<b>Hola</b>" must appear as written, not in bold.
    for (int i = 0; i < int(rows.size()); ++i) {
        auto *caption = new QLabel(QString::fromUtf8(rows[i].first), frame);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        *rows[i].second = named(new QLabel(frame), QString::fromLatin1(names[i]));
        (*rows[i].second)->setTextFormat(Qt::PlainText);
        grid->addWidget(caption, i, 0);
        grid->addWidget(*rows[i].second, i, 1);
    }
    grid->setColumnStretch(1, 1);
}

void Tleemsg::buildPages()
{
    PageControl1 = named(new QTabWidget(this), QStringLiteral("PageControl1"));
    // Starts 2 pixels below the 132-pixel header panel and ends at 134 + 239 = 373, the fixed
    // window height; a change to one of these numbers affects the others.
    PageControl1->setGeometry(0, 134, 584, 239);

    Memo1 = spoken(named(new QPlainTextEdit(PageControl1), QStringLiteral("Memo1")),
                   QStringLiteral("Texto plano del mensaje"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    PageControl1->addTab(Memo1, QStringLiteral("Texto plano"));

    WebBrowser1 = spoken(named(new LocalHtmlView(PageControl1), QStringLiteral("WebBrowser1")),
                         QStringLiteral("Texto html del mensaje"));
    PageControl1->addTab(WebBrowser1, QStringLiteral("Texto html"));

    lvMessageParts = spoken(named(new QTreeWidget(PageControl1), QStringLiteral("lvMessageParts")),
                            QStringLiteral("Archivos adjuntos"));
    lvMessageParts->setHeaderLabels({QStringLiteral("Fille Name"), QStringLiteral("Content Type")});
    lvMessageParts->setColumnWidth(0, 150);
    lvMessageParts->setColumnWidth(1, 150);
    lvMessageParts->setRootIsDecorated(false);
    // Several rows can be selected, which is why the command for selected files loops over the
    // list.
    lvMessageParts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvMessageParts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without this policy the list does not emit customContextMenuRequested, and the popup would
    // not open.
    lvMessageParts->setContextMenuPolicy(Qt::CustomContextMenu);
    PageControl1->addTab(lvMessageParts, QStringLiteral("Archivos adjuntos"));

    PopupMenu1 = named(new QMenu(this), QStringLiteral("PopupMenu1"));
    Guardarmensajeseleccionado1 =
        named(PopupMenu1->addAction(QStringLiteral("Guardar fichero seleccionado")),
              QStringLiteral("Guardarmensajeseleccionado1"));
    GuardarTODOSlosmensajes1 =
        named(PopupMenu1->addAction(QStringLiteral("Guardar TODOS los ficheros")),
              QStringLiteral("GuardarTODOSlosmensajes1"));
    connect(lvMessageParts, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // A scroll area reports the click in viewport coordinates, so the viewport must do the
        // mapping; mapping from the list itself would be off by its header and frame.
        PopupMenu1->popup(lvMessageParts->viewport()->mapToGlobal(at));
    });
    connect(Guardarmensajeseleccionado1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { Guardarmensajeseleccionado1Click(); }));
    connect(GuardarTODOSlosmensajes1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { GuardarTODOSlosmensajes1Click(); }));
}

// The name is fixed, so each rendering replaces the file of the previous one. An empty result
// means there is no private folder, which Timer1Timer() turns into an error.
QString Tleemsg::htmlPath()
{
    // The user's own temporary folder: other users may neither read the message nor plant a
    // file in its place.
    const QString folder = PrivateFolder::temporary();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/kortemp.html");
}

void Tleemsg::reset()
{
    Memo1->clear();
    lvMessageParts->clear();
    for (QLabel *label : {From, Cc, Subject, Date, Receipt, Organization, Priority})
        label->setText(Unknown);
}

// A field the message lacks leaves its label blank. Several recipients are joined into one line,
// and the priority appears as its bare number, 3 when the message has the normal one.
void Tleemsg::fillHeaders(const std::shared_ptr<const ReceivedMessage> &message)
{
    From->setText(message->from());
    Recipients->setText(message->recipients().join(QStringLiteral(", ")));
    Cc->setText(message->cc().join(QStringLiteral(", ")));
    Subject->setText(message->subject());
    Date->setText(dateText(message->date()));
    Priority->setText(QString::number(message->priority()));
    Receipt->setText(message->receiptTo());
    Organization->setText(message->organization());
}

// Rows are appended to those already listed, so reset() has to run before another message is
// filled in.
void Tleemsg::fillParts(const std::shared_ptr<const ReceivedMessage> &message)
{
    // Sharing ownership keeps the parts alive for the save commands, however long the window stays
    // open after the caller has let go of the message.
    m_message = message;
    // One picture for every row: each new one would cost its own pixmaps.
    const QIcon picture = MailPictures::picture(2);
    QList<QTreeWidgetItem *> rows;
    const ReceivedMessage::Part *lastText = nullptr;
    for (const ReceivedMessage::Part &part : message->parts()) {
        if (part.kind == ReceivedMessage::Part::Kind::Attachment) {
            auto *row = new QTreeWidgetItem({part.fileName, part.contentType});
            row->setIcon(0, picture);
            rows << row;
        } else {
            // A later text part replaces an earlier one: of a text/plain part followed by a
            // text/html part, the second reaches Memo1 and, through Timer1, the HTML tab. Without
            // text parts Memo1 is left as it is.
            lastText = &part;
        }
    }
    // The tree takes ownership of the rows here.
    lvMessageParts->addTopLevelItems(rows);
    if (lastText)
        Memo1->setPlainText(lastText->text);
}

void Tleemsg::showModal()
{
    // Without this the window manager stacks and focuses the viewer with the launcher, its
    // parent, and the mail window ends up behind both.
    if (m_owner) {
        // Forces the native window into existence; before that windowHandle() is null, and the
        // transient parent must be set before the window is shown.
        winId();
        windowHandle()->setTransientParent(m_owner->window()->windowHandle());
    }
    // show() returns at once. The modality set in the constructor blocks input to the other
    // windows, but the caller's code carries on while the viewer is open.
    show();
    raise();
    activateWindow();
}

// A plain QWidget does not close on Escape as a QDialog does. Escape with a modifier, like other
// keys, goes to the base class.
void Tleemsg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tleemsg::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Hands the focus back to the mail window, unless that window has been hidden or destroyed
    // meanwhile.
    if (m_owner && m_owner->isVisible())
        m_owner->activateWindow();
}

void Tleemsg::Timer1Timer()
{
    Timer1->stop();
    const QString path = htmlPath();
    // A missing folder sets no errno of its own, so a fixed code is thrown; a failed write below
    // reports the errno it left.
    if (path.isEmpty())
        throw InOutError(EACCES);
    // Written whole under a temporary name and renamed.
    if (!AtomicFile::replace(path, Memo1->toPlainText().toUtf8(), AtomicFile::Durability::Buffered))
        throw InOutError(errno);
    // Reached only after the file was replaced, so a failed write leaves the page showing what it
    // had.
    WebBrowser1->display(path);
}

void Tleemsg::Guardarmensajeseleccionado1Click()
{
    // No message is held until fillParts() has run.
    if (!m_message)
        return;
    for (int row = 0; row < lvMessageParts->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = lvMessageParts->topLevelItem(row);
        if (!item->isSelected())
            continue;
        const int index = m_message->findAttachment(item->text(0));
        if (index < 0)
            continue;
        const ReceivedMessage::Part &part = m_message->parts()[index];
        // The attachment's own name, proposed in the folder the suite's last dialog used.
        const QString proposed = FileChoice::startFolder() + QLatin1Char('/') +
                                 AttachmentFile::fitted(AttachmentFile::safeName(
                                     part.fileName, QStringLiteral("adjunto")));
        const QString path = Prompter::instance().saveFileName(
            QStringLiteral("Guardar archivo en..."), proposed, QStringLiteral("Guardar aquí (*)"));
        // Cancelling a dialog skips that file only; the loop goes on to ask about the next
        // selected row.
        if (path.isEmpty())
            continue;
        // Recorded inside the loop, so the dialog for the next selected file can start from the
        // folder just chosen.
        FileChoice::remember(path);
        AttachmentFile::save(path, part.data);
        Prompter::instance().message(QStringLiteral("Proceso terminado"));
    }
}

void Tleemsg::GuardarTODOSlosmensajes1Click()
{
    QString folder =
        FileChoice::folder(QStringLiteral("Selecciona una carpeta para guardar los archivos:"));
    if (folder.isEmpty())
        return;
    // The file name is appended directly below, so the separator must be there; a root folder "/"
    // already ends with one and is not doubled.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (lvMessageParts->topLevelItemCount() > 0 && m_message) {
        lvMessageParts->setCurrentItem(lvMessageParts->topLevelItem(0));
        AttachmentFile::FolderNames names(folder);
        int number = 0;
        // Walks the message's parts and not the rows, so the selection plays no role and the data
        // comes straight from each part.
        for (const ReceivedMessage::Part &part : m_message->parts()) {
            if (part.kind != ReceivedMessage::Part::Kind::Attachment)
                continue;
            // Counts attachments, named ones included, but not text parts: after a text part and
            // "a.pdf", the next attachment gets "adjunto2" as its fallback name.
            ++number;
            const QString name = names.claim(
                AttachmentFile::safeName(part.fileName, QStringLiteral("adjunto%1").arg(number)));
            AttachmentFile::save(folder + name, part.data);
        }
    }
    // One message for the whole run, where the command for selected files reports after each file.
    Prompter::instance().message(QStringLiteral("Proceso terminado"));
}
