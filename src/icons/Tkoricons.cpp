/*
 * Builds the window that lists a file's icons and carries out its save and copy commands. A
 * listing runs through startListing and then the reader's signals: listingOpened switches the
 * window to the new file, iconsRead appends batches, and listingFinished or listingFailed gives
 * the open button back. The commands work from m_path, m_icon and m_iconIndex and mostly open the
 * file anew by that index, so a row in the list has to equal the icon's number in the file. Saving
 * every icon runs in m_saving, which hands its closing text back to be shown here.
 */
#include "icons/Tkoricons.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/FileChoice.h"
#include "common/KorError.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "icons/BackgroundJob.h"
#include "icons/IconExport.h"
#include "icons/IconReader.h"
#include "icons/IconSource.h"
#include "icons/IconTexts.h"
#include "icons/SizeThumbnails.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QShortcut>
#include <QUrl>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

Tkoricons::Tkoricons(ToolHost &, QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("Tkoricons"));
    setWindowTitle(QStringLiteral("KorICONS 1.2"));
    // The selector names the class, so the white stays on this window; a bare rule would pass down
    // to every child widget.
    setStyleSheet(QStringLiteral("Tkoricons { background: white; }"));

    SpeedButton1 = named(new QPushButton(QStringLiteral("ABRIR Archivo"), this),
                         QStringLiteral("SpeedButton1"));
    lleva = spoken(named(new QProgressBar(this), QStringLiteral("lleva")),
                   QStringLiteral("Iconos cargados"));
    lleva->setRange(0, 100);
    lleva->setValue(0);
    lleva->setMaximumHeight(12);
    lleva->setTextVisible(false);
    lblnIcons = named(new QLabel(QStringLiteral("Iconos encontrados: ¿?"), this),
                      QStringLiteral("lblnIcons"));
    ande = named(new QLabel(QStringLiteral("Ruta: ¿?"), this), QStringLiteral("ande"));
    ande->setTextInteractionFlags(Qt::TextSelectableByMouse);

    IconList = spoken(named(new QListWidget(this), QStringLiteral("IconList")),
                      QStringLiteral("Iconos del archivo"));
    IconList->setViewMode(QListView::IconMode);
    IconList->setIconSize(QSize(IconReader::side, IconReader::side));
    IconList->setMovement(QListView::Static);
    IconList->setResizeMode(QListView::Adjust);
    IconList->setUniformItemSizes(true);
    IconList->setSelectionMode(QAbstractItemView::SingleSelection);
    // With this policy a right click arrives as customContextMenuRequested, whose position is in
    // viewport coordinates, as PopupMenu1Popup expects.
    IconList->setContextMenuPolicy(Qt::CustomContextMenu);
    IconList->setMouseTracking(true);
    IconList->viewport()->setCursor(Qt::PointingHandCursor);
    IconList->setStyleSheet(QStringLiteral(
        "QListWidget { background: rgb(218, 218, 218); }"
        "QListWidget::item:hover { color: rgb(37, 53, 94); text-decoration: underline; }"));

    // Parented to the window, so assistive technology finds it among the window's own.
    PopupMenu1 = named(new QMenu(this), QStringLiteral("PopupMenu1"));
    Guardarikono1 = named(PopupMenu1->addAction(QStringLiteral("Guardar como icono")),
                          QStringLiteral("Guardarikono1"));
    GuardarcomoBMP1 = named(PopupMenu1->addAction(QStringLiteral("Guardar como BMP")),
                            QStringLiteral("GuardarcomoBMP1"));
    GuardarcomoPNG1 =
        named(PopupMenu1->addAction(QStringLiteral("Guardar como PNG (todas las medidas)")),
              QStringLiteral("GuardarcomoPNG1"));
    PopupMenu1->addSeparator();
    GuardarTODOSlosiconosenunacarpeta1 =
        named(PopupMenu1->addAction(QStringLiteral("Guardar TODOS los iconos en una carpeta")),
              QStringLiteral("GuardarTODOSlosiconosenunacarpeta1"));

    auto *sizesCaption = new QLabel(QStringLiteral("Medidas del icono seleccionado:"), this);
    medidas = captioned(named(new SizeThumbnails(this), QStringLiteral("medidas")), sizesCaption);
    // Room for a thumbnail, two lines of text and a margin: with a font 15 pixels high this gives
    // 48 + 30 + 16 = 94.
    medidas->setFixedHeight(SizeThumbnails::side + 2 * fontMetrics().height() + 16);
    Copiar1 = named(new QPushButton(QStringLiteral("Copiar"), this), QStringLiteral("Copiar1"));
    Copiar1->setToolTip(QStringLiteral("Copia al portapapeles el PNG de la medida elegida; "
                                       "también se puede arrastrar la miniatura"));
    Copiar1->setEnabled(false);
    estado = named(new QLabel(this), QStringLiteral("estado"));
    estado->setWordWrap(true);
    estado->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Panel1 = named(new QWidget(this), QStringLiteral("Panel1"));
    imIcon = namedPicture(new QLabel(Panel1), QStringLiteral("imIcon"),
                          QStringLiteral("Icono seleccionado"));
    guarda = named(new QPushButton(QStringLiteral("guarda"), Panel1), QStringLiteral("guarda"));
    auto *panelLayout = new QHBoxLayout(Panel1);
    panelLayout->addWidget(imIcon);
    panelLayout->addWidget(guarda);
    Panel1->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(SpeedButton1);
    auto *labels = new QVBoxLayout;
    labels->addWidget(lleva);
    labels->addWidget(lblnIcons);
    labels->addWidget(ande);
    top->addLayout(labels, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(IconList, 1);
    layout->addWidget(sizesCaption);
    auto *sizes = new QHBoxLayout;
    sizes->addWidget(medidas, 1);
    sizes->addWidget(Copiar1, 0, Qt::AlignTop);
    layout->addLayout(sizes);
    layout->addWidget(estado);
    layout->addWidget(Panel1);
    setAcceptDrops(true);

    // Qt does not support exceptions that leave a slot, so the handlers that open or write files
    // are connected through ErrorGuard::guarded. Those that only open the menu or enable a button
    // are connected directly.
    connect(SpeedButton1, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton1Click(); }));
    connect(IconList, &QListWidget::itemSelectionChanged, this,
            ErrorGuard::guarded([this] { IconListSelectItem(); }));
    connect(IconList, &QListWidget::itemDoubleClicked, this,
            ErrorGuard::guarded([this] { IconListDblClick(); }));
    connect(IconList, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { PopupMenu1Popup(position); });
    connect(Guardarikono1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { Guardarikono1Click(); }));
    connect(GuardarcomoBMP1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { GuardarcomoBMP1Click(); }));
    connect(GuardarTODOSlosiconosenunacarpeta1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { GuardarTODOSlosiconosenunacarpeta1Click(); }));
    connect(GuardarcomoPNG1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { GuardarcomoPNG1Click(); }));
    connect(guarda, &QPushButton::clicked, this, ErrorGuard::guarded([this] { guardaClick(); }));
    connect(Copiar1, &QPushButton::clicked, this, ErrorGuard::guarded([this] { Copiar1Click(); }));
    connect(medidas, &QListWidget::currentRowChanged, this,
            [this] { Copiar1->setEnabled(medidas->current() != nullptr); });
    auto *copyKey = new QShortcut(QKeySequence::Copy, medidas);
    // The copy key acts only while the thumbnails have the focus, so it does not take Ctrl+C away
    // from the labels whose text can be selected.
    copyKey->setContext(Qt::WidgetShortcut);
    connect(copyKey, &QShortcut::activated, this, ErrorGuard::guarded([this] { Copiar1Click(); }));
    // The menu key and Shift+F10 open the menu at the selected icon.
    IconList->installEventFilter(this);
    auto *menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), IconList);
    menuKey->setContext(Qt::WidgetShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] { popupAtSelectedIcon(); });

    // Both are children of the window and are deleted with it. isListing, isSaving and
    // PopupMenu1Popup use these pointers without a null check, so they must be set before the
    // constructor ends.
    m_reader = new IconReader(this);
    m_saving = new BackgroundJob(this);
    connect(m_reader, &IconReader::opened, this,
            ErrorGuard::guarded([this](int count) { listingOpened(count); }));
    connect(m_reader, &IconReader::iconsRead, this,
            ErrorGuard::guarded([this](int first, const QList<QImage> &pictures,
                                       const std::optional<IconImage> &last, int lastIndex) {
                iconsRead(first, pictures, last, lastIndex);
            }));
    connect(m_reader, &IconReader::finished, this,
            ErrorGuard::guarded([this](bool limited) { listingFinished(limited); }));
    connect(m_reader, &IconReader::failed, this,
            ErrorGuard::guarded([this](const QString &text) { listingFailed(text); }));

    resize(560, 420);
    ScreenCentre::place(*this);
}

