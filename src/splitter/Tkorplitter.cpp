#include "splitter/Tkorplitter.h"

#include "common/ControlNames.h"
#include "common/Deployment.h"
#include "common/ErrorGuard.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/WebLink.h"
#include "splitter/CrcFile.h"
#include "splitter/FileCheck.h"
#include "splitter/FileHandle.h"
#include "splitter/ForeignSet.h"
#include "splitter/IndexFile.h"
#include "splitter/JoinEngine.h"
#include "splitter/PieceSet.h"
#include "splitter/PieceSize.h"
#include "splitter/ProgressScale.h"
#include "splitter/QuitGuard.h"
#include "splitter/SpinEdit.h"
#include "splitter/SplitEngine.h"
#include "splitter/SplitterMessages.h"
#include "splitter/Worker.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString cancelled = QStringLiteral("zero");
const QString defaultSpin = QStringLiteral("1400");

QLabel *heading(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = named(new QLabel(text, parent), name, false);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: maroon;"));
    return label;
}

QLabel *valueLabel(const QString &name, QWidget *parent)
{
    return named(new QLabel(QStringLiteral("0"), parent), name, false);
}

std::optional<qint64> wholeNumber(const QString &text)
{
    try {
        return LocaleText::toInt64(text);
    } catch (const KorError &) {
        return std::nullopt;
    }
}

} // namespace

