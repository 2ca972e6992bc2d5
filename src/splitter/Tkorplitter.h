#pragma once

#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct CrcFile;
class JoinEngine;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class SpinEdit;
class SplitEngine;
class ToolHost;
class Worker;

// The splitter window: the "PARTIR" tab cuts a file into pieces, the "PEGAR" tab joins them.
// The copies run on a worker thread; the window's timers read their progress.
class Tkorplitter : public QWidget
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
    void buildSplitTab(QWidget *page);
    void buildJoinTab(QWidget *page);

    void buscapartibleClick();
    void rutapartibleChange();
    void separapartibleClick();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void SpeedButton1Click();
    void selecionabutonClick();
    void pegaloClick();
    /// Lists a set cut by another program, from its first piece.
    void listForeignSet(const QString &firstPiece);
    void showMissingPiece(const QString &name);
    void showListed(const QStringList &pieces);
    /// Reads the checksum file at `crcPath` into `crc` (nullopt when there is none); false,
    /// with the reason shown, when it is damaged.
    bool readChecksum(const QString &crcPath, std::optional<CrcFile> &crc);
    /// Asks before replacing `target`, then joins the listed pieces into it.
    void startJoin(const QString &target, const std::optional<CrcFile> &crc,
                   const QString &crcPath);
    /// Runs the join prepared in m_join into m_target.
    void pegaloya();
    /// Asks a running split or join to stop; it ends cleanly on its thread.
    void stopCopy();

    /// The spin value in bytes; 0 or below when it gives no piece.
    qint64 pieceBytes() const;
    void refuseSpinValue();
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
    QGroupBox *GroupBox2;
    QLineEdit *rutapartible;
    QPushButton *buscapartible;
    QPushButton *separapartible;
    QLabel *tamanofile;
    QLabel *tamanofilek;
    QLabel *tamanofilem;
    QGroupBox *GroupBox1;
    SpinEdit *SpinEdit1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QLabel *Label10;
    QLabel *Label4;
    QLabel *seveparte;
    QPlainTextEdit *memovis;
    QProgressBar *ProgressBar1;
    QLabel *Label9;
    QTimer *Timer1;
    QTimer *Timer2;
    QTimer *Timer3;

    QPushButton *selecionabuton;
    QPushButton *pegalo;
    QLabel *Label1;
    QListWidget *apegarlist;
    QProgressBar *pb1;
    QProgressBar *pb2;

    QStringList memofin; // lines of the loaded index
    QString m_indexPath; // or the first piece of a set without index
    bool m_foreign = false;
    QString m_crcPath; // the checksum file the running join is checked against

    Worker *m_worker;
    std::unique_ptr<SplitEngine> m_split;
    std::unique_ptr<JoinEngine> m_join;
    qint64 m_estimate = 0;
    int m_piecesShown = 0;
    int m_piecesToJoin = 0;
    std::atomic<bool> m_noticePending{false};
    bool m_copying = false; // from the start of a split or join until its end is shown
    QString m_target;
};