Tkoricons::~Tkoricons() = default;

bool Tkoricons::isListing() const
{
    return m_reader->isReading();
}

bool Tkoricons::isSaving() const
{
    return m_saving->isRunning();
}

// Takes only the context menu events that the keyboard causes on the list itself. Returning true
// ends the event there, so the list does not also emit customContextMenuRequested and open the
// menu a second time; mouse events go on and reach the menu through that signal.
bool Tkoricons::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == IconList && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        popupAtSelectedIcon();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Qt sends the drop only when the drag was accepted here, so this applies the same test as
// dropEvent.
void Tkoricons::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// Disabling the open button does not hold back a drop, so a running listing is checked for here
// and the drop is then ignored. An accepted file counts as chosen, just as one picked in the
// dialog.
void Tkoricons::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty() || isListing())
        return;
    event->acceptProposedAction();
    FileChoice::remember(path);
    startListing(path, true);
}

// The tests run in this order so that first() is reached with exactly one URL. Two files dragged
// together give an empty path, and so does a web address.
QString Tkoricons::droppedFile(const QMimeData *data) const
{
    // One local file, as the dialog gives; a thumbnail of this window is no file to open.
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().first().isLocalFile())
        return QString();
    return data->urls().first().toLocalFile();
}

// A picked file is listed with `chosen` true. After a cancel, m_path is listed with `chosen`
// false, which leaves the path and count labels alone and keeps back the messages about no icons
// or an unreadable first icon.
void Tkoricons::SpeedButton1Click()
{
    const QString path = FileChoice::open(QStringLiteral("Abrir archivo"),
                                          QStringLiteral("Todos los ficheros  (*)"));
    if (!path.isEmpty()) {
        startListing(path, true);
        return;
    }
    // A cancelled dialog lists the last file again.
    if (m_path.isEmpty())
        clearList();
    else
        startListing(m_path, false);
}

