/*
 * Shows a folder's files and renames those listed, by extension, as a numbered series or to clean
 * names. Each of these actions asks first, builds a list of old and new names from the rows of
 * FileListBox1 and hands it to runRenames(), which settles a cut-short operation, runs the batch
 * with progress and reports the result. m_folder and m_mask decide what the lists show; refresh()
 * rebuilds them from the disk. BatchRenamer and RenameJournal objects are made afresh for each use
 * and share state through the journal on the disk.
 */
#include "renamer/Tkorren.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/FileErrors.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/WhiteBackground.h"
#include "renamer/BatchRenamer.h"
#include "renamer/CleanNamesPreview.h"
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

#include <algorithm>
#include <cerrno>

namespace {

const QColor maroon(128, 0, 0);

QString renamingText(const QString &from, const QString &to)
{
    // One arg() call fills both places at once; chained calls would expand a "%2" contained in the
    // first name.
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
    // With 25 names the text has 20 lines of names and then "… y 5 más".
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

QString files(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 fichero") : QStringLiteral("%1 ficheros").arg(count);
}

// The Spanish cause of a refused rename.
QString renameCause(int code)
{
    // EEXIST and ENOTEMPTY can both report that the target name is taken, the second for a folder
    // that holds entries.
    switch (code) {
    case EEXIST:
    case ENOTEMPTY:
        return QStringLiteral("ya hay un fichero con ese nombre");
    case EBUSY:
        return QStringLiteral("el fichero está en uso");
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para cambiar nombres en esa carpeta");
    default:
        return FileErrors::cause(code);
    }
}

// Serves both an undo the user asked for and a rollback at recovery. The two lists appear only
// when they hold something, so a full success is a single sentence.
QString undoneText(const BatchRenamer::UndoResult &result)
{
    QString text =
        result.restored == 1
            ? QStringLiteral("1 fichero ha recuperado su nombre.")
            : QStringLiteral("%1 ficheros han recuperado su nombre.").arg(result.restored);
    if (!result.leftAlone.isEmpty())
        text += QStringLiteral("\r\nHan cambiado desde entonces y no se han tocado:\r\n") +
                nameList(result.leftAlone);
    return text + strandedText(result.stranded);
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

    DriveComboBox1 = spoken(named(new QComboBox(this), QStringLiteral("DriveComboBox1")),
                            QStringLiteral("Unidad"));
    DirectoryListBox1 = spoken(named(new QListWidget(this), QStringLiteral("DirectoryListBox1")),
                               QStringLiteral("Carpetas"));
    FileListBox1 = spoken(named(new QListWidget(this), QStringLiteral("FileListBox1")),
                          QStringLiteral("Ficheros de la carpeta"));
    SpeedButton3 =
        addButton(QStringLiteral("SpeedButton3"), QStringLiteral("Filtrar por la extensión"),
                  &Tkorren::SpeedButton3Click);
    // The box starts with the mask in use; later typing leaves m_mask alone until
    // SpeedButton3Click().
    FlatEdit1 = addEdit(QStringLiteral("FlatEdit1"), m_mask);
    // The buttons beside the two edit boxes are what a person reads as their captions.
    spoken(FlatEdit1, SpeedButton3->text());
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
    // "Renombrar extensiones a: " loses its blank and then the colon, giving "Renombrar
    // extensiones a" as the spoken name.
    spoken(edit1, SpeedButton1->text().trimmed().chopped(1));
    SpeedButton2 = addButton(QStringLiteral("SpeedButton2"), QStringLiteral("Crear serie"),
                             &Tkorren::SpeedButton2Click);
    limpios = addButton(QStringLiteral("limpios"), QStringLiteral("Nombres limpios"),
                        &Tkorren::limpiosClick);
    limpios->setToolTip(QStringLiteral("Quita acentos, ñ, espacios y los caracteres que otros "
                                       "sistemas no admiten"));
    deshacer = addButton(QStringLiteral("deshacer"), QStringLiteral("Deshacer último renombrado"),
                         &Tkorren::deshacerClick);
    lleva = spoken(named(new QProgressBar(this), QStringLiteral("lleva")),
                   QStringLiteral("Ficheros renombrados"));
    lleva->setRange(0, 1);
    lleva->setValue(0);
    estado = named(new QStatusBar(this), QStringLiteral("estado"));
    estado->setSizeGripEnabled(false);

    // activated comes only from the user's choice, so setting the index in code does not open the
    // folder again.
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
    actionRow->addWidget(limpios);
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

    // Reading order: the drive and the filter, the two lists, then the actions.
    QWidget *order[] = {DriveComboBox1, SpeedButton3, FlatEdit1,    DirectoryListBox1, FileListBox1,
                        SpeedButton1,   edit1,        SpeedButton2, limpios,           deshacer};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The lists are filled before the recovery, which refreshes them again only when it rolled
    // back the folder shown.
    refresh();
    adjustSize();
    ScreenCentre::place(*this);
    // This comes last because it may open a message box and refresh the finished widgets.
    // recover() can throw InOutError, so the call goes through ErrorGuard like the handlers. The
    // answer is not needed here: runRenames() and limpiosClick() check again.
    ErrorGuard::run([this] { recoverInterrupted(); });
}

// Handlers reach run(), undo() and read(), which may throw, so each click goes through ErrorGuard.
// The button is a child of the window, which deletes it.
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
    return named(new QLineEdit(text, this), name);
}

// m_folder is set first because fillFolders() and fillFiles() read it, and it is made absolute so
// that fillFolders() can find the row to select. The drive box keeps its entries; a -1 from
// holding() leaves nothing selected.
void Tkorren::openFolder(const QString &folder)
{
    m_folder = QDir(folder).absolutePath();
    fillFolders();
    fillFiles();
    const QSignalBlocker blocker(DriveComboBox1);
    DriveComboBox1->setCurrentIndex(int(DriveList::holding(DriveList::drives(), m_folder)));
}

// Clearing and refilling change the current index, so signals stay blocked until the function
// ends. The drives are read once for both the entries and the index, which keeps the two in step.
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
        // Two spaces per level: with /home/ana shown, "home" gets two, "ana" four and the
        // subfolders of ana six.
        auto *item = new QListWidgetItem(QString(entry.depth * 2, QLatin1Char(' ')) + entry.name,
                                         DirectoryListBox1);
        // openFolder() gets this path on activation; the text is indented and names only the last
        // part.
        item->setData(Qt::UserRole, entry.path);
        if (entry.path == m_folder)
            DirectoryListBox1->setCurrentItem(item);
    }
}

