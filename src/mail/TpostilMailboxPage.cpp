// The mailbox page of the mail window: the server fields, the buttons, the list and the status bar.
#include "mail/Tpostil.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "mail/MailError.h"
#include "mail/PostilControls.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

using PostilControls::button;
using PostilControls::logBox;

namespace {

// A mailbox operation the user may end with "Desconectar", or decline to go on with: that end
// is shown in the status bar, not reported as an error.
template <typename Body> auto stoppable(Tpostil *window, Body body)
{
    // The interruption is caught inside the guarded callable, so it never reaches the guard, while
    // other exceptions pass through to it. The body is moved into the closure because the closure
    // outlives this call as a connected slot.
    return ErrorGuard::guarded([window, body = std::move(body)] {
        try {
            body();
        } catch (const MailInterrupted &interrupted) {
            // Unwinding has already released the busy flag and ended a status burst, so this text
            // is not held back as pending.
            window->ShowStatus(interrupted.message());
        }
    });
}

} // namespace

void Tpostil::buildMailboxPage(QWidget *page)
{
    const auto topEdit = [page](QLineEdit *&box, const QString &name, const QString &caption,
                                const QRect &geometry) {
        box = named(new QLineEdit(page), name);
        box->setGeometry(geometry);
        auto *label = new QLabel(caption, page);
        captioned(box, label);
        label->setGeometry(geometry.x(), geometry.y() - 16, geometry.width() + 20, 16);
    };
    topEdit(servidor, QStringLiteral("servidor"), QStringLiteral("Servidor pop3"),
            QRect(8, 24, 150, 22));
    topEdit(puerto, QStringLiteral("puerto"), QStringLiteral("Puerto "), QRect(166, 24, 50, 22));
    puerto->setText(QStringLiteral("110"));
    topEdit(UserID, QStringLiteral("UserID"), QStringLiteral("UserID"), QRect(224, 24, 120, 22));
    topEdit(password, QStringLiteral("password"), QStringLiteral("Password"),
            QRect(352, 24, 120, 22));
    password->setEchoMode(QLineEdit::Password);

    b1 = button(page, QStringLiteral("b1"), QStringLiteral("Conectar"), QRect(480, 6, 140, 24));
    b2 = button(page, QStringLiteral("b2"), QStringLiteral("Desconectar"), QRect(480, 32, 140, 24));
    b3 = button(page, QStringLiteral("b3"), QStringLiteral("Obtener cabeceras de los mensajes"),
                QRect(8, 56, 200, 24));
    b7 = button(page, QStringLiteral("b7"),
                QStringLiteral("Borrar todos los mensajes SELECCIONADOS"), QRect(212, 56, 240, 24));
    b6 = button(page, QStringLiteral("b6"), QStringLiteral("Borrar TODOS los mensajes"),
                QRect(456, 56, 164, 24));

    auto *messages = new QGroupBox(QStringLiteral(" Mensajes: "), page);
    messages->setGeometry(8, 84, 100, 40);
    label3 = named(new QLabel(QStringLiteral("?"), messages), QStringLiteral("label3"));
    label3->setGeometry(10, 18, 80, 18);
    auto *size = new QGroupBox(QStringLiteral(" Tamaño: "), page);
    size->setGeometry(112, 84, 100, 40);
    Label9 = named(new QLabel(QStringLiteral("? kb"), size), QStringLiteral("Label9"));
    Label9->setGeometry(10, 18, 80, 18);
    Label15 = named(
        new QLabel(QStringLiteral(
                       "Clic con el SEGUNDO botón en el recuadro de mensajes para mas opciones."),
                   page),
        QStringLiteral("Label15"));
    Label15->setGeometry(220, 88, 400, 16);
    Label13 =
        named(new QLabel(QStringLiteral("Haz doble click en el mensaje que quieras leer."), page),
              QStringLiteral("Label13"));
    Label13->setGeometry(220, 106, 400, 16);

    cabeceras = spoken(named(new QTreeWidget(page), QStringLiteral("cabeceras")),
                       QStringLiteral("Mensajes del buzón"));
    cabeceras->setGeometry(8, 128, 610, 190);
    cabeceras->setHeaderLabels({QStringLiteral("De"), QStringLiteral("Asunto"),
                                QStringLiteral("Fecha"), QStringLiteral("Byte(s)")});
    for (const auto &[column, width] : {std::pair{0, 167}, {1, 277}, {2, 80}, {3, 60}})
        cabeceras->setColumnWidth(column, width);
    cabeceras->setRootIsDecorated(false);
    // One line each: the list need not measure every row again as thousands arrive.
    cabeceras->setUniformRowHeights(true);
    cabeceras->setSelectionBehavior(QAbstractItemView::SelectRows);
    cabeceras->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cabeceras->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cabeceras->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu2 = named(new QMenu(this), QStringLiteral("PopupMenu2"));
    Borrarmensajeseleccionado1 =
        named(PopupMenu2->addAction(QStringLiteral("Seleccionar mensaje para borrar")),
              QStringLiteral("Borrarmensajeseleccionado1"));

    memo2 = spoken(logBox(page, QStringLiteral("memo2"), QRect(8, 322, 610, 94)),
                   QStringLiteral("Proceso de conexión"));
    StatusBar2 = named(new QStatusBar(page), QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    StatusBar2->setGeometry(0, 420, 626, 24);
    statusPanel1 = named(new QLabel(StatusBar2), QStringLiteral("StatusBar2Panel1"));
    statusPanel1->setFixedWidth(400);
    statusPanel2 = named(new QLabel(StatusBar2), QStringLiteral("StatusBar2Panel2"));
    statusPanel2->setFixedWidth(200);
    StatusBar2->addWidget(statusPanel1);
    StatusBar2->addWidget(statusPanel2);
    ProgressBar1 = spoken(named(new QProgressBar(page), QStringLiteral("ProgressBar1")),
                          QStringLiteral("Progreso"));
    ProgressBar1->setGeometry(8, 0, 150, 16);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    connect(b1, &QPushButton::clicked, this, stoppable(this, [this] { b1Click(); }));
    connect(b2, &QPushButton::clicked, this, ErrorGuard::guarded([this] { b2Click(); }));
    connect(b3, &QPushButton::clicked, this, stoppable(this, [this] { b3Click(); }));
    connect(b6, &QPushButton::clicked, this, stoppable(this, [this] { b6Click(); }));
    connect(b7, &QPushButton::clicked, this, stoppable(this, [this] { b7Click(); }));
    connect(cabeceras, &QTreeWidget::itemDoubleClicked, this,
            stoppable(this, [this] { cabecerasDblClick(); }));
    connect(cabeceras, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu2->popup(cabeceras->viewport()->mapToGlobal(at));
    });
    connect(Borrarmensajeseleccionado1, &QAction::triggered, this,
            stoppable(this, [this] { Borrarmensajeseleccionado1Click(); }));
}