// The path waits in m_listing, because m_path must go on naming the file of the visible list until
// the reader reports the new one open. m_listing and m_chosen describe a single listing, so a
// second must not start before the first has finished or failed; the disabled button and the test
// in dropEvent see to that.
void Tkoricons::startListing(const QString &path, bool chosen)
{
    m_listing = path;
    m_chosen = chosen;
    SpeedButton1->setEnabled(false);
    m_reader->start(path);
}

// The point where the window passes to the new file. A chosen file without icons returns before
// anything has changed; a file listed again after a cancelled dialog goes on even with a count of
// 0 and leaves the list empty.
void Tkoricons::listingOpened(int count)
{
    if (m_chosen && count == 0) {
        // The list, the path and the current icon stay those of the file listed before.
        Prompter::instance().message(IconTexts::noIcons());
        return;
    }
    if (m_chosen) {
        ande->setText(m_listing);
        lblnIcons->setText(IconTexts::found(count));
    }
    // m_path is assigned nowhere else, and the old rows go right after it, so no row of the former
    // file can be looked up in the new one.
    m_path = m_listing;
    clearList();
    // Qt draws an empty range as a busy bar; an empty list shows an empty bar instead.
    lleva->setRange(0, count >= 2 ? count - 1 : std::max(count, 1));
}