void Tkorren::fillFiles()
{
    FileListBox1->clear();
    // The filter is m_mask, not the text in FlatEdit1, so a refresh keeps the mask last applied.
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
    // Typed text takes effect from here on. Renaming works on the rows listed, so until then the
    // old mask also decides which files get renamed.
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
    // Taken as typed, without adding a dot: "txt" turns "a.kvo" into "atxt", and an empty box
    // strips the extension.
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
    // n is the row, counted from 0: with "foto" the fourth file, say b.txt, becomes foto003.txt.
    // An empty common name gives 003.txt.
    renameListed(
        [&](qsizetype n, const QString &name) { return NewNames::inSeries(common, n, name); });
}

// Settles a cut-short operation before anything new starts, since run() throws while files still
// wait under temporary names. True means a new rename may go ahead; false means some files were
// left alone or stranded and the caller must stop.
bool Tkorren::recoverInterrupted()
{
    Prompter &prompter = Prompter::instance();
    const BatchRenamer::Recovery recovery = BatchRenamer().recover();
    // A journal moved aside no longer stands in the way of a rename, so the answer is true
    // although its undo is lost.
    if (!recovery.setAside.isEmpty()) {
        prompter.message(QStringLiteral("%1\r\nSe ha apartado como %2: el último renombrado ya "
                                        "no se puede deshacer.")
                             .arg(recovery.damaged, recovery.setAside));
        return true;
    }
    if (!recovery.interrupted)
        return true;
    if (recovery.folder == m_folder)
        refresh();
    const BatchRenamer::UndoResult &undone = recovery.undone;
    QString text = QStringLiteral("El último renombrado en %1 no llegó a terminar y se ha "
                                  "deshecho: ")
                       .arg(recovery.folder) +
                   undoneText(undone);
    const bool clear = undone.leftAlone.isEmpty() && undone.stranded.isEmpty();
    if (!clear)
        text += QStringLiteral("\r\n«Deshacer último renombrado» lo intentará de nuevo.");
    prompter.message(text);
    return clear;
}

// All new names are worked out before the first rename, from the rows as shown, so position i
// stays tied to its file. Files the mask leaves out are not in the list and keep their names.
// newName is called only inside this function, so the callers' lambdas may capture locals by
// reference.
void Tkorren::renameListed(const std::function<QString(qsizetype, const QString &)> &newName)
{
    const int count = FileListBox1->count();
    QList<BatchRenamer::Rename> renames;
    for (int i = 0; i < count; ++i) {
        const QString from = FileListBox1->item(i)->text();
        renames.append({from, newName(i, from)});
    }
    runRenames(renames);
}

