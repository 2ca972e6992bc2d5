/*
 * Builds the fixed-size window for composing emoticon art and links its controls to an
 * ArtComposer. The composer holds the state; the handlers pass a user's choice to it and then
 * refresh the widgets from it. Choosing an entry or an emoticon ends in showComposition(), which
 * updates selectors, preview and count, while changing the target or moving to the next message
 * needs just showCount(). Handlers hang on activated, which Qt emits for user choices and not for
 * setCurrentIndex(), so refreshing the widgets does not call them again.
 */
#include "msnart/Tmsn.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/WhiteBackground.h"
#include "msnart/ArtTargets.h"
#include "msnart/EmoticonSelector.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

const QString hint = QStringLiteral(
    "Una vez seleccionado el dibujo o texto que quieres crear, ve al messenger y donde se escribe "
    "haz clic con el botón secundario del ratón, selecciona pegar y ya tienes el código del "
    "dibujo preparado para enviarse.");

QLabel *caption(QWidget *window, const QString &name, const QString &text, int x, int y)
{
    auto *label = named(new QLabel(text, window), name);
    // The bold font is set before sizeHint() is asked, so the height fits the bold text.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setGeometry(x, y, 88, label->sizeHint().height());
    return label;
}

// A count with the suite's thousands grouping, also for four digits ("2.000").
QString grouped(int count)
{
    // Relies on LocaleText::number() writing exactly two decimals: 2000 loses its last three
    // characters and leaves "2.000".
    QString text = LocaleText::number(count);
    text.chop(3); // the decimal separator and the two decimals
    return text;
}

QComboBox *entrySelector(QWidget *window, const QString &name, const QStringList &items, int x)
{
    auto *selector = named(new QComboBox(window), name);
    selector->addItems(items);
    // Filling the box makes its first item current; this undoes it, so no entry looks chosen at
    // the start.
    selector->setCurrentIndex(-1);
    // Lets the open list show every entry without scrolling.
    selector->setMaxVisibleItems(items.size());
    selector->setGeometry(x, 22, 120, selector->sizeHint().height());
    return selector;
}

} // namespace

