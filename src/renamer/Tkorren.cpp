#include "renamer/Tkorren.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/WhiteBackground.h"
#include "renamer/BatchRenamer.h"
#include "renamer/DriveList.h"
#include "renamer/FileMask.h"
#include "renamer/FolderListing.h"
#include "renamer/NewNames.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>

namespace {

const QColor maroon(128, 0, 0);

QString renamingText(const QString &from, const QString &to)
{
    return QStringLiteral("Renombrando: %1 a: %2").arg(from, to);
}

QString outcomeText(int renamed, int kept)
{
    if (kept == 0)
        return QStringLiteral("Completado");
    return QStringLiteral("Completado: %1 %2, %3 %4")
        .arg(renamed)
        .arg(renamed == 1 ? QStringLiteral("renombrado") : QStringLiteral("renombrados"))
        .arg(kept)
        .arg(kept == 1 ? QStringLiteral("conserva su nombre")
                       : QStringLiteral("conservan su nombre"));
}

// A message box stays readable however many files are named.
QString nameList(const QStringList &names)
{
    constexpr qsizetype shown = 20;
    QString text = names.first(std::min(names.size(), shown)).join(QStringLiteral("\r\n"));
    if (names.size() > shown)
        text += QStringLiteral("\r\n… y %1 más").arg(names.size() - shown);
    return text;
}

QString strandedText(const QStringList &stranded)
{
    if (stranded.isEmpty())
        return QString();
    return QStringLiteral("\r\nSe han quedado con otro nombre:\r\n") + nameList(stranded);
}

} // namespace

