#pragma once

#include "splitter/JoinSet.h"
#include "splitter/JoinTab.h"
#include "splitter/SplitTab.h"

#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct CrcFile;
class JoinEngine;
class QPushButton;
class QTabWidget;
class QTimer;
class SplitEngine;
class ToolHost;
class Worker;

// The splitter window: the "PARTIR" tab cuts a file into pieces, the "PEGAR" tab joins them.
// The copies run on a worker thread; the window's timers read their progress. The controls
// of each tab are members of the window, as SplitTab and JoinTab build them.
class Tkorplitter : public QWidget, private SplitTab, private JoinTab
{
    Q_OBJECT
public:
    /// The splitter needs nothing of the shell beyond the owner.
    explicit Tkorplitter(ToolHost &host, QWidget *owner = nullptr);
    /// Stops a running copy cleanly (no half piece, no half target) before going.
    ~Tkorplitter() override;

    /// The chosen folder with one trailing separator, or "zero" when cancelled.
    QString eligeCarpeta();
    /// The size of the file at `path`; 0 when there is none.
    static qint64 tamanoArchivo(const QString &path);
    void cambiaSpin();

private:
    void buscapartibleClick();
    void rutapartibleChange();
    void separapartibleClick();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void SpeedButton1Click();
    void selecionabutonClick();
    void pegaloClick();
    /// The size check of a set with index, told as it goes; false when a piece failed it.
    bool piecesKeepTheirSizes();
    void showMissingPiece(const QString &name);
    void showListed(const QStringList &pieces);
    /// Asks before replacing `target`, then joins the listed pieces into it.
    void startJoin(const QString &target, const std::optional<CrcFile> &crc);
    /// Runs the join prepared in m_join into m_target.
    void pegaloya();
    /// Asks a running split or join to stop; it ends cleanly on its thread.
    void stopCopy();

    /// The spin value in bytes; 0 or below when it gives no piece.
    qint64 pieceBytes() const;
    void refuseSpinValue();
    using PieceDone = std::function<void(int)>;
    /// Runs `copy` on the worker, showing its progress after each piece and calling `finished`
    /// on the window's thread at its end.
    void startCopy(const std::function<bool(const PieceDone &)> &copy,
                   const std::function<void()> &showProgress, void (Tkorplitter::*finished)());
    /// Runs `show` on the window's thread soon; calls made meanwhile add nothing, so a fast copy
    /// never floods the event loop.
    void notifyOnce(const std::function<void()> &show);
    void showPiecesUpTo(int number);
    void showJoined(int joined);
    void splitFinished();
    void joinFinished();
    void setSplitControlsEnabled(bool enabled);
    void setJoinControlsEnabled(bool enabled);
    void removeJoinedPieces();
    QStringList listedPieces() const;

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QPushButton *SpeedButton1;
    QTimer *Timer1;
    QTimer *Timer2;
    QTimer *Timer3;

    QStringList memofin; // lines of the loaded index
    JoinSet m_set;
    bool m_checksumUsed = false; // the running join is checked against the set's .crc

    Worker *m_worker;
    std::unique_ptr<SplitEngine> m_split;
    std::unique_ptr<JoinEngine> m_join;
    qint64 m_estimate = 0;
    int m_piecesShown = 0;
    int m_piecesToJoin = 0;
    std::atomic<bool> m_noticePending{false};
    bool m_copying = false; // from the start of a split or join until its end is shown
    QString m_target;
    int m_offered = 0; // pieces a join cut short had left, when the user chose to continue
};
