#include "shutdownlog/Thoralog.h"

#include "common/AtomicFile.h"
#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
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

#include <cerrno>

Thoralog::Thoralog(ToolHost &host, QWidget *owner)
    : Thoralog(host, ShutdownLogFile::defaultPath(), {}, owner)
{}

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

    Label8 = addLabel(QStringLiteral("Label8"), QString(), {8, 122, 355, 16});
    Label8->setWordWrap(true);
    // Room for the longest summary, so that no text moves the controls below it.
    Label8->setText(CutReport::summary(
        ShutdownCut{QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)), QDateTime(), true}));
    Label8->setFixedHeight(Label8->heightForWidth(Label8->width()));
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
    Label7->setFixedHeight(Label7->heightForWidth(Label7->width()));
    Label7->hide();

    Memo1 = named(new QPlainTextEdit(this), QStringLiteral("Memo1"));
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
    const int memoTop = Label7->geometry().bottom() + 5;
    Memo1->setGeometry(0, memoTop, 369, 43);
    setFixedSize(369, memoTop + Memo1->height());

    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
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
    Label8->setText(CutReport::summary(ShutdownHistory::lastCut(m_history.path())));
}

void Thoralog::Timer1Timer()
{
    const QDateTime now = QDateTime::currentDateTime();
    Label1->setText(LocaleText::longTime(now.time()));
    Label3->setText(LocaleText::shortDate(now.date()));
    try {
        m_log.record(Label1->text(), Label3->text());
    } catch (const KorError &) {
        // One report, not one a second: recording stops until the user starts it again.
        b2Click();
        throw;
    }
    SpeedButton2->setEnabled(true);
}

void Thoralog::b1Click()
{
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
    if (m_history.noteBoot(boot->time, boot->id, m_log.lastWritten()))
        showLastCut();
}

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
    const ShutdownLogFile::Moment moment = m_log.last();
    Label6->setText(QStringLiteral("A las ") + moment.time + QStringLiteral(" El ") + moment.date);
}

void Thoralog::exportarClick()
{
    const QString path = Prompter::instance().saveFileName(
        QStringLiteral("Exportar CSV"), QString(), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    if (!AtomicFile::replace(path, CutReport::csv(m_history.all())))
        throw InOutError(errno);
}

void Thoralog::SpeedButton2Click()
{
    if (!m_log.exists())
        return;
    b2Click();
    m_log.remove();
    SpeedButton2->setEnabled(false);
}