// Appends one batch. The caption is first + i while IconListSelectItem uses the row as the icon's
// index, so batches have to arrive in order and without gaps: after rows 0 to 9 the next `first`
// must be 10.
void Tkoricons::iconsRead(int first, const QList<QImage> &pictures,
                          const std::optional<IconImage> &last, int lastIndex)
{
    // Tested only in the batch that starts at 0, so the message comes at most once for a listing.
    if (first == 0 && m_chosen && !pictures.isEmpty() && pictures.first().isNull())
        Prompter::instance().message(IconTexts::openError());
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        // An icon that cannot be read keeps its place, empty, so every caption stays its number.
        const QImage &picture = pictures.at(i);
        // The pictures arrive as QImage, which other threads may handle; a QPixmap belongs to the
        // GUI thread, so the conversion is done here.
        IconImageList.append(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
        new QListWidgetItem(IconImageList.last(), QString::number(first + i), IconList);
    }
    // The current icon is then one that nobody clicked, so the save commands can work with no row
    // selected.
    if (last)
        showIcon(*last, lastIndex);
    // The value is the index of the last icon added. With 10 icons the range is 0 to 9, and a
    // batch of 5 starting at 5 sets 9, a full bar.
    lleva->setValue(first + int(pictures.size()) - 1);
}

void Tkoricons::listingFinished(bool limited)
{
    SpeedButton1->setEnabled(true);
    if (limited)
        Prompter::instance().message(IconTexts::limited());
}

// A failure before listingOpened leaves the former list, path and icon in use; a later one leaves
// the icons added so far. The button is enabled before the message is shown, so it does not depend
// on how the message is closed.
void Tkoricons::listingFailed(const QString &text)
{
    SpeedButton1->setEnabled(true);
    Prompter::instance().message(text);
}

// Empties whatever depends on the listed file except m_path, which is left to the callers:
// listingOpened has just set it, and SpeedButton1Click comes here only when it is empty.
void Tkoricons::clearList()
{
    IconList->clear();
    medidas->showImages({});
    IconImageList.clear();
    forgetIcon();
    lleva->setRange(0, 1);
    lleva->setValue(0);
}

// The image, its index and the picture shown change together, because guardaClick uses m_iconIndex
// to find the whole icon that m_icon belongs to.
void Tkoricons::showIcon(const IconImage &icon, int index)
{
    m_icon = icon;
    m_iconIndex = index;
    imIcon->setPixmap(QPixmap::fromImage(icon.picture));
}

// With m_icon empty, guardaClick and GuardarcomoPNG1Click return at once and the menu disables its
// single-icon commands, so the index -1 is not used for a lookup.
void Tkoricons::forgetIcon()
{
    m_icon.reset();
    m_iconIndex = -1;
    imIcon->clear();
}

// Reads the chosen icon from m_path again, using the row as its index, and fetches its other sizes
// as well. Losing the selection changes nothing: the icon shown before stays current and can still
// be saved.
void Tkoricons::IconListSelectItem()
{
    const QList<QListWidgetItem *> selected = IconList->selectedItems();
    if (selected.isEmpty())
        return;
    const int index = IconList->row(selected.first());
    std::optional<IconImage> icon;
    QList<IconImage> group;
    // A KorError from open() or image() leaves `icon` empty, the same result as an icon that
    // cannot be read, and both are reported below. If only group() throws, the icon is still
    // shown, but without thumbnails.
    try {
        const IconSource source = IconSource::open(m_path);
        icon = source.image(index);
        if (icon)
            group = source.group(index);
    } catch (const KorError &) {
    }
    // Done on failure too: the empty group removes the thumbnails of the icon selected before.
    medidas->showImages(group);
    if (!icon) {
        // A save must not write the icon shown before this one.
        forgetIcon();
        Prompter::instance().message(IconTexts::error());
        return;
    }
    showIcon(*icon, index);
}