Tkorplitter::Tkorplitter(ToolHost &, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_worker(new Worker(this))
{
    new QuitGuard(
        SplitterMessages::quitQuestion(), [this] { return m_copying; }, [this] { stopCopy(); },
        this);
    setObjectName(QStringLiteral("Tkorplitter"));
    setWindowTitle(QStringLiteral("Korvanix - Korplit 1.5"));
    setStyleSheet(QStringLiteral("Tkorplitter { background: white; }"));

    PageControl1 = named(new QTabWidget(this), QStringLiteral("PageControl1"), true);
    TabSheet1 = named(new QWidget(PageControl1), QStringLiteral("TabSheet1"), false);
    TabSheet2 = named(new QWidget(PageControl1), QStringLiteral("TabSheet2"), false);
    PageControl1->addTab(TabSheet1, QStringLiteral("PARTIR"));
    PageControl1->addTab(TabSheet2, QStringLiteral("PEGAR"));
    buildSplitTab(TabSheet1);
    buildJoinTab(TabSheet2);

    SpeedButton1 = named(
        new QPushButton(QStringLiteral("Más utilidades gratuitas en nuestra página web"), this),
        QStringLiteral("SpeedButton1"), false);
    SpeedButton1->setFlat(true);
    SpeedButton1->setStyleSheet(QStringLiteral("color: rgb(37, 53, 94); font-weight: bold;"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(SpeedButton1);

    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"), false);
    Timer1->setInterval(500);
    Timer2 = named(new QTimer(this), QStringLiteral("Timer2"), false);
    Timer2->setInterval(1000);
    Timer3 = named(new QTimer(this), QStringLiteral("Timer3"), false);
    Timer3->setInterval(600);

    connect(buscapartible, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { buscapartibleClick(); }));
    connect(rutapartible, &QLineEdit::textChanged, this,
            ErrorGuard::guarded([this] { rutapartibleChange(); }));
    connect(SpinEdit1, &SpinEdit::typedTextChanged, this,
            ErrorGuard::guarded([this] { cambiaSpin(); }));
    // Either unit button, even the one already checked, refreshes the estimate.
    for (QRadioButton *unit : {RadioButton1, RadioButton2})
        connect(unit, &QRadioButton::clicked, this, ErrorGuard::guarded([this] { cambiaSpin(); }));
    connect(separapartible, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { separapartibleClick(); }));
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3Timer(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(selecionabuton, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { selecionabutonClick(); }));
    connect(pegalo, &QPushButton::clicked, this, ErrorGuard::guarded([this] { pegaloClick(); }));

    setFixedSize(sizeHint());
    ScreenCentre::place(*this);
}

Tkorplitter::~Tkorplitter()
{
    stopCopy();
    m_worker->wait();
}

void Tkorplitter::stopCopy()
{
    if (m_split)
        m_split->stop();
    if (m_join)
        m_join->stop();
}

void Tkorplitter::buildSplitTab(QWidget *page)
{
    GroupBox2 = named(new QGroupBox(QStringLiteral(" Archivo a partir: "), page),
                      QStringLiteral("GroupBox2"), false);
    auto *pathLabel = named(new QLabel(QStringLiteral("Ruta archivo:"), GroupBox2),
                            QStringLiteral("text"), false);
    rutapartible =
        captioned(named(new QLineEdit(GroupBox2), QStringLiteral("rutapartible")), pathLabel);
    rutapartible->setToolTip(QStringLiteral("Enter Path And FileName"));
    rutapartible->setFocusPolicy(Qt::ClickFocus);
    rutapartible->setMinimumWidth(340); // room for a whole path
    buscapartible = named(new QPushButton(QStringLiteral("Buscar"), GroupBox2),
                          QStringLiteral("buscapartible"), false);
    auto *fileRow = new QHBoxLayout(GroupBox2);
    fileRow->addWidget(pathLabel);
    fileRow->addWidget(rutapartible, 1);
    fileRow->addWidget(buscapartible);

    auto *panel2 = named(new QWidget(page), QStringLiteral("Panel2"), false);
    panel2->setStyleSheet(QStringLiteral("#Panel2 { background: white; }"));
    panel2->setAttribute(Qt::WA_StyledBackground);
    tamanofile = valueLabel(QStringLiteral("tamanofile"), panel2);
    tamanofilek = valueLabel(QStringLiteral("tamanofilek"), panel2);
    tamanofilem = valueLabel(QStringLiteral("tamanofilem"), panel2);
    auto *sizes = new QGridLayout(panel2);
    sizes->addWidget(heading(QStringLiteral("Bytes"), QStringLiteral("Label5"), panel2), 0, 0);
    sizes->addWidget(heading(QStringLiteral("KB"), QStringLiteral("Label6"), panel2), 0, 1);
    sizes->addWidget(heading(QStringLiteral("MB"), QStringLiteral("Label8"), panel2), 0, 2);
    sizes->addWidget(tamanofile, 1, 0);
    sizes->addWidget(tamanofilek, 1, 1);
    sizes->addWidget(tamanofilem, 1, 2);

    GroupBox1 = named(new QGroupBox(QStringLiteral("Tamaño máximo de los trozos creados "), page),
                      QStringLiteral("GroupBox1"), false);
    SpinEdit1 = named(new SpinEdit(GroupBox1), QStringLiteral("SpinEdit1"), true);
    SpinEdit1->setRange(1, 2147483647);
    SpinEdit1->setValue(1400);
    // The group's title is the spin edit's caption.
    SpinEdit1->setAccessibleDescription(GroupBox1->title().trimmed());
    RadioButton1 = named(new QRadioButton(QStringLiteral("MB"), GroupBox1),
                         QStringLiteral("RadioButton1"), false);
    RadioButton2 = named(new QRadioButton(QStringLiteral("KB"), GroupBox1),
                         QStringLiteral("RadioButton2"), false);
    RadioButton2->setChecked(true);
    auto *count =
        named(new QLabel(QStringLiteral("Trozos: "), GroupBox1), QStringLiteral("Label2"), false);
    count->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Label10 = valueLabel(QStringLiteral("Label10"), GroupBox1);
    auto *sizeRow = new QHBoxLayout(GroupBox1);
    sizeRow->addWidget(SpinEdit1);
    sizeRow->addWidget(RadioButton1);
    sizeRow->addWidget(RadioButton2);
    sizeRow->addStretch();
    sizeRow->addWidget(count);
    sizeRow->addWidget(Label10);

    separapartible = named(new QPushButton(QStringLiteral("Partir"), page),
                           QStringLiteral("separapartible"), false);
    separapartible->setEnabled(false);

    auto *panel1 = named(new QWidget(page), QStringLiteral("Panel1"), false);
    auto *created = named(new QLabel(QStringLiteral("Trozos creados:"), panel1),
                          QStringLiteral("Label7"), false);
    Label4 = valueLabel(QStringLiteral("Label4"), panel1);
    Label4->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    seveparte = heading(QStringLiteral("Partiendo ..."), QStringLiteral("seveparte"), panel1);
    seveparte->hide();
    auto *createdRow = new QHBoxLayout(panel1);
    createdRow->addWidget(created);
    createdRow->addWidget(Label4);
    createdRow->addStretch();
    createdRow->addWidget(seveparte);

    memovis = named(new QPlainTextEdit(page), QStringLiteral("memovis"), true);
    memovis->setReadOnly(true);
    memovis->setLineWrapMode(QPlainTextEdit::NoWrap);
    memovis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memovis->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    ProgressBar1 = named(new QProgressBar(page), QStringLiteral("ProgressBar1"), true);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Label9 = valueLabel(QStringLiteral("Label9"), page);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(ProgressBar1, 1);
    progressRow->addWidget(Label9);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(GroupBox2);
    layout->addWidget(panel2);
    layout->addWidget(GroupBox1);
    layout->addWidget(separapartible);
    layout->addWidget(panel1);
    layout->addWidget(memovis);
    layout->addLayout(progressRow);
}

void Tkorplitter::buildJoinTab(QWidget *page)
{
    selecionabuton = named(new QPushButton(QStringLiteral("Seleccionar archivo .kvt"), page),
                           QStringLiteral("selecionabuton"), false);
    pegalo = named(new QPushButton(QStringLiteral("Pegar trozos"), page), QStringLiteral("pegalo"),
                   false);
    pegalo->setEnabled(false);
    auto *left = named(new QLabel(QStringLiteral("Restantes por pegar: "), page),
                       QStringLiteral("Label3"), false);
    Label1 = valueLabel(QStringLiteral("Label1"), page);
    Label1->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    apegarlist = named(new QListWidget(page), QStringLiteral("apegarlist"), true);
    pb1 = named(new QProgressBar(page), QStringLiteral("pb1"), true);
    pb2 = named(new QProgressBar(page), QStringLiteral("pb2"), true);
    for (QProgressBar *bar : {pb1, pb2}) {
        bar->setOrientation(Qt::Vertical);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(selecionabuton);
    buttons->addWidget(pegalo);
    auto *counter = new QHBoxLayout;
    counter->addWidget(left);
    counter->addWidget(Label1);
    counter->addStretch();
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(apegarlist, 1);
    listRow->addWidget(pb1);
    listRow->addWidget(pb2);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(buttons);
    layout->addLayout(counter);
    layout->addLayout(listRow);
}

QString Tkorplitter::eligeCarpeta()
{
    QString folder = Prompter::instance().folderName(
        QStringLiteral("Selecciona un directorio:"),
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    if (folder.isEmpty())
        return cancelled;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

qint64 Tkorplitter::tamanoArchivo(const QString &path)
{
    return FileHandle::sizeOf(path);
}

void Tkorplitter::cambiaSpin()
{
    if (!separapartible->isEnabled()) {
        Label10->setText(QStringLiteral("0"));
        return;
    }
    const QString text = SpinEdit1->text();
    if (!text.isEmpty() && !wholeNumber(text))
        refuseSpinValue();
    const qint64 size = tamanoArchivo(rutapartible->text());
    if (size < 1000) {
        Label10->setText(QStringLiteral("1"));
        return;
    }
    // A value giving no positive piece size would never finish a split.
    if (pieceBytes() <= 0)
        refuseSpinValue();
    Label10->setText(QString::number(PieceSize::estimate(size, pieceBytes())));
}

qint64 Tkorplitter::pieceBytes() const
{
    const qint64 value = wholeNumber(SpinEdit1->text()).value_or(1);
    return PieceSize::bytes(value, RadioButton1->isChecked() ? PieceSize::Unit::Megabytes
                                                             : PieceSize::Unit::Kilobytes);
}

void Tkorplitter::refuseSpinValue()
{
    Prompter::instance().message(SplitterMessages::notWholeNumber());
    const QSignalBlocker blocker(SpinEdit1);
    SpinEdit1->setText(defaultSpin);
}

void Tkorplitter::buscapartibleClick()
{
    const QString path = Prompter::instance().openFileName(
        QString(), QString(), QStringLiteral("(Archivo a partir) (*)"));
    if (path.isEmpty())
        return;
    rutapartible->setText(path);
    separapartible->setEnabled(true);
    const qint64 size = tamanoArchivo(path);
    tamanofile->setText(QString::number(size));
    tamanofilek->setText(LocaleText::general(static_cast<long double>(size) / 1000));
    tamanofilem->setText(LocaleText::general(static_cast<long double>(size) / 1000000));
    Label9->setText(tamanofile->text());
    cambiaSpin();
}

void Tkorplitter::rutapartibleChange()
{
    const QString path = rutapartible->text();
    const bool exists = !path.isEmpty() && QFileInfo(path).isFile();
    separapartible->setEnabled(exists);
    if (exists)
        tamanofile->setText(
            QStringLiteral("Tamaño del archivo: %1 Bytes").arg(tamanoArchivo(path)));
}

void Tkorplitter::separapartibleClick()
{
    // Through the change handler, so that the estimate the progress bar uses follows.
    if (SpinEdit1->text().isEmpty())
        SpinEdit1->setText(defaultSpin);
    if (pieceBytes() <= 0) {
        refuseSpinValue();
        return;
    }
    const QString folder = eligeCarpeta();
    if (folder == cancelled)
        return;
    const QString base = folder + QFileInfo(rutapartible->text()).fileName();
    auto engine = std::make_unique<SplitEngine>(rutapartible->text(), base, pieceBytes());
    Prompter &prompter = Prompter::instance();
    const QString problem = engine->problem();
    if (!problem.isEmpty()) {
        prompter.message(problem);
        return;
    }
    // Pieces and indexes of the same names are replaced only when the user agrees.
    if (!engine->existingEntries().isEmpty()) {
        if (!prompter.askYesNo(SplitterMessages::overwriteQuestion())) {
            prompter.message(SplitterMessages::cancelled());
            return;
        }
        engine->setReplaceExisting(true);
    }

    memovis->clear();
    m_piecesShown = 0;
    m_estimate = Label10->text().toLongLong();
    const ProgressScale scale(m_estimate);
    ProgressBar1->setRange(0, scale.maximum());
    ProgressBar1->setValue(0);
    m_split = std::move(engine);
    setSplitControlsEnabled(false);
    Timer1->start();
    Timer2->start();

    SplitEngine *split = m_split.get();
    disconnect(m_worker, &Worker::finished, this, nullptr);
    connect(m_worker, &Worker::finished, this, ErrorGuard::guarded([this] { splitFinished(); }));
    m_copying = true;
    m_worker->start([this, split] {
        return split->run([this, split](int) {
            notifyOnce([this, split] { showPiecesUpTo(split->piecesWritten()); });
        });
    });
}

void Tkorplitter::notifyOnce(const std::function<void()> &show)
{
    if (m_noticePending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, show] {
            m_noticePending = false;
            show();
        },
        Qt::QueuedConnection);
}

void Tkorplitter::showPiecesUpTo(int number)
{
    if (number <= m_piecesShown)
        return;
    QStringList paths;
    for (int n = m_piecesShown + 1; n <= number; ++n)
        paths.append(m_split->piecePath(n));
    memovis->appendPlainText(paths.join(QLatin1Char('\n')));
    ProgressBar1->setValue(ProgressScale(m_estimate).position(number));
    Label4->setText(QString::number(number));
    m_piecesShown = number;
}

void Tkorplitter::splitFinished()
{
    Timer1->stop();
    Timer2->stop();
    seveparte->hide();
    m_copying = false;
    bool completed = false;
    try {
        completed = m_worker->finish();
    } catch (...) {
        showPiecesUpTo(m_split->piecesWritten());
        Label9->setText(QString::number(m_split->bytesLeft()));
        setSplitControlsEnabled(true);
        throw;
    }
    showPiecesUpTo(m_split->piecesWritten());
    setSplitControlsEnabled(true);
    if (!completed)
        return;
    Label9->setText(QStringLiteral("Finalizado"));
    ProgressBar1->setValue(ProgressBar1->maximum());
    Prompter::instance().message(SplitterMessages::indexSaved(m_split->indexPath()));
}

// Only what could start a second operation is disabled, and the other tab: the progress,
// the counts and the list stay readable.
void Tkorplitter::setSplitControlsEnabled(bool enabled)
{
    for (QWidget *control :
         {static_cast<QWidget *>(SpinEdit1), static_cast<QWidget *>(buscapartible),
          static_cast<QWidget *>(rutapartible), static_cast<QWidget *>(separapartible)})
        control->setEnabled(enabled);
    PageControl1->setTabEnabled(PageControl1->indexOf(TabSheet2), enabled);
}

void Tkorplitter::Timer1Timer()
{
    seveparte->setVisible(!seveparte->isVisible());
}

void Tkorplitter::Timer2Timer()
{
    if (m_split)
        Label9->setText(QString::number(m_split->bytesLeft()));
}

void Tkorplitter::Timer3Timer()
{
    if (!m_join)
        return;
    const ProgressScale scale(m_join->pieceSize());
    pb1->setRange(0, scale.maximum());
    pb1->setValue(scale.position(m_join->pieceLeft()));
}

void Tkorplitter::SpeedButton1Click()
{
    WebLink::open(Deployment::makerUrl());
}

void Tkorplitter::selecionabutonClick()
{
    QString path = Prompter::instance().openFileName(
        QString(), QString(), QStringLiteral("Archivo de inicio (*.kvt);;Primer trozo (*.001)"));
    if (path.isEmpty())
        return;
    // A first piece of our own set is read through its index.
    if (ForeignSet::isFirstPiece(path) && QFileInfo::exists(ForeignSet::indexBeside(path)))
        path = ForeignSet::indexBeside(path);
    if (ForeignSet::isFirstPiece(path)) {
        listForeignSet(path);
        return;
    }
    // An index that cannot be read leaves the previous set as it was, whole.
    QStringList lines = IndexFile::read(path);
    m_indexPath = path;
    m_foreign = false;
    memofin = std::move(lines);
    // A bad index ends the listing with an error: nothing may be joined from it.
    pegalo->setEnabled(false);
    apegarlist->clear();
    apegarlist->addItem(PieceSet::piecesFolder(path) + PieceSet::setName(path) +
                        QStringLiteral(".001"));
    const PieceSet::Listing listing = PieceSet::list(path, memofin);
    apegarlist->clear();
    if (!listing.complete()) {
        showMissingPiece(listing.missingPiece);
        return;
    }
    showListed(listing.pieces);
}

void Tkorplitter::listForeignSet(const QString &firstPiece)
{
    const QStringList pieces = ForeignSet::pieces(firstPiece);
    m_indexPath = firstPiece;
    m_foreign = true;
    memofin.clear();
    pegalo->setEnabled(false);
    apegarlist->clear();
    if (pieces.isEmpty()) {
        showMissingPiece(ForeignSet::setName(firstPiece) + QStringLiteral(".001"));
        return;
    }
    showListed(pieces);
}

void Tkorplitter::showMissingPiece(const QString &name)
{
    const QString error = SplitterMessages::missingPiece(name);
    Prompter::instance().message(error);
    apegarlist->addItem(error);
    Label1->setText(QStringLiteral("()"));
}

void Tkorplitter::showListed(const QStringList &pieces)
{
    apegarlist->addItems(pieces);
    Label1->setText(QString::number(pieces.size()));
    pb2->setRange(0, pieces.size());
    pb2->setValue(0);
    pb1->setValue(0);
    pegalo->setEnabled(true);
}

QStringList Tkorplitter::listedPieces() const
{
    QStringList pieces;
    for (int i = 0; i < apegarlist->count(); ++i)
        pieces.append(apegarlist->item(i)->text());
    return pieces;
}

void Tkorplitter::pegaloClick()
{
    QStringList corruptos{SplitterMessages::corruptListHeading()};
    const QString folder = eligeCarpeta();
    if (folder == cancelled)
        return;
    Prompter &prompter = Prompter::instance();
    if (m_foreign) {
        const QString crcPath = ForeignSet::crcPath(m_indexPath);
        std::optional<CrcFile> crc;
        if (!readChecksum(crcPath, crc))
            return;
        prompter.message(SplitterMessages::noSizeCheck(crc ? crcPath : QString()));
        startJoin(folder + ForeignSet::outputName(m_indexPath, crc), crc, crcPath);
        return;
    }
    prompter.message(SplitterMessages::checkingIntegrity());
    const QStringList bad = PieceSet::corrupt(listedPieces(), memofin);
    if (!bad.isEmpty()) {
        prompter.message(SplitterMessages::someCorrupt());
        apegarlist->clear();
        apegarlist->addItems(corruptos + bad);
        pegalo->setEnabled(false);
        return;
    }
    prompter.message(SplitterMessages::allCorrect());
    const QString setName = PieceSet::setName(m_indexPath);
    const QString crcPath = CrcFile::pathFor(PieceSet::piecesFolder(m_indexPath) + setName);
    std::optional<CrcFile> crc;
    if (!readChecksum(crcPath, crc))
        return;
    startJoin(folder + setName, crc, crcPath);
}

bool Tkorplitter::readChecksum(const QString &crcPath, std::optional<CrcFile> &crc)
{
    try {
        crc = CrcFile::read(crcPath);
        return true;
    } catch (const ConvertError &error) {
        Prompter::instance().message(error.message());
        return false;
    }
}

void Tkorplitter::startJoin(const QString &target, const std::optional<CrcFile> &crc,
                            const QString &crcPath)
{
    Prompter &prompter = Prompter::instance();
    auto engine = std::make_unique<JoinEngine>(listedPieces(), target);
    const QString problem = engine->problem();
    if (!problem.isEmpty()) {
        prompter.message(problem);
        return;
    }
    // Any entry counts, a dangling symlink too: it is replaced, never written through.
    if (FileCheck::entryExists(target)) {
        if (!prompter.askYesNo(SplitterMessages::overwriteQuestion())) {
            prompter.message(SplitterMessages::cancelled());
            return;
        }
        engine->setReplaceExisting(true);
    }
    m_crcPath.clear();
    if (crc) {
        engine->setExpected(*crc, crcPath);
        m_crcPath = crcPath;
    }
    m_target = target;
    m_join = std::move(engine);
    pegaloya();
}

void Tkorplitter::pegaloya()
{
    setJoinControlsEnabled(false);
    m_piecesToJoin = listedPieces().size();
    pb1->setValue(0);
    Timer3->start();

    JoinEngine *engine = m_join.get();
    disconnect(m_worker, &Worker::finished, this, nullptr);
    connect(m_worker, &Worker::finished, this, ErrorGuard::guarded([this] { joinFinished(); }));
    m_copying = true;
    m_worker->start([this, engine] {
        return engine->run([this, engine](int) {
            notifyOnce([this, engine] { showJoined(engine->piecesJoined()); });
        });
    });
}

void Tkorplitter::showJoined(int joined)
{
    Label1->setText(QString::number(m_piecesToJoin - joined));
    pb2->setValue(joined);
    pb1->setValue(0);
}

void Tkorplitter::joinFinished()
{
    Timer3->stop();
    pb1->setValue(0);
    m_copying = false;
    bool completed = false;
    try {
        completed = m_worker->finish();
        showJoined(m_join->piecesJoined());
    } catch (...) {
        showJoined(m_join->piecesJoined());
        setJoinControlsEnabled(true);
        pegalo->setEnabled(true);
        throw;
    }
    if (completed && !m_join->checksumProblem().isEmpty()) {
        // The pieces are the only good copy left: they stay, whatever the user asks.
        Prompter::instance().message(m_join->checksumProblem());
    } else if (completed) {
        Prompter &prompter = Prompter::instance();
        prompter.message(SplitterMessages::joined(m_target));
        // An error while deleting is shown and still gives the controls back.
        if (prompter.askYesNo(QStringLiteral("¿Desea borrar los trozos ya pegados?")))
            ErrorGuard::run([this] { removeJoinedPieces(); });
    }
    setJoinControlsEnabled(true);
    pegalo->setEnabled(false);
}

void Tkorplitter::removeJoinedPieces()
{
    QStringList pieces = listedPieces();
    pb2->setRange(0, pieces.size());
    pb2->setValue(0);
    const QString failed = PieceSet::removePieces(m_target, pieces, [this] {
        pb2->setValue(pb2->value() + 1);
        delete apegarlist->takeItem(0);
    });
    Prompter &prompter = Prompter::instance();
    if (!failed.isEmpty()) {
        prompter.message(SplitterMessages::deleteFailed(failed));
        return;
    }
    if (!m_foreign)
        QFile::remove(m_indexPath);
    if (!m_crcPath.isEmpty())
        QFile::remove(m_crcPath);
    prompter.message(SplitterMessages::finished());
}

void Tkorplitter::setJoinControlsEnabled(bool enabled)
{
    PageControl1->setTabEnabled(PageControl1->indexOf(TabSheet1), enabled);
    selecionabuton->setEnabled(enabled);
    pegalo->setEnabled(enabled);
}
