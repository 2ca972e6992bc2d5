#include "icons/Tkoricons.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/KorError.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "icons/IconExport.h"
#include "icons/IconSource.h"
#include "icons/IconTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int imageSide = 32;

QIcon listImage(const QImage &picture)
{
    const QImage image =
        picture.size() == QSize(imageSide, imageSide)
            ? picture
            : picture.scaled(imageSide, imageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

Tkoricons::Tkoricons(ToolHost &, QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("Tkoricons"));
    setWindowTitle(QStringLiteral("KorICONS 1.2"));
    setStyleSheet(QStringLiteral("Tkoricons { background: white; }"));

    SpeedButton1 = named(new QPushButton(QStringLiteral("ABRIR Archivo"), this),
                         QStringLiteral("SpeedButton1"), false);
    lleva = named(new QProgressBar(this), QStringLiteral("lleva"));
    lleva->setRange(0, 100);
    lleva->setValue(0);
    lleva->setMaximumHeight(12);
    lleva->setTextVisible(false);
    lblnIcons = named(new QLabel(QStringLiteral("Iconos encontrados: ¿?"), this),
                      QStringLiteral("lblnIcons"));
    ande = named(new QLabel(QStringLiteral("Ruta: ¿?"), this), QStringLiteral("ande"));
    ande->setTextInteractionFlags(Qt::TextSelectableByMouse);

    IconList = named(new QListWidget(this), QStringLiteral("IconList"));
    IconList->setViewMode(QListView::IconMode);
    IconList->setIconSize(QSize(imageSide, imageSide));
    IconList->setMovement(QListView::Static);
    IconList->setResizeMode(QListView::Adjust);
    IconList->setUniformItemSizes(true);
    IconList->setSelectionMode(QAbstractItemView::SingleSelection);
    IconList->setContextMenuPolicy(Qt::CustomContextMenu);
    IconList->setMouseTracking(true);
    IconList->viewport()->setCursor(Qt::PointingHandCursor);
    IconList->setStyleSheet(QStringLiteral(
        "QListWidget { background: rgb(218, 218, 218); }"
        "QListWidget::item:hover { color: rgb(37, 53, 94); text-decoration: underline; }"));

    PopupMenu1 = named(new QMenu(IconList), QStringLiteral("PopupMenu1"));
    Guardarikono1 = named(PopupMenu1->addAction(QStringLiteral("Guardar como icono")),
                          QStringLiteral("Guardarikono1"));
    GuardarcomoBMP1 = named(PopupMenu1->addAction(QStringLiteral("Guardar como BMP")),
                            QStringLiteral("GuardarcomoBMP1"));
    PopupMenu1->addSeparator();
    GuardarTODOSlosiconosenunacarpeta1 =
        named(PopupMenu1->addAction(QStringLiteral("Guardar TODOS los iconos en una carpeta")),
              QStringLiteral("GuardarTODOSlosiconosenunacarpeta1"));

    Panel1 = named(new QWidget(this), QStringLiteral("Panel1"));
    imIcon = named(new QLabel(Panel1), QStringLiteral("imIcon"));
    guarda =
        named(new QPushButton(QStringLiteral("guarda"), Panel1), QStringLiteral("guarda"), false);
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
    layout->addWidget(Panel1);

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
    connect(guarda, &QPushButton::clicked, this, ErrorGuard::guarded([this] { guardaClick(); }));

    resize(560, 420);
    ScreenCentre::place(*this);
}

void Tkoricons::SpeedButton1Click()
{
    const QString path = Prompter::instance().openFileName(
        QStringLiteral("Abrir archivo"), QString(), QStringLiteral("Todos los ficheros  (*)"));
    if (path.isEmpty()) {
        // A cancelled dialog lists the last file again.
        if (m_path.isEmpty()) {
            listIcons(nullptr);
            return;
        }
        const IconSource source = IconSource::open(m_path);
        listIcons(&source);
        return;
    }
    ande->setText(path);
    m_path = path;
    std::optional<IconSource> source;
    try {
        source.emplace(IconSource::open(path));
        const int count = source->count();
        if (count == 0) {
            Prompter::instance().message(IconTexts::noIcons());
            return;
        }
        lblnIcons->setText(IconTexts::found(count));
        if (const std::optional<IconImage> first = source->image(0))
            showIcon(*first);
        else
            Prompter::instance().message(IconTexts::openError());
    } catch (const KorError &) {
        Prompter::instance().message(IconTexts::openError());
    }
    listIcons(source ? &*source : nullptr);
}

void Tkoricons::listIcons(const IconSource *source)
{
    IconList->clear();
    IconImageList.clear();
    const int count = source ? source->count() : 0;
    // Qt draws an empty range as a busy bar; an empty list shows an empty bar instead.
    lleva->setRange(0, count >= 2 ? count - 1 : std::max(count, 1));
    lleva->setValue(0);
    for (int i = 0; i < count; ++i) {
        // An icon that cannot be read keeps its place, empty, so every caption stays its number.
        const std::optional<IconImage> icon = source->image(i);
        if (icon)
            showIcon(*icon);
        IconImageList.append(icon ? listImage(icon->picture) : QIcon());
        lleva->setValue(i);
    }
    for (int i = 0; i < count; ++i)
        new QListWidgetItem(IconImageList.at(i), QString::number(i), IconList);
}

void Tkoricons::showIcon(const IconImage &icon)
{
    m_icon = icon;
    imIcon->setPixmap(QPixmap::fromImage(icon.picture));
}

void Tkoricons::IconListSelectItem()
{
    const QList<QListWidgetItem *> selected = IconList->selectedItems();
    if (selected.isEmpty())
        return;
    std::optional<IconImage> icon;
    try {
        icon = IconSource::open(m_path).image(IconList->row(selected.first()));
    } catch (const KorError &) {
    }
    if (!icon) {
        Prompter::instance().message(IconTexts::error());
        return;
    }
    showIcon(*icon);
}

void Tkoricons::IconListDblClick()
{
    guardaClick();
}

void Tkoricons::PopupMenu1Popup(const QPoint &position)
{
    // The single-icon commands need an icon to save.
    Guardarikono1->setEnabled(m_icon.has_value());
    GuardarcomoBMP1->setEnabled(m_icon.has_value());
    PopupMenu1->popup(IconList->viewport()->mapToGlobal(position));
}

void Tkoricons::Guardarikono1Click()
{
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

void Tkoricons::guardaClick()
{
    if (!m_icon)
        return;
    const QString filter =
        SaveDialog.filter.isEmpty() ? QStringLiteral("Icono (*.ico)") : SaveDialog.filter;
    const QString name = Prompter::instance().saveFileName(SaveDialog.title, QString(), filter);
    if (name.isEmpty())
        return;
    const IconExport::Format format =
        SaveDialog.mode == SaveMode::Bitmap ? IconExport::Format::Bitmap : IconExport::Format::Icon;
    IconExport::save(*m_icon, name, format);
}

void Tkoricons::GuardarTODOSlosiconosenunacarpeta1Click()
{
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
    const QString prefix =
        Prompter::instance().saveFileName(SaveDialog.title, QString(), SaveDialog.filter);
    if (prefix.isEmpty())
        return;
    Prompter::instance().message(IconTexts::savingAll());
    repaint();
    int saved = 0;
    try {
        saved = IconExport::saveAll(*source, prefix, IconExport::Format::Icon);
    } catch (const KorError &) {
        saved = -1;
    }
    if (saved < count) {
        Prompter::instance().message(IconTexts::error());
        return;
    }
    Prompter::instance().message(
        IconTexts::allSaved(prefix, IconExport::extension(IconExport::Format::Icon)));
}