// Nothing of the shell is needed: the renamer neither stores settings nor shows help; its
// journal for undoing lives in the state folder.
Tkorren::Tkorren([[maybe_unused]] ToolHost &host, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      m_folder(QDir::currentPath())
{
    setObjectName(QStringLiteral("Tkorren"));
    setWindowTitle(QStringLiteral("KorREN 1.0"));
    WhiteBackground::paint(*this);

    DriveComboBox1 = named(new QComboBox(this), QStringLiteral("DriveComboBox1"));
    DirectoryListBox1 = named(new QListWidget(this), QStringLiteral("DirectoryListBox1"));
    FileListBox1 = named(new QListWidget(this), QStringLiteral("FileListBox1"));
    SpeedButton3 =
        addButton(QStringLiteral("SpeedButton3"), QStringLiteral("Filtrar por la extensión"),
                  &Tkorren::SpeedButton3Click);
    FlatEdit1 = addEdit(QStringLiteral("FlatEdit1"), m_mask);
    // The buttons beside the two edit boxes are what a person reads as their captions.
    FlatEdit1->setAccessibleDescription(SpeedButton3->text());
    Label1 = named(new QLabel(QStringLiteral("Ficheros: ¿?"), this), QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    QPalette maroonText = Label1->palette();
    maroonText.setColor(QPalette::WindowText, maroon);
    Label1->setPalette(maroonText);
    SpeedButton1 =
        addButton(QStringLiteral("SpeedButton1"), QStringLiteral("Renombrar extensiones a: "),
                  &Tkorren::SpeedButton1Click);
    edit1 = addEdit(QStringLiteral("edit1"), QStringLiteral(".kvo"));
    edit1->setAccessibleDescription(SpeedButton1->text().trimmed().chopped(1));
    SpeedButton2 = addButton(QStringLiteral("SpeedButton2"), QStringLiteral("Crear serie"),
                             &Tkorren::SpeedButton2Click);
    deshacer = addButton(QStringLiteral("deshacer"), QStringLiteral("Deshacer último renombrado"),
                         &Tkorren::deshacerClick);
    lleva = named(new QProgressBar(this), QStringLiteral("lleva"));
    lleva->setRange(0, 1);
    lleva->setValue(0);
    estado = named(new QStatusBar(this), QStringLiteral("estado"));
    estado->setSizeGripEnabled(false);

    connect(DriveComboBox1, &QComboBox::activated, this, ErrorGuard::guarded([this](int index) {
                openFolder(DriveComboBox1->itemData(index).toString());
            }));
    connect(FlatEdit1, &QLineEdit::returnPressed, this,
            ErrorGuard::guarded([this] { SpeedButton3Click(); }));
    connect(DirectoryListBox1, &QListWidget::itemActivated, this,
            ErrorGuard::guarded([this](QListWidgetItem *item) {
                openFolder(item->data(Qt::UserRole).toString());
            }));

    auto *maskRow = new QHBoxLayout;
    maskRow->addWidget(SpeedButton3);
    maskRow->addWidget(FlatEdit1);
    auto *actionRow = new QHBoxLayout;
    actionRow->addWidget(SpeedButton1);
    actionRow->addWidget(edit1);
    actionRow->addStretch();
    actionRow->addWidget(SpeedButton2);
    actionRow->addWidget(deshacer);
    auto *layout = new QGridLayout(this);
    layout->addWidget(DriveComboBox1, 0, 0);
    layout->addLayout(maskRow, 0, 1);
    layout->addWidget(DirectoryListBox1, 1, 0);
    layout->addWidget(FileListBox1, 1, 1);
    layout->addWidget(Label1, 2, 1);
    layout->addLayout(actionRow, 3, 0, 1, 2);
    layout->addWidget(lleva, 4, 0, 1, 2);
    layout->addWidget(estado, 5, 0, 1, 2);
    DirectoryListBox1->setFixedSize(260, 300);
    FileListBox1->setFixedSize(300, 300);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    refresh();
    adjustSize();
    ScreenCentre::place(*this);
}

QPushButton *Tkorren::addButton(const QString &name, const QString &caption,
                                void (Tkorren::*handler)())
{
    auto *button = named(new QPushButton(caption, this), name);
    connect(button, &QPushButton::clicked, this,
            ErrorGuard::guarded([this, handler] { (this->*handler)(); }));
    return button;
}

QLineEdit *Tkorren::addEdit(const QString &name, const QString &text)
{
    auto *edit = named(new QLineEdit(text, this), name);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

void Tkorren::openFolder(const QString &folder)
{
    m_folder = QDir(folder).absolutePath();
    fillFolders();
    fillFiles();
    const QSignalBlocker blocker(DriveComboBox1);
    DriveComboBox1->setCurrentIndex(int(DriveList::holding(DriveList::drives(), m_folder)));
}

void Tkorren::fillDrives()
{
    const QSignalBlocker blocker(DriveComboBox1);
    DriveComboBox1->clear();
    const QList<DriveList::Drive> drives = DriveList::drives();
    for (const DriveList::Drive &drive : drives)
        DriveComboBox1->addItem(drive.caption, drive.path);
    DriveComboBox1->setCurrentIndex(int(DriveList::holding(drives, m_folder)));
}

void Tkorren::fillFolders()
{
    DirectoryListBox1->clear();
    for (const FolderListing::Entry &entry : FolderListing::tree(m_folder)) {
        auto *item = new QListWidgetItem(QString(entry.depth * 2, QLatin1Char(' ')) + entry.name,
                                         DirectoryListBox1);
        item->setData(Qt::UserRole, entry.path);
        if (entry.path == m_folder)
            DirectoryListBox1->setCurrentItem(item);
    }
}

void Tkorren::fillFiles()
{
    FileListBox1->clear();
    FileListBox1->addItems(FolderListing::files(m_folder, FileMask(m_mask)));
    FileListBox1Change();
}

void Tkorren::refresh()
{
    fillDrives();
    fillFolders();
    fillFiles();
}

void Tkorren::FileListBox1Change()
{
    Label1->setText(QStringLiteral("Ficheros: %1").arg(FileListBox1->count()));
}

void Tkorren::SpeedButton3Click()
{
    m_mask = FlatEdit1->text();
    fillFiles();
}

void Tkorren::SpeedButton1Click()
{
    if (!Prompter::instance().askYesNo(
            QStringLiteral("Se van a renombrar las extensiones de los archivos del cuadro de la "
                           "derecha, ¿ESTAS SEGURO?.\r\nCUIDADO con esta utilidad"))) {
        Prompter::instance().message(QStringLiteral("Renombrado de extensiones CANCELADO"));
        return;
    }
    const QString extension = edit1->text();
    renameListed(
        [&](qsizetype, const QString &name) { return NewNames::withExtension(name, extension); });
}

void Tkorren::SpeedButton2Click()
{
    // A cancelled box gives an empty common name and the series goes on.
    const QString common =
        Prompter::instance()
            .input(QStringLiteral("NOmbre común a todos los ficheros"),
                   QStringLiteral("Escribe el nombre común que tendrán los ficheros de la serie: "),
                   QString())
            .value_or(QString());
    if (!Prompter::instance().askYesNo(
            QStringLiteral("Estas seguro de querer crear la serie: %1###?").arg(common))) {
        Prompter::instance().message(QStringLiteral("Renombrado en serie CANCELADO"));
        return;
    }
    renameListed(
        [&](qsizetype n, const QString &name) { return NewNames::inSeries(common, n, name); });
}

void Tkorren::renameListed(const std::function<QString(qsizetype, const QString &)> &newName)
{
    const int count = FileListBox1->count();
    // An empty list leaves the bar empty and still instead of Qt's busy animation.
    lleva->setRange(0, std::max(count, 1));
    lleva->setValue(0);
    QList<BatchRenamer::Rename> renames;
    for (int i = 0; i < count; ++i) {
        const QString from = FileListBox1->item(i)->text();
        renames.append({from, newName(i, from)});
    }
    QElapsedTimer sincePaint;
    sincePaint.start();
    // A file whose new name is taken keeps its own; the status still tells it and the
    // refreshed list shows the truth.
    const BatchRenamer::Result result = BatchRenamer().run(m_folder, renames, [&](qsizetype i) {
        estado->showMessage(renamingText(renames.at(i).from, renames.at(i).to));
        lleva->setValue(int(i) + 1);
        if (sincePaint.elapsed() >= 50) {
            estado->repaint();
            lleva->repaint();
            sincePaint.restart();
        }
    });
    // A rename refused midway put every file back: the status must not tell it as done.
    estado->showMessage(
        result.failed() ? QStringLiteral("Renombrado fallido: ningún fichero ha cambiado de nombre")
                        : outcomeText(result.renamed, result.kept));
    refresh();
    if (result.failed())
        Prompter::instance().message(
            QStringLiteral("No se ha podido renombrar %1 a %2 (%3): ningún fichero ha cambiado "
                           "de nombre.")
                .arg(result.failedFrom, result.failedTo, qt_error_string(result.error)) +
            strandedText(result.stranded));
}

void Tkorren::deshacerClick()
{
    Prompter &prompter = Prompter::instance();
    const std::optional<RenameJournal::Operation> last = RenameJournal().read();
    if (!last) {
        prompter.message(QStringLiteral("No hay ningún renombrado que deshacer"));
        return;
    }
    if (!prompter.askYesNo(QStringLiteral("Se van a devolver sus nombres a los %1 ficheros del "
                                          "último renombrado en %2, ¿ESTAS SEGURO?")
                               .arg(last->entries.size())
                               .arg(last->folder))) {
        prompter.message(QStringLiteral("Deshacer CANCELADO"));
        return;
    }
    const BatchRenamer::UndoResult result = BatchRenamer().undo();
    estado->showMessage(QStringLiteral("Deshecho"));
    refresh();
    QString text = result.restored == 1
                       ? QStringLiteral("Deshecho: 1 fichero ha recuperado su nombre.")
                       : QStringLiteral("Deshecho: %1 ficheros han recuperado su nombre.")
                             .arg(result.restored);
    if (!result.leftAlone.isEmpty())
        text += QStringLiteral("\r\nHan cambiado desde entonces y no se han tocado:\r\n") +
                nameList(result.leftAlone);
    prompter.message(text + strandedText(result.stranded));
}