// Nothing of the shell is needed: the art is neither stored nor explained in the help window.
Tmsn::Tmsn([[maybe_unused]] ToolHost &host, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      // The working grid the window is built with holds the rows of "HI".
      m_composer(ArtCatalogue::standard(),
                 ArtCatalogue::standard().find(QStringLiteral("HI"))->rows)
{
    setObjectName(QStringLiteral("Tmsn"));
    setWindowTitle(QStringLiteral("KorMSN 1.1"));
    // 381 x 372 for the art, and below it the row that chooses the target app.
    setFixedSize(381, 452);
    WhiteBackground::paint(*this);

    const ArtCatalogue &catalogue = ArtCatalogue::standard();
    Label5 = caption(this, QStringLiteral("Label5"), QStringLiteral("Dibujo"), 12, 4);
    tipo = entrySelector(this, QStringLiteral("tipo"), catalogue.names(ArtKind::Picture), 12);
    captioned(tipo, Label5);
    Label7 = caption(this, QStringLiteral("Label7"), QStringLiteral("Texto"), 140, 4);
    tipo2 = entrySelector(this, QStringLiteral("tipo2"), catalogue.names(ArtKind::Banner), 140);
    captioned(tipo2, Label7);
    FlatButton2 =
        named(new QPushButton(QStringLiteral("???"), this), QStringLiteral("FlatButton2"));
    // Takes its height from tipo, so tipo has to be laid out first; the same goes for siguiente
    // and destino further down.
    FlatButton2->setGeometry(268, 22, 100, tipo->height());

    // Starting captions; chooseEntry() replaces those of the slots an entry uses.
    const QStringList captions = {QStringLiteral("Fondo"), QStringLiteral("Letras"),
                                  QStringLiteral("Fondo"), QStringLiteral("Fondo")};
    for (int slot = 0; slot < slotCount; ++slot) {
        // The columns start at 12, 102, 192 and 282. With selectors 86 wide the last ends at 368,
        // level with the button above and the target row below.
        const int x = 12 + slot * 90;
        const QString number = QString::number(slot + 1);
        m_slotLabels[slot] = caption(this, QStringLiteral("Label") + number, captions[slot], x, 52);
        m_slotSelectors[slot] =
            captioned(named(new EmoticonSelector(this), QStringLiteral("FlatComboBox") + number),
                      m_slotLabels[slot]);
        m_slotSelectors[slot]->setGeometry(x, 70, 86, m_slotSelectors[slot]->sizeHint().height());
    }
    // The named members point to the same widgets as the arrays, so a change through one is seen
    // through the other.
    Label1 = m_slotLabels[0];
    Label2 = m_slotLabels[1];
    Label3 = m_slotLabels[2];
    Label4 = m_slotLabels[3];
    FlatComboBox1 = m_slotSelectors[0];
    FlatComboBox2 = m_slotSelectors[1];
    FlatComboBox3 = m_slotSelectors[2];
    FlatComboBox4 = m_slotSelectors[3];
    // The third and fourth slots stay hidden until an entry with a setup for them is chosen.
    Label3->hide();
    Label4->hide();
    FlatComboBox3->hide();
    FlatComboBox4->hide();

    Panel1 = named(new QFrame(this), QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);
    // The 4 extra pixels are the frame, 2 on each side, so the label placed at (2, 2) fills the
    // inside exactly with the 355 x 247 preview.
    Panel1->setGeometry(11, 112, ArtComposer::previewWidth + 4, ArtComposer::previewHeight + 4);
    Image1 = namedPicture(new QLabel(Panel1), QStringLiteral("Image1"),
                          QStringLiteral("Vista previa del dibujo"));
    Image1->setGeometry(2, 2, ArtComposer::previewWidth, ArtComposer::previewHeight);

    Label8 = caption(this, QStringLiteral("Label8"), QStringLiteral("Destino"), 12, 368);
    destino = named(new QComboBox(this), QStringLiteral("destino"));
    // Added in the order of ArtTargets::all(), so an item's index can go straight to setTarget().
    // The first item becomes current by itself, which matches the composer's initial target 0.
    for (const ArtTargets::Target &target : ArtTargets::all())
        destino->addItem(target.name);
    destino->setGeometry(12, 386, 170, destino->sizeHint().height());
    captioned(destino, Label8);
    siguiente = named(new QPushButton(QStringLiteral("Siguiente mensaje"), this),
                      QStringLiteral("siguiente"));
    siguiente->setGeometry(190, 386, 178, destino->height());
    siguiente->setToolTip(
        QStringLiteral("Pone en el portapapeles el siguiente mensaje de los que forman el dibujo"));
    cuenta = named(new QLabel(this), QStringLiteral("cuenta"));
    cuenta->setWordWrap(true);
    cuenta->setGeometry(12, 386 + destino->height() + 4, 357, 36);

    connect(tipo, &QComboBox::activated, this,
            ErrorGuard::guarded([this](int index) { ComboBox1Change(index); }));
    connect(tipo2, &QComboBox::activated, this,
            ErrorGuard::guarded([this](int index) { tipo2Change(index); }));
    // Each connection captures its own copy of slot, so one handler serves all four selectors.
    for (int slot = 0; slot < slotCount; ++slot) {
        EmoticonSelector *selector = m_slotSelectors[slot];
        connect(selector, &QComboBox::activated, this,
                ErrorGuard::guarded([this, slot](int index) { FlatComboBox1Change(slot, index); }));
        // Opening a list hands the clipboard the composed text, even the empty one.
        connect(selector, &EmoticonSelector::listOpening, this,
                ErrorGuard::guarded([this] { m_composer.copyToClipboard(); }));
    }
    connect(FlatButton2, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton2Click(); }));
    connect(destino, &QComboBox::activated, this,
            ErrorGuard::guarded([this](int index) { destinoChange(index); }));
    connect(siguiente, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { siguienteClick(); }));

    // Composes once before the user has chosen anything, so the preview and the count have
    // something to show. showComposition() reads what generar() produces and must come second.
    ErrorGuard::run([this] {
        m_composer.generar();
        showComposition();
    });
    ScreenCentre::place(*this);
}

// Handles tipo, the list of pictures. The other list is cleared, so at most one of the two shows
// an entry; -1 there triggers no handler.
void Tmsn::ComboBox1Change(int index)
{
    if (index < 0)
        return;
    const QString name = tipo->itemText(index);
    tipo2->setCurrentIndex(-1);
    chooseEntry(name);
}

