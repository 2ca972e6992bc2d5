/*
 * Shows one value converted into the units of a chosen family. Changes run downwards:
 * rebuildFamilies() fills the tabs and calls fillTypes(), which fills the unit box and calls
 * recompute(), which writes the results. The user's changes join the same chain through signals, a
 * new tab at fillTypes(), a new unit or value at recompute(). Signals are blocked while a widget
 * is refilled, so one change leads to one recompute. Tabs and unit items carry registry numbers as
 * their data, and lookups go by these, not by position.
 */
#include "converter/Tconvertt.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/ScreenCentre.h"
#include "common/WhiteBackground.h"
#include "converter/ConversionText.h"
#include "converter/NumberSpinEdit.h"
#include "converter/StandardUnits.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

// The converter needs neither the settings file nor the help window.
Tconvertt::Tconvertt(ToolHost &, QWidget *owner)
    // A window of one size: nothing to maximise.
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      m_registry(StandardUnits::registry()), ConvFamilies(new QTabBar(this)),
      ConvValue(new NumberSpinEdit(this)), ConvTypes(new QComboBox(this)),
      ConvResults(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("Tconvertt"));
    setWindowTitle(QStringLiteral("Trasmut 1.3"));
    setFixedSize(346, 414);
    WhiteBackground::paint(*this);

    // No caption stands beside these: each says what it holds.
    named(ConvFamilies, QStringLiteral("ConvFamilies"));
    spoken(ConvFamilies, QStringLiteral("Tipo de medida"));
    ConvFamilies->setExpanding(false);
    named(ConvValue, QStringLiteral("ConvValue"));
    spoken(ConvValue, QStringLiteral("Valor a convertir"));
    // Set before the signals are connected, so this first value does not start a recompute while
    // the unit box is still empty.
    ConvValue->setText(QStringLiteral("1"));
    ConvValue->setMinimumWidth(110);
    named(ConvTypes, QStringLiteral("ConvTypes"));
    spoken(ConvTypes, QStringLiteral("Unidad del valor"));
    ConvTypes->setMaxVisibleItems(30);
    named(ConvResults, QStringLiteral("ConvResults"));
    spoken(ConvResults, QStringLiteral("El valor en cada unidad"));
    ConvResults->setReadOnly(true);
    ConvResults->setLineWrapMode(QPlainTextEdit::NoWrap);
    ConvResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ConvResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The tabs only switch the family: one set of controls serves them all.
    auto *pane = new QFrame;
    pane->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(pane);
    // Adding the widgets to the grid makes the pane their parent; widthForTexts() relies on this
    // when it asks ConvResults for its parent.
    grid->addWidget(ConvValue, 0, 0);
    grid->addWidget(ConvTypes, 0, 1);
    grid->addWidget(ConvResults, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    layout->addWidget(ConvFamilies);
    layout->addWidget(pane);

    connect(ConvFamilies, &QTabBar::currentChanged, this,
            ErrorGuard::guarded([this] { fillTypes(); }));
    connect(ConvTypes, &QComboBox::currentIndexChanged, this,
            ErrorGuard::guarded([this] { recompute(); }));
    connect(ConvValue, &NumberSpinEdit::textChanged, this,
            ErrorGuard::guarded([this] { recompute(); }));

    // Wider than 346 pixels where the desktop's font needs it for every tab and unit name.
    rebuildFamilies();
    // widthForTexts() measures the filled tab bar and both layouts, so it has to come after them.
    // 346 is the least width: a need of 300 leaves it as it is, one of 410 widens the window to
    // 410.
    setFixedSize(qMax(width(), widthForTexts()), height());
    ScreenCentre::place(*this);
}

// Returns the largest of three widths: the row of tabs, the row with value and unit, and a result
// line, each with the frames and margins around it.
int Tconvertt::widthForTexts() const
{
    int longestName = 0;
    // The names of all families count, not just those of the tab in front, because the window
    // keeps its size when the tab changes.
    for (const int family : m_registry.familiesByName()) {
        for (const int type : m_registry.types(family))
            longestName =
                qMax(longestName, fontMetrics().horizontalAdvance(m_registry.type(type).name()));
    }
    const QMargins outer = layout()->contentsMargins();
    const int outside = outer.left() + outer.right();
    // The pane's own frame and margins around the value box, the unit box and the results.
    const QWidget *pane = ConvResults->parentWidget();
    const QMargins inner = pane->layout()->contentsMargins();
    const int inPane = outside + inner.left() + inner.right() +
                       2 * pane->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);

    // The style turns the width of the text into that of the whole box, with its frame and arrow,
    // which differ from one desktop to another.
    QStyleOptionComboBox box;
    box.initFrom(ConvTypes);
    const int unitBox =
        ConvTypes->style()
            ->sizeFromContents(QStyle::CT_ComboBox, &box,
                               QSize(longestName, fontMetrics().height()), ConvTypes)
            .width();
    const int valueAndUnit = ConvValue->minimumWidth() + pane->layout()->spacing() + unitBox;
    // A result line: a long amount, a blank and the unit's name, beside the scroll bar.
    const int resultLine = fontMetrics().horizontalAdvance(QStringLiteral("≈ -999.999.999,99 ")) +
                           longestName + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                           2 * ConvResults->frameWidth() +
                           2 * int(ConvResults->document()->documentMargin()) + 4;
    return std::max(
        {ConvFamilies->sizeHint().width() + outside, valueAndUnit + inPane, resultLine + inPane});
}

// A fresh showing starts again at the first tab and the first unit, while the typed value stays.
void Tconvertt::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the taskbar is not shown anew.
    if (!event->spontaneous())
        ErrorGuard::run([this] { rebuildFamilies(); });
}

void Tconvertt::rebuildFamilies()
{
    {
        // Removing and adding tabs changes the current one, and each change would otherwise run
        // fillTypes() on a half-built bar. The block ends with the braces, before the single call
        // below.
        const QSignalBlocker quiet(ConvFamilies);
        while (ConvFamilies->count() > 0)
            ConvFamilies->removeTab(0);
        for (const int family : m_registry.familiesByName()) {
            const int tab = ConvFamilies->addTab(m_registry.familyName(family));
            ConvFamilies->setTabData(tab, family);
        }
        ConvFamilies->setCurrentIndex(0);
    }
    fillTypes();
}

void Tconvertt::fillTypes()
{
    {
        const QSignalBlocker quiet(ConvTypes);
        ConvTypes->clear();
        const int tab = ConvFamilies->currentIndex();
        // With no tab the index is -1, the unit box stays empty and recompute() shows the request
        // to choose a unit.
        if (tab >= 0) {
            for (const int type : m_registry.types(ConvFamilies->tabData(tab).toInt())) {
                const UnitType &unit = m_registry.type(type);
                ConvTypes->addItem(unit.name(), type);
                if (unit.approximate())
                    ConvTypes->setItemData(ConvTypes->count() - 1, unit.note(), Qt::ToolTipRole);
            }
        }
        ConvTypes->setCurrentIndex(0);
    }
    recompute();
}

void Tconvertt::recompute()
{
    // The items of the unit box are the targets, the selected one included, so the result lines
    // follow the order of the box.
    QList<int> targets;
    for (int i = 0; i < ConvTypes->count(); ++i)
        targets.append(ConvTypes->itemData(i).toInt());
    std::optional<int> selected;
    if (ConvTypes->currentIndex() >= 0)
        selected = ConvTypes->currentData().toInt();
    ConvResults->setPlainText(
        ConversionText::resultLines(m_registry, ConvValue->text(), selected, targets)
            .join(QLatin1Char('\n')));
}
