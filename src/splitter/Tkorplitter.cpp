/*
 * Lets the user cut a file into pieces on one tab and join pieces on the other, with the copying
 * done off the window's thread. Both jobs take the same route: a click handler checks the input
 * and asks its questions, builds an engine, and hands it to startCopy, which runs it on the shared
 * worker. The engine stays in m_split or m_join, where the timers, the queued progress notices and
 * the finishing handler read its counts. While a job runs, the controls that could start another
 * are disabled, since both tabs share one worker.
 */
#include "splitter/Tkorplitter.h"

#include "common/ControlNames.h"
#include "common/Deployment.h"
#include "common/ErrorGuard.h"
#include "common/FileChoice.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/WebLink.h"
#include "splitter/CrcFile.h"
#include "splitter/FileCheck.h"
#include "splitter/FileHandle.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// What eligeCarpeta returns when no folder was chosen. A real folder comes back ending in "/", so
// it cannot be taken for this word.
const QString cancelled = QStringLiteral("zero");
const QString defaultSpin = QStringLiteral("1400");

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

    PageControl1 = named(new QTabWidget(this), QStringLiteral("PageControl1"));
    TabSheet1 = named(new QWidget(PageControl1), QStringLiteral("TabSheet1"));
    TabSheet2 = named(new QWidget(PageControl1), QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("PARTIR"));
    PageControl1->addTab(TabSheet2, QStringLiteral("PEGAR"));
    // The builder's result is assigned to the SplitTab part of this object, which sets the
    // inherited control pointers. The connects further down use them, so both tabs are built
    // first.
    static_cast<SplitTab &>(*this) = SplitTab::build(TabSheet1);
    static_cast<JoinTab &>(*this) = JoinTab::build(TabSheet2);

    SpeedButton1 = named(
        new QPushButton(QStringLiteral("Más utilidades gratuitas en nuestra página web"), this),
        QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setStyleSheet(QStringLiteral("color: rgb(37, 53, 94); font-weight: bold;"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(SpeedButton1);

    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer2 = named(new QTimer(this), QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    Timer3 = named(new QTimer(this), QStringLiteral("Timer3"));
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
    // The job on the worker uses the engines through plain pointers, and the members that own them
    // are destroyed right after this body. Without the wait the job could go on with a destroyed
    // engine.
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

QString Tkorplitter::eligeCarpeta()
{
    QString folder = FileChoice::folder(QStringLiteral("Selecciona un directorio:"));
    if (folder.isEmpty())
        return cancelled;
    // Callers append a file name directly, so the separator has to be there. "/home/a" becomes
    // "/home/a/", while the root "/" stays as it is.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

qint64 Tkorplitter::tamanoArchivo(const QString &path)
{
    return FileHandle::sizeOf(path);
}

// Works out the estimate in Label10, which separapartibleClick later reads back for the progress
// bar. It is 0 while the split button is disabled and 1 for a size under 1000 bytes; otherwise
// PieceSize works it out from the file size and the piece size.
void Tkorplitter::cambiaSpin()
{
    if (!separapartible->isEnabled()) {
        Label10->setText(QStringLiteral("0"));
        return;
    }
    const QString text = SpinEdit1->text();
    // An empty field passes without a message, as happens in the middle of typing; pieceBytes
    // counts it as 1 unit meanwhile.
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
    // Without the blocker, setText would set off cambiaSpin again from within cambiaSpin. That
    // caller goes on with the default, while separapartibleClick gives up and waits for another
    // click.
    const QSignalBlocker blocker(SpinEdit1);
    SpinEdit1->setText(defaultSpin);
}

void Tkorplitter::buscapartibleClick()
{
    const QString path = FileChoice::open(QStringLiteral("Archivo a partir"),
                                          QStringLiteral("(Archivo a partir) (*)"));
    if (path.isEmpty())
        return;
    // A path that differs from the one in the field runs rutapartibleChange, which writes a
    // sentence into tamanofile. The bare number must be set after that, because Label9 copies it
    // below.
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

// A refusal or a cancelled question returns before the list, the counts or m_split change, so the
// last split's results stay in view. The engine is built early because it tells whether the split
// can run and which entries are in the way.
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
    // QProgressBar counts in int while the estimate is a qint64, so the scale supplies both range
    // and positions. showPiecesUpTo rebuilds it from m_estimate; the two agree because they start
    // from the same number.
    const ProgressScale scale(m_estimate);
    ProgressBar1->setRange(0, scale.maximum());
    ProgressBar1->setValue(0);
    m_split = std::move(engine);
    setSplitControlsEnabled(false);
    Timer1->start();
    Timer2->start();

    // The first function runs on the worker's thread, the second on the window's. Both hold the
    // plain pointer, which stays valid because m_split is not replaced until the controls come
    // back.
    SplitEngine *split = m_split.get();
    startCopy([split](const PieceDone &done) { return split->run(done); },
              [this, split] { showPiecesUpTo(split->piecesWritten()); },
              &Tkorplitter::splitFinished);
}

// Called on the worker's thread. `show` reads the count when it runs, so skipped calls lose
// nothing: if pieces 4, 5 and 6 end before the event loop gets to it, one notice shows the three.
void Tkorplitter::notifyOnce(const std::function<void()> &show)
{
    if (m_noticePending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, show] {
            // Cleared before showing, so that a piece ending while `show` runs queues a new
            // notice. Cleared afterwards, its call would be dropped.
            m_noticePending = false;
            show();
        },
        Qt::QueuedConnection);
}

// Adds the paths after the last one shown, counting pieces from 1. With 3 shown and 6 written,
// pieces 4 to 6 go in as one append. A call that brings no new piece returns at once, so the
// notices and splitFinished can both call it.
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

// Runs on the window's thread however the split ended. The timers and m_copying are settled before
// finish(), which may throw, so an error cannot leave them on.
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
    // A last notice may still be waiting in the event loop, so its pieces are shown here; when it
    // runs it finds nothing new.
    showPiecesUpTo(m_split->piecesWritten());
    setSplitControlsEnabled(true);
    if (!completed)
        return;
    Label9->setText(QStringLiteral("Finalizado"));
    // The number of pieces was an estimate, so the last one need not have filled the bar.
    ProgressBar1->setValue(ProgressBar1->maximum());
    Prompter::instance().message(SplitterMessages::indexSaved(m_split->indexPath()));
}

// Only what could start a second operation is disabled, and the other tab: the progress,
// the counts and the list stay readable.
void Tkorplitter::setSplitControlsEnabled(bool enabled)
{
    // The casts give the list one element type; without them the braces hold pointers to different
    // classes and the loop does not compile.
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
    // The range is set at each tick because pieces can differ in size. The bar shows what is left
    // of the current piece, so it runs down instead of filling up.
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
    const QString path =
        FileChoice::open(QStringLiteral("Seleccionar archivo .kvt"),
                         QStringLiteral("Archivo de inicio (*.kvt);;Primer trozo (*.0 *.001)"));
    if (path.isEmpty())
        return;
    JoinSet set = JoinSet::chosen(path);
    // An index that cannot be read leaves the previous set as it was, whole.
    QStringList lines = set.readIndex();
    m_set = set;
    memofin = std::move(lines);
    // A bad index ends the listing with an error: nothing may be joined from it.
    pegalo->setEnabled(false);
    apegarlist->clear();
    // This entry is cleared as soon as list() returns, so it stays in view just when list() raises
    // an error.
    if (m_set.hasIndex())
        apegarlist->addItem(PieceSet::piecesFolder(m_set.path()) + PieceSet::setName(m_set.path()) +
                            QStringLiteral(".001"));
    const PieceSet::Listing listing = m_set.list(memofin);
    apegarlist->clear();
    if (!listing.complete()) {
        showMissingPiece(listing.missingPiece);
        return;
    }
    showListed(listing.pieces);
}

void Tkorplitter::showMissingPiece(const QString &name)
{
    const QString error = SplitterMessages::missingPiece(name);
    Prompter::instance().message(error);
    apegarlist->addItem(error);
    Label1->setText(QStringLiteral("()"));
}

// The list widget itself is the store of the set's pieces: listedPieces reads the paths back from
// it, in this order, for the size check, the join and the deletion.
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

// The folder is asked for first, then come the checks that may refuse the set. The checksum file
// has to be read before the target is named, since outputName takes it.
void Tkorplitter::pegaloClick()
{
    const QString folder = eligeCarpeta();
    if (folder == cancelled)
        return;
    Prompter &prompter = Prompter::instance();
    const auto tell = [&prompter](const QString &text) { prompter.message(text); };
    std::optional<CrcFile> crc;
    if ((m_set.sizesKnown() && !piecesKeepTheirSizes()) || !m_set.readChecksum(crc, tell))
        return;
    if (const QString notice = m_set.notice(crc); !notice.isEmpty())
        prompter.message(notice);
    startJoin(folder + m_set.outputName(crc), crc);
}

bool Tkorplitter::piecesKeepTheirSizes()
{
    const QStringList bad = JoinSet::checkSizes(
        listedPieces(), memofin, [](const QString &text) { Prompter::instance().message(text); });
    if (bad.isEmpty())
        return true;
    // From here the list holds a heading and the failed pieces, no longer the whole set, so
    // joining stays off until a set is chosen again.
    apegarlist->clear();
    apegarlist->addItem(SplitterMessages::corruptListHeading());
    apegarlist->addItems(bad);
    pegalo->setEnabled(false);
    return false;
}

void Tkorplitter::startJoin(const QString &target, const std::optional<CrcFile> &crc)
{
    Prompter &prompter = Prompter::instance();
    auto engine = std::make_unique<JoinEngine>(listedPieces(), target);
    engine->setOwnFiles(m_set.ownFiles());
    engine->setHeaderLength(m_set.headerLength());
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
    m_checksumUsed = crc.has_value();
    if (crc)
        engine->setExpected(*crc, m_set.crcPath());
    // A join cut short is continued after what it left is checked, or started over.
    const std::optional<JoinEngine::Partial> partial = engine->partial();
    // 0 when there is nothing to continue or the user declines. joinFinished compares it with the
    // pieces verified: 5 offered and 3 verified bring a notice, while 0 offered brings none.
    m_offered = partial ? partial->pieces : 0;
    if (m_offered > 0 && !prompter.askYesNo(SplitterMessages::partialQuestion(
                             JoinEngine::partialPath(target), m_offered, partial->of)))
        m_offered = 0;
    engine->setResume(m_offered > 0);
    m_target = target;
    m_join = std::move(engine);
    pegaloya();
}

void Tkorplitter::pegaloya()
{
    setJoinControlsEnabled(false);
    // The total is kept because Label1 counts down from it: with 10 pieces and 3 joined it reads
    // 7.
    m_piecesToJoin = listedPieces().size();
    pb1->setValue(0);
    Timer3->start();

    JoinEngine *engine = m_join.get();
    startCopy([engine](const PieceDone &done) { return engine->run(done); },
              [this, engine] { showJoined(engine->piecesJoined()); }, &Tkorplitter::joinFinished);
}

void Tkorplitter::startCopy(const std::function<bool(const PieceDone &)> &copy,
                            const std::function<void()> &showProgress,
                            void (Tkorplitter::*finished)())
{
    // The worker is shared by both tabs. If the old connection stayed, a join after a split would
    // run splitFinished as well as joinFinished.
    disconnect(m_worker, &Worker::finished, this, nullptr);
    connect(m_worker, &Worker::finished, this,
            ErrorGuard::guarded([this, finished] { (this->*finished)(); }));
    m_copying = true;
    // The functions are captured by value, because the parameters refer to temporaries of the
    // caller that are gone once startCopy returns. The piece number is dropped, since showProgress
    // reads the count itself.
    m_worker->start([this, copy, showProgress] {
        return copy([this, showProgress](int) { notifyOnce(showProgress); });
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
    // As in splitFinished, the counts and controls are put right before an error goes on to the
    // guard set in startCopy. pegalo is left enabled here, so the same list can be tried again.
    try {
        completed = m_worker->finish();
        showJoined(m_join->piecesJoined());
    } catch (...) {
        showJoined(m_join->piecesJoined());
        setJoinControlsEnabled(true);
        pegalo->setEnabled(true);
        throw;
    }
    if (completed && m_join->piecesVerified() < m_offered)
        Prompter::instance().message(
            SplitterMessages::partialShort(m_join->piecesVerified(), m_offered));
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
    // This comes after setJoinControlsEnabled, which has just enabled pegalo. The list may be
    // empty by now, so a set must be chosen again.
    pegalo->setEnabled(false);
}

void Tkorplitter::removeJoinedPieces()
{
    QStringList pieces = listedPieces();
    pb2->setRange(0, pieces.size());
    pb2->setValue(0);
    // The callback drops the top row for a removed piece, which matches the disk as long as the
    // removal follows the list's order. takeItem gives up ownership of the row, hence the delete.
    const QString failed = PieceSet::removePieces(m_target, pieces, [this] {
        pb2->setValue(pb2->value() + 1);
        delete apegarlist->takeItem(0);
    });
    Prompter &prompter = Prompter::instance();
    if (!failed.isEmpty()) {
        prompter.message(SplitterMessages::deleteFailed(failed));
        return;
    }
    // The index goes last: a failed deletion has returned above, and the pieces that remain keep
    // their index.
    m_set.removeIndex(m_checksumUsed, m_target);
    prompter.message(SplitterMessages::finished());
}

void Tkorplitter::setJoinControlsEnabled(bool enabled)
{
    PageControl1->setTabEnabled(PageControl1->indexOf(TabSheet1), enabled);
    selecionabuton->setEnabled(enabled);
    pegalo->setEnabled(enabled);
}
