/*
 * Draws emoticon items as a picture with its code beside it, and gives the combo box that offers
 * them. One static routine paints both the rows of the open list, through the delegate, and the
 * closed face, through the selector's paint event, so the two look alike. Both rely on the row
 * number being the emoticon's index in EmoticonTable.
 */
#include "msnart/EmoticonSelector.h"

#include "msnart/EmoticonTable.h"

#include <QPainter>
#include <QStylePainter>

namespace {
constexpr int textIndent = 18; // picture width plus two
}

void EmoticonItemDelegate::paintItem(QPainter &painter, const QRect &rect, int index,
                                     const QString &text, bool selected, const QPalette &palette)
{
    // save() and restore() keep the pen change from leaking into whatever the caller paints next.
    painter.save();
    painter.fillRect(rect, palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(rect.adjusted(textIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    // An index of -1, the selector without a choice, leaves just the background;
    // EmoticonTable::picture() would throw for it.
    if (index >= 0 && index < EmoticonTable::count)
        painter.drawImage(rect.topLeft(), EmoticonTable::picture(index));
    painter.restore();
}

void EmoticonItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    paintItem(*painter, option.rect, index.row(), index.data().toString(),
              option.state.testFlag(QStyle::State_Selected), option.palette);
}

QSize EmoticonItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // The base width covers the text alone, so the indent is added for the picture.
    return {QStyledItemDelegate::sizeHint(option, index).width() + textIndent, itemHeight};
}

EmoticonSelector::EmoticonSelector(QWidget *parent) : QComboBox(parent)
{
    setItemDelegate(new EmoticonItemDelegate(this));
    // Items go in by ascending index without gaps, which is what makes row and emoticon index
    // equal.
    for (int index = 0; index < EmoticonTable::count; ++index) {
        addItem(EmoticonTable::code(index));
        // The list shows the code beside the picture; a screen reader says what it shows too.
        setItemData(
            index,
            QStringLiteral("%1, %2").arg(EmoticonTable::code(index), EmoticonTable::shows(index)),
            Qt::AccessibleTextRole);
    }
    // Must follow the loop, because adding the first item to an empty combo box makes it current.
    setCurrentIndex(-1);
}

void EmoticonSelector::showPopup()
{
    // Emitted before the base call, so directly connected slots finish before the list appears.
    emit listOpening();
    QComboBox::showPopup();
}

void EmoticonSelector::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are blanked so that the style contributes the frame and arrow, and the content
    // comes from paintItem().
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The closed face shows the selected item the way the list does, marked while focused.
    EmoticonItemDelegate::paintItem(painter, field, currentIndex(), currentText(), hasFocus(),
                                    palette());
}
