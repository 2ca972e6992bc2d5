#pragma once

#include "platform/ColourPicker.h"
#include "platform/GlobalHotKeys.h"
#include "windows/WindowManipulator.h"
#include "windows/WindowSample.h"

#include <QWidget>

#include <memory>

class DesktopWindows;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTimer;
class SyntheticInput;
class ToolHost;
class WindowOutline;
class WindowProbe;

// What the window inspector needs of the desktop.
struct ThandlesDesktop
{
    std::unique_ptr<SyntheticInput> pointer; ///< only the cursor position is read
    std::unique_ptr<WindowProbe> probe;
    std::unique_ptr<DesktopWindows> windows;
    /// Where the screen cannot be read (Wayland), the desktop's own colour picker; else none.
    std::unique_ptr<ColourPicker> picker;
    /// Alt+I from any window, where the desktop hands it out; none where the window's own
    /// Alt+I is all there is (X11: a grab would take the key from every other program).
    std::unique_ptr<GlobalHotKeys> hotKeys;

    /// The desktop the suite runs on.
    static ThandlesDesktop real();
};

// The window inspector: five times a second it describes the window under the cursor; below,
// the manipulator lists the top-level windows and acts on the one chosen by title.
class Thandles : public QWidget
{
    Q_OBJECT

public:
    /// The desktop's shortcut for "Copiar informe".
    static constexpr int reportKey = 557;

    Thandles(ToolHost &host, QWidget *owner = nullptr);
    Thandles(ToolHost &host, QWidget *owner, ThandlesDesktop desktop);
    ~Thandles() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void pickColour();
    /// Asks the desktop for Alt+I, then says once what this session withholds.
    void takeReportKey();
    void connectMenu();

    void Timer1Timer();
    void CheckBox1Click();
    /// Puts the report on the window the fields describe on the clipboard.
    void Copiarinforme1Click();
    /// Moves the window up as far as needed for its outer height to fit the work area.
    void keepInWorkArea(int outerHeight);
    void popupAtSelectedRow();
    void Refrescarlista1Click();
    void Cerrarventana1Click();
    void Moverventana1Click();
    void DesactivarX1Click();
    void ActivarX1Click();
    /// The selected row; throws ListError(-1) with no row selected.
    WindowManipulator::Row selectedRow() const;

    ThandlesDesktop m_desktop;
    std::unique_ptr<WindowManipulator> m_manipulator;
    WindowSample m_shown;                     ///< what the fields show
    std::unique_ptr<WindowOutline> m_outline; ///< frames the window the fields describe

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10;
    QLabel *Label3, *intru;
    QLabel *copiado; ///< the desktop's key for the report; for a moment, that it was copied
    QString m_reportKeyHint;
    QTimer *m_copiedShown;
    bool m_sessionNoticeShown = false;
    QPushButton *Copiarinforme1;
    QCheckBox *CheckBox1;
    QWidget *m_section; ///< the manipulator, below the check box
    QListWidget *ListBox1;
    QMenu *PopupMenu1;
    QAction *Refrescarlista1, *Cerrarventana1, *Moverventana1, *Maximizarventana1,
        *Minimizarventana1, *Ocultarventana1, *Mostrarventana1, *DesactivarX1, *ActivarX1;
    QTimer *Timer1;
};
