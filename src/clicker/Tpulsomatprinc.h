#pragma once

#include "clicker/ClickPlayer.h"
#include "clicker/ClickScript.h"
#include "clicker/ScriptTable.h"

#include <QWidget>

#include <memory>

class GlobalHotKeys;
class PointMarkers;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class ScriptColumn;
class SelectionText;
class SyntheticInput;
class ToolHost;

// What the auto-clicker needs of the desktop.
struct PulsomatDesktop
{
    std::unique_ptr<GlobalHotKeys> hotKeys;
    std::unique_ptr<SyntheticInput> input;
    std::unique_ptr<SelectionText> selection;

    /// The desktop the suite runs on.
    static PulsomatDesktop real();
};

// The auto-clicker window: ALT + C records the shown cursor position as a new entry, "Comenzar"
// plays the entries in a loop until ALT + S.
class Tpulsomatprinc : public QWidget
{
    Q_OBJECT

public:
    static constexpr int addPointKey = 555;
    static constexpr int stopKey = 556;
    static constexpr int maxLimitMinutes = 35000;

    Tpulsomatprinc(ToolHost &host, QWidget *owner = nullptr);
    Tpulsomatprinc(ToolHost &host, QWidget *owner, PulsomatDesktop desktop);
    ~Tpulsomatprinc() override;

    const ClickScript &script() const { return m_script; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void connectControls();

    void FormActivate();
    void registerAddPointKey();
    void FormClose();
    void HtoK(int id);
    void capturacoordenada();
    void paramor();
    void Timer2Timer();
    void Button3Click();
    void rowClick(int row);
    /// The handler a double click on a column with that rule calls.
    void doubleClicked(ScriptTable::DoubleClick rule);
    void fixDblClick();
    void doiDblClick();
    void timpoDblClick();
    void rowDragDrop(int target);
    void Borrar1Click();
    void BorrarTODO1Click();
    void timpodefectoChange();
    void gogoClick();
    /// The minutes of "Parar tras": 0 when empty, -1 when not a whole number of 1 ... 35000.
    int runLimit() const;
    void probarClick();
    void beginRun(ClickPlayer::Pass pass);
    /// Back to idle after ALT + S, the pointer in the corner or the end of a trial pass.
    void endRun();
    void SpeedButton1Click();
    void SpeedButton2Click();

    /// Shows the points on the screen while the option is on and the window idle and shown.
    void updateMarkers();
    /// Writes the script into the five columns, keeping `selected` selected.
    void showScript(int selected);
    int selectedRow() const;
    /// fix, doi, corx, cory and timpo, in the order of the columns.
    std::array<ScriptColumn *, ScriptTable::count> columnLists() const;
    void setIdleControls(bool idle);
    void setStartEnabled(bool enabled);

    PulsomatDesktop m_desktop;
    int m_narrowWidth = 0; // the window without and with its help text
    int m_wideWidth = 0;
    ClickScript m_script;
    ClickPlayer *m_player = nullptr;
    bool m_running = false;
    bool m_detectorOn = true; ///< the user's choice; the window shows the coordinates only then

    ScriptColumn *fix, *doi, *corx, *cory, *timpo;
    QLabel *contadorvis, *contador;
    QProgressBar *ProgressBar1;
    QGroupBox *GroupBox2, *GroupBox3;
    QLineEdit *timpodefecto;
    QRadioButton *preguntaboxb, *preguntabox;
    QCheckBox *minimiz;
    QLabel *capturatin, *retokado;
    QPushButton *Button3, *SpeedButton1, *gogo, *SpeedButton2;
    QPushButton *probar;
    QCheckBox *marcas;
    QLineEdit *limite;
    QTimer *m_limit;                         ///< ends a run after the minutes of "Parar tras"
    std::unique_ptr<PointMarkers> m_markers; ///< made when first shown
    QWidget *Panel1;
    QLabel *Label4, *x, *y;
    QPlainTextEdit *Memo1;
    QMenu *PopupMenu1;
    QAction *Borrar1, *BorrarTODO1;
    QTimer *Timer2;
};
