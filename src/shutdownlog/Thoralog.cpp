/*
 * Records the current time once a second while switched on, so that after a power cut the last
 * record tells when the power went. Each record overwrites the one before, so switching on first
 * compares the log's last write with this boot and notes the cut in a separate history, before the
 * first tick replaces that evidence. The summary, the CSV export and the list of clock jumps all
 * draw on that history. Button and timer handlers run inside ErrorGuard, so they report a failure
 * by throwing.
 */
#include "shutdownlog/Thoralog.h"

#include "common/AtomicFile.h"
#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/FileChoice.h"
#include "common/FileErrors.h"
#include "common/KorError.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/ToolHost.h"
#include "common/WhiteBackground.h"
#include "shutdownlog/CutReport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

Thoralog::Thoralog(ToolHost &host, QWidget *owner)
    : Thoralog(host, ShutdownLogFile::defaultPath(), {}, owner)
{}

// The history lives in the log's own folder, so another logPath moves both files together. An
// empty bootTime, as the other constructor passes, means the real BootTime::current.
Thoralog::Thoralog(ToolHost &host, const QString &logPath, BootClock bootTime, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      m_host(host), m_log(logPath),
      m_history(QFileInfo(logPath).absolutePath() + QStringLiteral("/cortes.hist")),
      m_bootTime(bootTime ? std::move(bootTime) : BootClock(&BootTime::current))
{
    setObjectName(QStringLiteral("Thoralog"));
    setWindowTitle(QStringLiteral("Horalog 1.2"));
    WhiteBackground::paint(*this);

    addLabel(QStringLiteral("Label4"), QStringLiteral("Hora actual: "), {8, 8, 90, 16});
    Label1 = addLabel(QStringLiteral("Label1"), QString(), {100, 8, 260, 16});
    addLabel(QStringLiteral("Label2"), QStringLiteral("Fecha: "), {8, 26, 90, 16});
    Label3 = addLabel(QStringLiteral("Label3"), QString(), {100, 26, 260, 16});
    addLabel(QStringLiteral("Label5"), QStringLiteral("Último corte: "), {8, 44, 90, 16});
    Label6 = addLabel(QStringLiteral("Label6"), QString(), {100, 44, 260, 16});

    b1 = addButton(QStringLiteral("b1"), QStringLiteral("Activar"), {8, 66, 84, 24},
                   &Thoralog::b1Click);
    b2 = addButton(QStringLiteral("b2"), QStringLiteral("Desactivar"), {96, 66, 84, 24},
                   &Thoralog::b2Click);
    b2->setEnabled(false);
    SpeedButton1 = addButton(QStringLiteral("SpeedButton1"), QStringLiteral("?"), {184, 66, 24, 24},
                             &Thoralog::SpeedButton1Click);
    SpeedButton1->setToolTip(QStringLiteral("ayuda"));
    exportar = addButton(QStringLiteral("exportar"), QStringLiteral("Exportar CSV"),
                         {212, 66, 151, 24}, &Thoralog::exportarClick);
    SpeedButton3 =
        addButton(QStringLiteral("SpeedButton3"), QStringLiteral("Averiguar última desconexión"),
                  {6, 94, 186, 24}, &Thoralog::SpeedButton3Click);
    SpeedButton2 =
        addButton(QStringLiteral("SpeedButton2"), QStringLiteral("Borrar datos almacenados"),
                  {194, 94, 169, 24}, &Thoralog::SpeedButton2Click);

    saltos = addButton(QStringLiteral("saltos"), QStringLiteral("Saltos del reloj"),
                       {6, 122, 186, 24}, &Thoralog::saltosClick);
    saltos->setToolTip(QStringLiteral("Arranques en los que el reloj cambió de hora"));

    Label8 = addLabel(QStringLiteral("Label8"), QString(), {8, 150, 355, 16});
    Label8->setWordWrap(true);
    // Room for the longest summary, so that no text moves the controls below it.
    const QDateTime late(QDate(2026, 12, 28), QTime(23, 58, 58));
    // Measured with word wrap already on, over the two long forms of the summary: the clock-jumped
    // text, and a duration followed by a step. The step of -3600 * 999 s reads "el reloj se atrasó
    // 999 h 00 min".
    int summaryHeight = 0;
    for (const ShutdownCut &longest : {ShutdownCut{late, QDateTime(), true},
                                       ShutdownCut{late, late.addDays(41), false, -3600 * 999}}) {
        Label8->setText(CutReport::summary(longest));
        summaryHeight = std::max(summaryHeight, Label8->heightForWidth(Label8->width()));
    }
    Label8->setFixedHeight(summaryHeight);
    Label8->clear();

    Label7 =
        addLabel(QStringLiteral("Label7"),
                 QStringLiteral("Puedes cerrar Horalog, pero NO Korvanix, sino no funcionará."),
                 {8, Label8->geometry().bottom() + 3, 355, 16});
    QFont bold = Label7->font();
    bold.setBold(true);
    Label7->setFont(bold);
    QPalette maroon = Label7->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label7->setPalette(maroon);
    // In bold the notice is wider than the window: it takes the lines it needs.
    Label7->setWordWrap(true);
    // Measured only after the bold font and the wrapping are set, since both change the height.
    Label7->setFixedHeight(Label7->heightForWidth(Label7->width()));
    // Shown only while recording. Its space stays reserved when hidden, because the memo below is
    // placed from its geometry.
    Label7->hide();

    Memo1 = spoken(named(new QPlainTextEdit(this), QStringLiteral("Memo1")),
                   QStringLiteral("Dónde se guarda la hora"));
    Memo1->setTabChangesFocus(true);
    Memo1->setPlainText(
        QStringLiteral("La información de la hora se guarda en el archivo dts.cort, que se \n"
                       "eliminará por completo al pulsar el botón \"borrar datos almacenados\""));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont small = Memo1->font();
    small.setPointSize(7);
    Memo1->setFont(small);
    QPalette grey = Memo1->palette();
    grey.setColor(QPalette::Base, QColor(192, 192, 192));
    Memo1->setPalette(grey);
    // The heights above depend on the font, so the memo and the window's fixed height are worked
    // out from where the notice ends.
    const int memoTop = Label7->geometry().bottom() + 5;
    Memo1->setGeometry(0, memoTop, 369, 43);
    setFixedSize(369, memoTop + Memo1->height());

    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    // The interval bounds the precision: the last record is normally about a second older than the
    // cut.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer1Timer(); }));

    ScreenCentre::place(*this);
}

QLabel *Thoralog::addLabel(const QString &name, const QString &text, const QRect &geometry)
{
    auto *label = named(new QLabel(text, this), name);
    label->setGeometry(geometry);
    return label;
}

// Takes the handler as a member pointer so that each button gets the same ErrorGuard wrapping; an
// exception must not escape into Qt's event loop. The button is a child of the window and is
// deleted with it.
QPushButton *Thoralog::addButton(const QString &name, const QString &caption, const QRect &geometry,
                                 void (Thoralog::*handler)())
{
    auto *button = named(new QPushButton(caption, this), name);
    button->setGeometry(geometry);
    connect(button, &QPushButton::clicked, this,
            ErrorGuard::guarded([this, handler] { (this->*handler)(); }));
    return button;
}

void Thoralog::showEvent(QShowEvent *event)
{
    // Guarded separately because Qt calls this directly, not through a wrapped connection.
    ErrorGuard::run([this] { FormShow(); });
    QWidget::showEvent(event);
}

void Thoralog::FormShow()
{
    SpeedButton2->setEnabled(m_log.exists());
    showLastCut();
}

void Thoralog::showLastCut()
{
    // A cut the history does not hold yet (it is noted when recording starts) is already the
    // last one: the summary and "Averiguar última desconexión" name the same moment.
    const std::optional<BootTime::Boot> boot = m_bootTime();
    // Without a boot time there is nothing to compare the log with, so the summary falls back to
    // the newest cut in the history, or to the "no cuts yet" text when that is empty too.
    std::optional<ShutdownCut> cut =
        boot ? m_history.pendingCut(boot->time, boot->id, m_log.lastWritten()) : std::nullopt;
    Label8->setText(CutReport::summary(cut ? cut : m_history.last()));
}

void Thoralog::Timer1Timer()
{
    // One clock reading serves both labels, so time and date cannot fall on different sides of
    // midnight. The log then receives exactly the texts on screen.
    const QDateTime now = QDateTime::currentDateTime();
    Label1->setText(LocaleText::longTime(now.time()));
    Label3->setText(LocaleText::shortDate(now.date()));
    try {
        m_log.record(Label1->text(), Label3->text());
    } catch (const KorError &) {
        // One report, not one a second: recording stops until the user starts it again.
        b2Click();
        // Rethrown so that the guard around the timer's connection still gets the error to report.
        throw;
    }
    // The record succeeded, so there is now a file to delete, even if there was none when the
    // window opened.
    SpeedButton2->setEnabled(true);
    // The boot's time moves when the clock is set (the network putting a wrong clock right):
    // the history keeps the step.
    if (m_noted && !m_noted->id.isEmpty()) {
        const std::optional<BootTime::Boot> boot = m_bootTime();
        // The same id with a moved time means the clock was set, not that the machine restarted.
        // The absolute value catches steps both ways. noteBoot then makes the new time the
        // reference, so the next tick does not note the same step again.
        if (boot && boot->id == m_noted->id &&
            std::llabs(m_noted->time.secsTo(boot->time)) > ShutdownHistory::MaxDrift)
            noteBoot();
    }
}

void Thoralog::b1Click()
{
    // The first tick can only come from the event loop, after this handler returns, so noteBoot
    // below still sees the log's write time from before this recording.
    Timer1->start();
    b1->setEnabled(false);
    b2->setEnabled(true);
    Label7->show();
    noteBoot();
}

void Thoralog::noteBoot()
{
    const std::optional<BootTime::Boot> boot = m_bootTime();
    if (!boot)
        return;
    // Before the write: a history that cannot be written is told once, not at every tick.
    m_noted = boot;
    // A true result means the history changed, so the summary is refreshed. With no log file,
    // lastWritten passes an invalid time.
    if (m_history.noteBoot(boot->time, boot->id, m_log.lastWritten()))
        showLastCut();
}

// Also called when a record fails and before the log is deleted, so it must do no harm when
// recording is already off.
void Thoralog::b2Click()
{
    Timer1->stop();
    b1->setEnabled(true);
    b2->setEnabled(false);
    Label7->hide();
}

void Thoralog::SpeedButton1Click()
{
    m_host.showHelp({
        QStringLiteral("| PARA QUE SIRVE ESTA UTILIDAD|"),
        QString(60, QLatin1Char('-')),
        QString(),
        QStringLiteral("Esta utilidad fue creada por un problema personal con mi ordenador."),
        QStringLiteral("En mi oficina hay continuamente cortes eléctricos por la noche, momento "
                       "en el que mi ordenador esta descargando cosas de internet."),
        QString(),
        QStringLiteral("Para averiguar la hora a la que se iba la luz diseñe esta pequeña "
                       "utilidad, que dice la fecha y hora."),
        QString(),
        QStringLiteral("Puedes buscarle otros usos... "),
    });
}

void Thoralog::SpeedButton3Click()
{
    // Parts missing from the log come back as "---", giving "A las --- El ---". If the read
    // throws, both labels keep their earlier text.
    const ShutdownLogFile::Moment moment = m_log.last();
    Label6->setText(QStringLiteral("A las ") + moment.time + QStringLiteral(" El ") + moment.date);
    showLastCut();
}

void Thoralog::exportarClick()
{
    const QString path = FileChoice::saveAs(QStringLiteral("Exportar CSV"),
                                            QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
    // An empty path means no file was chosen, which is not an error.
    if (path.isEmpty())
        return;
    // The file is replaced whole. errno belongs to the failed replacement, so no other call should
    // come between the two. An empty history still exports the heading line.
    if (!AtomicFile::replace(path, CutReport::csv(m_history.all())))
        throw KorError(QStringLiteral("InOutError"), FileErrors::saveFailed(path, errno));
}

void Thoralog::saltosClick()
{
    const QStringList jumps = CutReport::clockJumps(m_history.all());
    if (jumps.isEmpty()) {
        Prompter::instance().message(QStringLiteral("No hay saltos del reloj en el historial"));
        return;
    }
    // The newest first, and a message box that stays readable however long the history is.
    constexpr qsizetype Shown = 20;
    // clockJumps lists the oldest first, so the reverse iterators put the newest on top.
    QStringList newest(jumps.crbegin(), jumps.crend());
    QString text = QStringLiteral("Saltos del reloj en el historial:\r\n") +
                   newest.first(std::min(newest.size(), Shown)).join(QStringLiteral("\r\n"));
    // With 23 jumps, 20 are listed and the last line reads "… y 3 más".
    if (newest.size() > Shown)
        text += QStringLiteral("\r\n… y %1 más").arg(newest.size() - Shown);
    Prompter::instance().message(text);
}

void Thoralog::SpeedButton2Click()
{
    // The file may have vanished since the button was enabled, and remove would throw for a
    // missing one.
    if (!m_log.exists())
        return;
    // Recording stops first, or the next tick would create the file again. Only the log is
    // deleted; the history of cuts stays. If remove throws, the button stays enabled for another
    // try.
    b2Click();
    m_log.remove();
    SpeedButton2->setEnabled(false);
}
