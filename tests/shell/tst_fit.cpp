#include "common/QtPrompter.h"
#include "FakeToolHost.h"
#include "ScriptedPrompter.h"
#include "shell/Tinstrucciones.h"
#include "shell/ToolTable.h"
#include "shell/Tprincipal.h"
#include "ToolWindowRows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// Every window at the desktop's default font, in the work area of a small screen: no text of a
// label, button, tab, list entry or column is cut off, hidden behind scroll arrows or outside the
// group it belongs to, and no window reaches past the work area. Screenshots go to KVX_SCREENSHOTS
// when it is set.
class TestFit : public QObject
{
    Q_OBJECT

private:
    static bool shown(const QWidget *widget, const QWidget &window)
    {
        return widget->isVisibleTo(&window) && !widget->size().isEmpty();
    }

    // What a control shows of its caption: "&&" is one ampersand, a single one marks a mnemonic.
    static QString shownText(const QString &text)
    {
        QString shown;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('&') && ++i == text.size())
                break;
            shown += text[i];
        }
        return shown;
    }

    // The room a button leaves its caption, inside its bevel and beside its check mark.
    static int captionRoom(const QAbstractButton &button)
    {
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = button.text();
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox *>(&button))
            element = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton *>(&button))
            element = QStyle::SE_RadioButtonContents;
        else if (!qobject_cast<const QPushButton *>(&button))
            return button.width();
        return button.style()->subElementRect(element, &option, &button).width();
    }

    // Children of a scroll area's viewport may lie outside it: the area scrolls to them.
    static bool scrolls(const QWidget &widget)
    {
        const QWidget *parent = widget.parentWidget();
        return parent && parent->parentWidget() &&
               qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
    }

    static QStringList cutTexts(QWidget &window)
    {
        QStringList cut;
        const auto note = [&cut](const QWidget *widget, const QString &text) {
            const QString name = widget->objectName().isEmpty()
                                     ? QString::fromLatin1(widget->metaObject()->className())
                                     : widget->objectName();
            cut << QStringLiteral("%1 \"%2\"").arg(name, text.left(40));
        };
        // A whole window the user can reach: inside the work area the desktop leaves.
        const QRect workArea = window.screen()->availableGeometry();
        if (!workArea.contains(window.frameGeometry()))
            note(&window, window.windowTitle());
        for (const QLabel *label : window.findChildren<QLabel *>()) {
            // A notice hidden until later shows where it was placed: it must fit there too.
            const bool placed = shown(label, window) ||
                                (label->testAttribute(Qt::WA_Resized) && !label->size().isEmpty() &&
                                 label->parentWidget()->isVisibleTo(&window));
            if (!placed || label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            const QSize needed = label->sizeHint();
            const bool fits =
                label->wordWrap()
                    ? label->heightForWidth(label->width()) <= label->height()
                    : needed.width() <= label->width() && needed.height() <= label->height();
            if (!fits)
                note(label, label->text());
        }
        for (const QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
            if (!shown(button, window) || button->text().isEmpty() ||
                button->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const int needed = button->fontMetrics().horizontalAdvance(shownText(button->text()));
            if (needed > captionRoom(*button) || button->fontMetrics().height() > button->height())
                note(button, button->text());
        }
        // A control that sticks out of the group or panel it sits in is cut at its edge.
        for (const QWidget *widget : window.findChildren<QWidget *>()) {
            if (!shown(widget, window) || !widget->parentWidget() || widget->isWindow() ||
                widget->objectName().startsWith(QLatin1String("qt_")) || scrolls(*widget))
                continue;
            if (!widget->parentWidget()->rect().contains(widget->geometry()))
                note(widget,
                     QStringLiteral("fuera de %1").arg(widget->parentWidget()->objectName()));
        }
        for (const QTabBar *bar : window.findChildren<QTabBar *>()) {
            if (!shown(bar, window))
                continue;
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->rect().contains(bar->tabRect(i)))
                    note(bar, bar->tabText(i));
            }
        }
        for (const QComboBox *combo : window.findChildren<QComboBox *>()) {
            if (!shown(combo, window))
                continue;
            // The closed box shows the chosen entry: every entry must fit there.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i) {
                const int needed = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
                if (needed > field.width())
                    note(combo, combo->itemText(i));
            }
        }
        for (const QPlainTextEdit *edit : window.findChildren<QPlainTextEdit *>()) {
            // A line wider than the box hides its end behind the scroll bar.
            if (shown(edit, window) && edit->horizontalScrollBar()->maximum() > 0)
                note(edit, edit->toPlainText().section(QLatin1Char('\n'), 0, 0));
        }
        for (const QLabel *picture : window.findChildren<QLabel *>()) {
            // A picture is shown whole: scaled to its label, or no larger than it.
            if (!shown(picture, window) || picture->pixmap().isNull() ||
                picture->hasScaledContents())
                continue;
            const QSize size = picture->pixmap().deviceIndependentSize().toSize();
            if (size.width() > picture->width() || size.height() > picture->height())
                note(picture,
                     QStringLiteral("imagen de %1x%2").arg(size.width()).arg(size.height()));
        }
        for (const QAbstractItemView *view : window.findChildren<QAbstractItemView *>()) {
            // A view that never scrolls must show every item whole: nothing can bring one in.
            if (!shown(view, window) || !view->model() || qobject_cast<const QHeaderView *>(view) ||
                view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
                view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
                continue;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
                if (!view->viewport()->rect().contains(view->visualRect(index)))
                    note(view, QStringLiteral("elemento %1").arg(row + 1));
            }
        }
        for (const QHeaderView *header : window.findChildren<QHeaderView *>()) {
            // Columns wider than their list put the last ones out of sight.
            const auto *view = qobject_cast<const QAbstractItemView *>(header->parentWidget());
            if (!view || !shown(header, window) || header->orientation() != Qt::Horizontal)
                continue;
            if (header->length() > view->viewport()->width()) {
                const int last = header->logicalIndex(header->count() - 1);
                note(view, header->model()->headerData(last, Qt::Horizontal).toString());
            }
        }
        return cut;
    }

    // Controls that change what their window shows: a caption that takes another text, a window
    // that grows. Each is clicked once more after the window was checked as it opened.
    static QStringList secondLooks(const QString &tool)
    {
        static const QHash<QString, QStringList> clicks = {
            {QStringLiteral("Horalog"), {QStringLiteral("b1")}},
            {QStringLiteral("KOrHAND"), {QStringLiteral("CheckBox1")}},
            {QStringLiteral("Pulsomat"), {QStringLiteral("Button3")}},
        };
        return clicks.value(tool);
    }

    // Each page of every tab bar in turn: what a page shows may change the texts.
    static QStringList cutTextsOnEveryPage(QWidget &window, const QString &name)
    {
        QStringList cut = cutTexts(window);
        screenshot(window, name);
        for (const QString &control : secondLooks(name)) {
            auto *button = window.findChild<QAbstractButton *>(control);
            if (!button) {
                cut << control + QStringLiteral(" (no está)");
                continue;
            }
            button->click();
            QTest::qWait(200); // the window manager places a window that grew
            cut << cutTexts(window);
            screenshot(window, name + QLatin1Char('-') + control);
        }
        for (QTabBar *bar : window.findChildren<QTabBar *>()) {
            if (!shown(bar, window))
                continue;
            const int first = bar->currentIndex();
            for (int i = 0; i < bar->count(); ++i) {
                bar->setCurrentIndex(i);
                QCoreApplication::processEvents();
                cut << cutTexts(window);
                screenshot(window, name + QLatin1Char('-') + QString::number(i));
            }
            bar->setCurrentIndex(first);
        }
        cut.removeDuplicates();
        return cut;
    }

    // Whether the window manager, or the window's own hints to any window manager, offer it.
    static bool offersMaximise(const QWidget &window)
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(window.winId()),
                     QStringLiteral("_NET_WM_ALLOWED_ACTIONS"), QStringLiteral("_MOTIF_WM_HINTS")});
        if (!xprop.waitForFinished())
            return true;
        const QString answer = QString::fromLatin1(xprop.readAllStandardOutput());
        if (answer.contains(QLatin1String("MAXIMIZE")))
            return true;
        // flags, functions, decorations: "all" (bit 0) turns a list into the ones left out.
        const QRegularExpression motif(QStringLiteral("_MOTIF_WM_HINTS.*= (\\w+), (\\w+), (\\w+)"));
        const QRegularExpressionMatch hints = motif.match(answer);
        if (!hints.hasMatch())
            return false;
        const auto offered = [&hints](int field, uint flag, uint bit) {
            const uint given = hints.captured(1).toUInt(nullptr, 16);
            const uint value = hints.captured(field).toUInt(nullptr, 16);
            return (given & flag) && bool(value & 1) != bool(value & bit);
        };
        return offered(2, 1, 0x10) || offered(3, 2, 0x40);
    }

    static void screenshot(QWidget &window, const QString &name)
    {
        const QString folder = qEnvironmentVariable("KVX_SCREENSHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    std::unique_ptr<QWidget> m_panel;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        // A panel along the bottom edge leaves the windows the 800 pixels of a small laptop.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int reserved = screen.height() - 800;
        QVERIFY(reserved >= 0);
        m_panel = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        m_panel->setGeometry(0, screen.bottom() + 1 - reserved, screen.width(), reserved);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        const QString strut =
            QStringLiteral("0,0,0,%1,0,0,0,0,0,0,0,%2").arg(reserved).arg(screen.width() - 1);
        QCOMPARE(QProcess::execute(QStringLiteral("xprop"),
                                   {QStringLiteral("-id"), QString::number(m_panel->winId()),
                                    QStringLiteral("-f"), QStringLiteral("_NET_WM_STRUT_PARTIAL"),
                                    QStringLiteral("32c"), QStringLiteral("-set"),
                                    QStringLiteral("_NET_WM_STRUT_PARTIAL"), strut}),
                 0);
        QTRY_COMPARE(QGuiApplication::primaryScreen()->availableGeometry().height(), 800);
    }

    void cleanupTestCase() { m_panel.reset(); }

    void toolWindows_data() { addToolWindowRows(); }

    void toolWindows()
    {
        QFETCH(int, entry);
        ScriptedPrompter prompter;
        FakeToolHost host;
        const ToolEntry tool = ToolTable::entries()[entry];
        const std::unique_ptr<QWidget> window(tool.factory(host, nullptr));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QStringList cut = cutTextsOnEveryPage(*window, tool.caption);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(", "))));
        // A window of one size offers no maximise button that would do nothing.
        if (window->minimumSize() == window->maximumSize())
            QVERIFY2(!offersMaximise(*window), qPrintable(tool.caption));
    }

    void launcherWithEveryHint()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        LauncherOptions options;
        options.markerPath = dir.filePath(QStringLiteral("korvanix.lock"));
        Tprincipal launcher(std::move(options));
        QVERIFY(QTest::qWaitForWindowExposed(&launcher));
        auto *panel = launcher.findChild<QLabel *>(QStringLiteral("Panel1"));
        QStringList cut = cutTextsOnEveryPage(launcher, QStringLiteral("launcher"));
        // The status panel shows each button's hint in turn.
        for (const ToolEntry &tool : ToolTable::entries()) {
            panel->setText(tool.hint);
            if (panel->sizeHint().width() > panel->width())
                cut << tool.hint;
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(", "))));
    }

    void passwordDialogShowsItsTitle()
    {
        // The real dialogs: the launcher asks through them.
        QtPrompter prompter;
        Prompter::install(&prompter);
        int width = 0;
        int needed = 0;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            screenshot(*dialog, QStringLiteral("password"));
            width = dialog->width();
            needed = QtPrompter::widthForTitle(*dialog);
            dialog->close();
        });
        Prompter::instance().input(QStringLiteral("Programa protegido con contraseña"),
                                   QStringLiteral("Escriba la contraseña: "), QString(), true);
        Prompter::install(nullptr);
        QVERIFY(needed > 140);
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    void helpWindow()
    {
        Tinstrucciones help;
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        const QStringList cut = cutTexts(help);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(", "))));
    }
};

QTEST_MAIN(TestFit)
#include "tst_fit.moc"