// Common end of the three renaming actions. The recovery check must come before run(), which
// refuses to start over a cut-short operation. It is repeated after the one in limpiosClick(),
// since the preview may have stayed open for a while.
void Tkorren::runRenames(const QList<BatchRenamer::Rename> &renames)
{
    if (!recoverInterrupted())
        return;
    const int count = int(renames.size());
    // An empty list leaves the bar empty and still instead of Qt's busy animation.
    lleva->setRange(0, std::max(count, 1));
    lleva->setValue(0);
    QElapsedTimer sincePaint;
    sincePaint.start();
    // A file whose new name is taken keeps its own; the status still tells it and the
    // refreshed list shows the truth.
    const BatchRenamer::Result result = BatchRenamer().run(m_folder, renames, [&](qsizetype i) {
        estado->showMessage(renamingText(renames.at(i).from, renames.at(i).to));
        // i counts from 0, so the last of 5 entries sets 5 and fills the bar; kept files count
        // too.
        lleva->setValue(int(i) + 1);
        // run() keeps the event loop waiting, so repaint() draws at once instead of queueing. The
        // 50 ms limit caps this at about 20 repaints a second, however many files pass.
        if (sincePaint.elapsed() >= 50) {
            estado->repaint();
            lleva->repaint();
            sincePaint.restart();
        }
    });
    if (!result.failed()) {
        estado->showMessage(outcomeText(result.renamed, result.kept));
        refresh();
        return;
    }
    // A rename refused midway put the files back: the status must not tell it as done, nor
    // as harmless when some could not go back.
    const QString refused = QStringLiteral("No se ha podido renombrar %1 a %2 (%3)")
                                .arg(result.failedFrom, result.failedTo, renameCause(result.error));
    if (result.stranded.isEmpty()) {
        estado->showMessage(
            QStringLiteral("Renombrado fallido: ningún fichero ha cambiado de nombre"));
        refresh();
        Prompter::instance().message(refused +
                                     QStringLiteral(": ningún fichero ha cambiado de nombre."));
        return;
    }
    // These files are still under their temporary names; the message gives each one with its old
    // name, so a person can find it.
    const qsizetype left = result.stranded.size();
    estado->showMessage(
        QStringLiteral("Renombrado fallido: %1 sin su nombre anterior").arg(files(left)));
    refresh();
    Prompter::instance().message(
        refused +
        QStringLiteral(". No se ha podido devolver su nombre anterior a %1; «Deshacer último "
                       "renombrado» lo intentará de nuevo:\r\n")
            .arg(files(left)) +
        nameList(result.stranded));
}

void Tkorren::limpiosClick()
{
    // The preview must show the folder as it is once a cut-short operation is undone.
    if (!recoverInterrupted())
        return;
    QList<BatchRenamer::Rename> renames;
    for (int i = 0; i < FileListBox1->count(); ++i) {
        const QString from = FileListBox1->item(i)->text();
        renames.append({from, NewNames::cleaned(from)});
    }
    const QList<bool> moves = BatchRenamer::plan(m_folder, renames);
    if (!moves.contains(true)) {
        // No move is possible for one of two reasons: every name equals its cleaned form, or at
        // least one differs but is taken, as for "ñ.txt" beside an existing "n.txt".
        Prompter::instance().message(
            renames.isEmpty() || std::all_of(renames.cbegin(), renames.cend(),
                                             [](const BatchRenamer::Rename &rename) {
                                                 return rename.from == rename.to;
                                             })
                ? QStringLiteral("Todos los nombres ya son limpios")
                : QStringLiteral("Ningún fichero puede cambiar de nombre: los nombres limpios "
                                 "ya están ocupados"));
        return;
    }
    if (!CleanNamesPreview::confirm(this, renames, moves)) {
        Prompter::instance().message(QStringLiteral("Nombres limpios CANCELADO"));
        return;
    }
    // The whole list goes in, files that keep their names included, so the progress bar covers
    // every row.
    runRenames(renames);
}

// Reads the journal here only to ask with its file count and folder; undo() is given nothing and
// works from the journal on the disk. A damaged journal throws at read(), before any question.
void Tkorren::deshacerClick()
{
    Prompter &prompter = Prompter::instance();
    const std::optional<RenameJournal::Operation> last = RenameJournal().read();
    if (!last) {
        prompter.message(QStringLiteral("No hay ningún renombrado que deshacer"));
        return;
    }
    // The count is what was recorded, not what will be restored: undo() leaves files changed since
    // then alone, and undoneText() reports them.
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
    prompter.message(QStringLiteral("Deshecho: ") + undoneText(result));
}