// The counterpart for the banner list: it clears tipo and takes the same path through
// chooseEntry().
void Tmsn::tipo2Change(int index)
{
    if (index < 0)
        return;
    const QString name = tipo2->itemText(index);
    tipo->setCurrentIndex(-1);
    chooseEntry(name);
}

void Tmsn::FlatComboBox1Change(int slot, int index)
{
    // A negative index means no choice and is passed as nullopt, which removes the slot's cells.
    // The selection must be stored before cambiaimagen(), which composes with it.
    m_composer.select(slot, index < 0 ? std::nullopt : std::optional<int>(index));
    m_composer.cambiaimagen();
    // The changed face shows the new choice; it also hands over the text when nothing was
    // composed.
    m_composer.copyToClipboard();
    showComposition();
}

void Tmsn::SpeedButton2Click()
{
    // Shows the instructions for pasting; composer and clipboard stay as they are.
    Prompter::instance().message(hint);
}

void Tmsn::destinoChange(int index)
{
    // setTarget() rewrites the messages and copies them, so it must run before showCount() reads
    // them. Selections and preview are left alone here.
    m_composer.setTarget(index);
    showCount();
}

void Tmsn::siguienteClick()
{
    // After the last message this returns to the first, so the number shown by showCount() goes
    // back to 1.
    m_composer.nextMessage();
    showCount();
}

void Tmsn::showCount()
{
    // The index is valid as long as destino is filled from this same list.
    const ArtTargets::Target &target = ArtTargets::all()[std::size_t(m_composer.target())];
    const QStringList &messages = m_composer.messages();
    // Counted as the app counts what is pasted: a line break is one character.
    const int characters = ArtTargets::length(
        m_composer.target() == 0
            ? QString(m_composer.composedText()).remove(QLatin1Char('\r'))
            : ArtTargets::lines(m_composer.workingGrid(), target.writing).join(QLatin1Char('\n')));
    // Stays disabled for a single message and also when no message could be made.
    siguiente->setEnabled(messages.size() > 1);
    // Must be tested first: with limit 0 there is no maximum to mention in the texts below.
    if (target.limit == 0) {
        cuenta->setText(QStringLiteral("%1: %2 caracteres").arg(target.app, grouped(characters)));
    } else if (messages.isEmpty()) {
        cuenta->setText(QStringLiteral("%1: una fila pasa de %2 caracteres, el límite de un "
                                       "mensaje; no se puede partir por filas")
                            .arg(target.app, grouped(target.limit)));
    } else if (messages.size() == 1) {
        cuenta->setText(QStringLiteral("%1: %2 caracteres de %3 como máximo")
                            .arg(target.app, grouped(characters), grouped(target.limit)));
    } else {
        // The first arg() call fills %1 to %3 together, and each later call fills the lowest
        // marker left: the number of messages goes to %4 and the current one to %5. message()
        // counts from 0, hence the + 1.
        cuenta->setText(QStringLiteral("%1: %2 caracteres, más de %3: en %4 mensajes; el %5 está "
                                       "en el portapapeles")
                            .arg(target.app, grouped(characters), grouped(target.limit))
                            .arg(messages.size())
                            .arg(m_composer.message() + 1));
    }
}

void Tmsn::chooseEntry(const QString &name)
{
    // Shows the slots for which the entry has a setup and hides the others. Hiding does not clear
    // a slot: its emoticon stays in the composer and is there again when a later entry hides it
    // too.
    if (const ArtEntry *entry = ArtCatalogue::standard().find(name)) {
        for (int slot = 0; slot < slotCount; ++slot) {
            const std::optional<SlotSetup> &setup = entry->setups[slot];
            m_slotLabels[slot]->setVisible(setup.has_value());
            m_slotSelectors[slot]->setVisible(setup.has_value());
            if (setup) {
                m_slotLabels[slot]->setText(setup->caption);
                captioned(m_slotSelectors[slot], m_slotLabels[slot]);
            }
        }
    }
    // choose() gives the shown slots their starting emoticons, so the selectors can be refreshed
    // only after it.
    m_composer.choose(name);
    showComposition();
}

void Tmsn::showComposition()
{
    // Copies the composer's selections to the selectors; an unset slot becomes -1 and its face is
    // drawn empty.
    for (int slot = 0; slot < slotCount; ++slot)
        m_slotSelectors[slot]->setCurrentIndex(m_composer.selection(slot).value_or(-1));
    Image1->setPixmap(QPixmap::fromImage(m_composer.preview()));
    showCount();
}
