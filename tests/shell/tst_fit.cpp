#include "common/QtPrompter.h"
#include "FakeToolHost.h"
#include "ScriptedPrompter.h"
#include "shell/Tinstrucciones.h"
#include "shell/ToolTable.h"
#include "shell/Tprincipal.h"
#include "ToolWindowRows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// Every window at the desktop's default font: no text of a label, button, tab or list entry is
// cut off or hidden behind scroll arrows. Screenshots go to KVX_SCREENSHOTS when it is set.
class TestFit : public QObject
{
    Q_OBJECT

private:
    static bool shown(const QWidget *widget, const QWidget &window)
    {
        return widget->isVisibleTo(&window) && !widget->size().isEmpty();
    }

    static QStringList cutTexts(QWidget &window)
    {
        QStringList cut;
        const auto note = [&cut](const QWidget *widget, const QString &text) {
            cut << QStringLiteral("%1 \"%2\"").arg(widget->objectName(), text.left(40));
        };
        for (const QLabel *label : window.findChildren<QLabel *>()) {
            if (!shown(label, window) || label->text().isEmpty() || label->wordWrap() ||
                !label->pixmap().isNull())
                continue;
            const QSize needed = label->sizeHint();
            if (needed.width() > label->width() || needed.height() > label->height())
                note(label, label->text());
        }
        for (const QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
            if (!shown(button, window) || button->text().isEmpty() ||
                button->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const int needed = button->fontMetrics().horizontalAdvance(button->text());
            if (needed > button->width())
                note(button, button->text());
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
        return cut;
    }

    // Each page of every tab bar in turn: what a page shows may change the texts.
    static QStringList cutTextsOnEveryPage(QWidget &window, const QString &name)
    {
        QStringList cut = cutTexts(window);
        screenshot(window, name);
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

    static void screenshot(QWidget &window, const QString &name)
    {
        const QString folder = qEnvironmentVariable("KVX_SCREENSHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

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
