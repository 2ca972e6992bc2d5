/*
 * Builds the split tab's widgets from top to bottom and hands them back as a struct of plain
 * pointers. Qt's parent tree owns the widgets, so the struct frees nothing and its pointers hold
 * only while the page lives. Containers without a field of their own, such as the white size
 * panel, are reachable only through that tree. No signal is connected here: the caller has to
 * react to the controls and fill in the values.
 */
#include "splitter/SplitTab.h"

#include "common/ControlNames.h"
#include "splitter/SpinEdit.h"
#include "splitter/SplitterLabels.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using SplitterLabels::heading;

// Call it once, on a page that has no layout yet: the last step installs one, and Qt refuses a
// second layout on the same widget.
SplitTab SplitTab::build(QWidget *page)
{
    // Value-initialised, so a pointer that is not assigned yet is null rather than garbage.
    SplitTab tab{};
    tab.GroupBox2 = named(new QGroupBox(QStringLiteral(" Archivo a partir: "), page),
                          QStringLiteral("GroupBox2"));
    auto *pathLabel =
        named(new QLabel(QStringLiteral("Ruta archivo:"), tab.GroupBox2), QStringLiteral("text"));
    tab.rutapartible =
        captioned(named(new QLineEdit(tab.GroupBox2), QStringLiteral("rutapartible")), pathLabel);
    tab.rutapartible->setToolTip(QStringLiteral("Enter Path And FileName"));
    tab.rutapartible->setMinimumWidth(340); // room for a whole path
    tab.buscapartible = named(new QPushButton(QStringLiteral("Buscar"), tab.GroupBox2),
                              QStringLiteral("buscapartible"));
    // A layout constructed with a widget installs itself there, so no setLayout() call follows.
    // Stretch 1 gives the path field the spare width.
    auto *fileRow = new QHBoxLayout(tab.GroupBox2);
    fileRow->addWidget(pathLabel);
    fileRow->addWidget(tab.rutapartible, 1);
    fileRow->addWidget(tab.buscapartible);

    auto *panel2 = named(new QWidget(page), QStringLiteral("Panel2"));
    // The selector goes by object name, so this rule does not reach the labels inside; the
    // background is lost if the name and the selector stop matching.
    panel2->setStyleSheet(QStringLiteral("#Panel2 { background: white; }"));
    panel2->setAttribute(Qt::WA_StyledBackground);
    tab.tamanofile = SplitterLabels::value(QStringLiteral("tamanofile"), panel2);
    tab.tamanofilek = SplitterLabels::value(QStringLiteral("tamanofilek"), panel2);
    tab.tamanofilem = SplitterLabels::value(QStringLiteral("tamanofilem"), panel2);
    auto *sizes = new QGridLayout(panel2);
    sizes->addWidget(heading(QStringLiteral("Bytes"), QStringLiteral("Label5"), panel2), 0, 0);
    sizes->addWidget(heading(QStringLiteral("KB"), QStringLiteral("Label6"), panel2), 0, 1);
    sizes->addWidget(heading(QStringLiteral("MB"), QStringLiteral("Label8"), panel2), 0, 2);
    sizes->addWidget(tab.tamanofile, 1, 0);
    sizes->addWidget(tab.tamanofilek, 1, 1);
    sizes->addWidget(tab.tamanofilem, 1, 2);

    tab.GroupBox1 =
        named(new QGroupBox(QStringLiteral("Tamaño máximo de los trozos creados "), page),
              QStringLiteral("GroupBox1"));
    tab.SpinEdit1 = named(new SpinEdit(tab.GroupBox1), QStringLiteral("SpinEdit1"));
    // The range ends at the largest signed 32-bit integer and is set before the value, so that
    // 1400 is judged against it.
    tab.SpinEdit1->setRange(1, 2147483647);
    tab.SpinEdit1->setValue(1400);
    // The group's title is the spin edit's caption.
    spoken(tab.SpinEdit1, tab.GroupBox1->title().trimmed());
    tab.RadioButton1 = named(new QRadioButton(QStringLiteral("MB"), tab.GroupBox1),
                             QStringLiteral("RadioButton1"));
    tab.RadioButton2 = named(new QRadioButton(QStringLiteral("KB"), tab.GroupBox1),
                             QStringLiteral("RadioButton2"));
    // Both buttons share a parent, which makes Qt treat them as exclusive: checking one clears the
    // other. With the 1400 above, the tab starts at 1400 KB, the same default as the command
    // line's 1400K.
    tab.RadioButton2->setChecked(true);
    auto *count =
        named(new QLabel(QStringLiteral("Trozos: "), tab.GroupBox1), QStringLiteral("Label2"));
    count->setStyleSheet(QStringLiteral("font-weight: bold;"));
    tab.Label10 = SplitterLabels::value(QStringLiteral("Label10"), tab.GroupBox1);
    auto *sizeRow = new QHBoxLayout(tab.GroupBox1);
    sizeRow->addWidget(tab.SpinEdit1);
    sizeRow->addWidget(tab.RadioButton1);
    sizeRow->addWidget(tab.RadioButton2);
    sizeRow->addStretch();
    sizeRow->addWidget(count);
    sizeRow->addWidget(tab.Label10);

    tab.separapartible =
        named(new QPushButton(QStringLiteral("Partir"), page), QStringLiteral("separapartible"));
    // Starts disabled and nothing here enables it; that is left to the caller.
    tab.separapartible->setEnabled(false);

    auto *panel1 = named(new QWidget(page), QStringLiteral("Panel1"));
    auto *created =
        named(new QLabel(QStringLiteral("Trozos creados:"), panel1), QStringLiteral("Label7"));
    tab.Label4 = SplitterLabels::value(QStringLiteral("Label4"), panel1);
    tab.Label4->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    tab.seveparte = heading(QStringLiteral("Partiendo ..."), QStringLiteral("seveparte"), panel1);
    // Hidden explicitly, so it stays away when the page is shown, until show() is called on it.
    tab.seveparte->hide();
    auto *createdRow = new QHBoxLayout(panel1);
    createdRow->addWidget(created);
    createdRow->addWidget(tab.Label4);
    createdRow->addStretch();
    createdRow->addWidget(tab.seveparte);

    tab.memovis = spoken(named(new QPlainTextEdit(page), QStringLiteral("memovis")),
                         QStringLiteral("Trozos creados"));
    tab.memovis->setReadOnly(true);
    tab.memovis->setLineWrapMode(QPlainTextEdit::NoWrap);
    tab.memovis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tab.memovis->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    tab.ProgressBar1 = spoken(named(new QProgressBar(page), QStringLiteral("ProgressBar1")),
                              QStringLiteral("Progreso al partir el archivo"));
    // The bar runs from 0 to 100, so byte counts have to be scaled before they are set.
    tab.ProgressBar1->setRange(0, 100);
    tab.ProgressBar1->setValue(0);
    tab.ProgressBar1->setTextVisible(false);
    tab.Label9 = SplitterLabels::value(QStringLiteral("Label9"), page);
    // Made without a parent: addLayout() below hands it to the page's layout.
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(tab.ProgressBar1, 1);
    progressRow->addWidget(tab.Label9);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(tab.GroupBox2);
    layout->addWidget(panel2);
    layout->addWidget(tab.GroupBox1);
    layout->addWidget(tab.separapartible);
    layout->addWidget(panel1);
    layout->addWidget(tab.memovis);
    layout->addLayout(progressRow);
    return tab;
}