// Saves in the mode the last command left in SaveDialog: after "Guardar como BMP" a double click
// saves a bitmap, and before any command it saves an icon.
void Tkoricons::IconListDblClick()
{
    guardaClick();
}

// Without a current item visualItemRect gives an invalid rectangle, and the menu opens at the top
// left corner of the list instead.
void Tkoricons::popupAtSelectedIcon()
{
    const QRect item = IconList->visualItemRect(IconList->currentItem());
    // popup() returns while the menu is open, so the loop below can still pick an action.
    // PopupMenu1Popup has also just refreshed the enabled states that the loop reads.
    PopupMenu1Popup(item.isValid() ? item.center() : QPoint(0, 0));
    // From the keyboard the first item is chosen at once, so a screen reader reads it out.
    for (QAction *action : PopupMenu1->actions()) {
        if (action->isEnabled() && !action->isSeparator()) {
            PopupMenu1->setActiveAction(action);
            break;
        }
    }
}

// `position` is in the coordinates of the list's viewport, not of the window. The enabled states
// are worked out on every opening, so changes to m_icon or m_saving need not update the menu.
void Tkoricons::PopupMenu1Popup(const QPoint &position)
{
    // The single-icon commands need an icon to save.
    Guardarikono1->setEnabled(m_icon.has_value());
    GuardarcomoBMP1->setEnabled(m_icon.has_value());
    GuardarcomoPNG1->setEnabled(m_icon.has_value());
    GuardarTODOSlosiconosenunacarpeta1->setEnabled(!m_saving->isRunning());
    PopupMenu1->popup(IconList->viewport()->mapToGlobal(position));
}

void Tkoricons::Guardarikono1Click()
{
    // These values outlive the command: a later double click opens the dialog with the same title,
    // filter and mode.
    SaveDialog = {QStringLiteral("Guardar como icono en ..."), QStringLiteral("Icono (*.ico)"),
                  SaveMode::Icon};
    guardaClick();
}

void Tkoricons::GuardarcomoBMP1Click()
{
    SaveDialog = {QStringLiteral("Guardar como BMP en ..."), QStringLiteral("BMPs (*.bmp)"),
                  SaveMode::Bitmap};
    guardaClick();
}

// Writes a bitmap from the image in memory, but an icon from the file, so that all its sizes go
// in. Each estado text is set after its save returns, so a save that throws does not announce a
// success.
void Tkoricons::guardaClick()
{
    if (!m_icon)
        return;
    const QString filter =
        SaveDialog.filter.isEmpty() ? QStringLiteral("Icono (*.ico)") : SaveDialog.filter;
    // Only Bitmap selects the bitmap format; Unset counts as Icon, in line with the default filter
    // above.
    const IconExport::Format format =
        SaveDialog.mode == SaveMode::Bitmap ? IconExport::Format::Bitmap : IconExport::Format::Icon;
    // mid(1) drops the dot, so an extension of ".ico" is handed over as "ico".
    const QString name =
        FileChoice::saveAs(SaveDialog.title, filter, IconExport::extension(format).mid(1));
    if (name.isEmpty())
        return;
    const QString path = IconExport::withExtension(name, format);
    if (format == IconExport::Format::Bitmap) {
        IconExport::save(*m_icon, path, format);
        estado->setText(IconTexts::savedBitmap(path, *m_icon));
        return;
    }
    // The whole icon, every size and depth, as the file holds it; only the image shown when the
    // file no longer holds that icon (changed since it was listed).
    QList<IconImage> group;
    try {
        group = IconSource::open(m_path).group(m_iconIndex);
    } catch (const KorError &) {
    }
    // none_of is true for an empty group, so one test covers a file that could not be opened and
    // one whose icon at this index no longer contains the image shown. In both cases the image in
    // memory is saved alone.
    if (std::none_of(group.cbegin(), group.cend(),
                     [this](const IconImage &image) { return image.iconFile == m_icon->iconFile; }))
        group = {*m_icon};
    IconExport::saveFile(IconExport::groupFile(group), path);
    estado->setText(IconTexts::savedIcon(path, group));
}

