#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>

// Draws one emoticon item: background, picture at the top-left corner, code 18 pixels in.
class EmoticonItemDelegate : public QStyledItemDelegate
{
public:
    static constexpr int itemHeight = 16;

    using QStyledItemDelegate::QStyledItemDelegate;

    /// Paints item `index` with `text` into `rect`; `selected` uses the selection colour.
    static void paintItem(QPainter &painter, const QRect &rect, int index, const QString &text,
                          bool selected, const QPalette &palette);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// A slot selector: the 43 emoticon codes, no selection at first, drawn with their pictures.
class EmoticonSelector : public QComboBox
{
    Q_OBJECT
public:
    explicit EmoticonSelector(QWidget *parent = nullptr);

    void showPopup() override;

signals:
    /// The user is opening the list.
    void listOpening();

protected:
    void paintEvent(QPaintEvent *event) override;
};