// The copy shortcut gets here even while the button is disabled, hence the test for a chosen
// image.
void Tkoricons::Copiar1Click()
{
    const IconImage *image = medidas->current();
    if (!image)
        return;
    // The clipboard takes ownership of the QMimeData, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(SizeThumbnails::pngData(*image));
    estado->setText(IconTexts::copied(*image));
}

void Tkoricons::GuardarcomoPNG1Click()
{
    if (!m_icon)
        return;
    QString base = FileChoice::saveAs(QStringLiteral("Guardar como PNG en ..."),
                                      QStringLiteral("PNG (*.png)"), QString());
    if (base.isEmpty())
        return;
    // savePngs gets a base name, so a typed extension is removed in either case: "foto.PNG"
    // becomes "foto".
    if (base.endsWith(IconExport::extension(IconExport::Format::Png), Qt::CaseInsensitive))
        base.chop(IconExport::extension(IconExport::Format::Png).size());
    // Unlike guardaClick this has no fallback to m_icon: a KorError leaves the method for the
    // guard around the slot, and an empty result is reported below.
    const QList<IconImage> images = IconSource::open(m_path).images(m_iconIndex);
    if (images.isEmpty()) {
        Prompter::instance().message(IconTexts::error());
        return;
    }
    IconExport::savePngs(images, base);
    estado->setText(IconTexts::savedPngs(base, images));
}

void Tkoricons::GuardarTODOSlosiconosenunacarpeta1Click()
{
    if (m_saving->isRunning())
        return;
    // Opened here only to count the icons before a name is asked for. The job opens the file again
    // itself, so no IconSource is shared between threads. With no file listed the count is 0 and
    // the command ends with the same message as for a file without icons.
    std::optional<IconSource> source;
    if (!m_path.isEmpty())
        source.emplace(IconSource::open(m_path));
    const int count = source ? source->count() : 0;
    lblnIcons->setText(IconTexts::foundWhenSaving(count));
    if (count == 0) {
        Prompter::instance().message(IconTexts::noIcons());
        return;
    }
    // A filter without a pattern would hide every file in Qt's dialog.
    SaveDialog = {QStringLiteral("Selecciona la carpeta donde guardar todos los iconos"),
                  QStringLiteral("Nombre inicial de todos los iconos (*)"), SaveMode::Unset};
    const QString prefix = FileChoice::saveAs(SaveDialog.title, SaveDialog.filter, QString());
    if (prefix.isEmpty())
        return;
    Prompter::instance().message(IconTexts::savingAll());
    repaint();
    // The job gets copies and does not capture `this`: another file may be listed while it runs,
    // which changes m_path.
    const QString path = m_path;
    QLabel *status = estado; // touched only in what is delivered to this window's thread
    m_saving->start([path, prefix, status](const BackgroundJob::Deliver &deliver,
                                           const std::atomic<bool> &stop) {
        QString text;
        // This runs on another thread, where the guard around the click handler cannot catch
        // anything, so a KorError is turned into the closing text here.
        try {
            const IconSource source = IconSource::open(path);
            const IconExport::SavedAll result = IconExport::saveAll(
                source, prefix, IconExport::Format::Icon, [&stop] { return stop.load(); });
            const QString extension = IconExport::extension(IconExport::Format::Icon);
            if (result.stopped)
                return; // the window is going away
            // The limit is reported ahead of unreadable icons: when both occur, only the limit is
            // mentioned.
            if (result.limited)
                text = IconTexts::limited();
            else if (!result.unreadable.isEmpty())
                text = IconTexts::partlySaved(result.saved, result.unreadable, prefix, extension);
            else
                text = IconTexts::allSaved(prefix, extension);
        } catch (const KorError &error) {
            text = ErrorGuard::text(error);
        }
        // Reached after a save and after a KorError alike, but not after a stop, so a closing
        // window gets no message.
        deliver([status, text] {
            status->setText(text);
            Prompter::instance().message(text);
        });
    });
}
