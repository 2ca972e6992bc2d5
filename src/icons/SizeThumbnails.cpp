/*
 * Shows the sizes of one icon as a row of thumbnails that can be dragged out as PNG. showImages()
 * fills the list and keeps the images in the same order, so a row number is also an index into
 * m_images; current() and mimeData() rely on that. Drags carry the full image, not the shrunken
 * thumbnail.
 */
#include "icons/SizeThumbnails.h"

#include "icons/IconExport.h"
#include "icons/IconTexts.h"

#include <QMimeData>
#include <QPixmap>

namespace {

const QString pngType = QStringLiteral("image/png");

} // namespace

SizeThumbnails::SizeThumbnails(QWidget *parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setIconSize(QSize(side, side));
    setResizeMode(QListView::Adjust);
    setWrapping(false);
    setFlow(QListView::LeftToRight);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Static keeps the thumbnails in place; dragging is switched on again after it.
    setMovement(QListView::Static);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

void SizeThumbnails::showImages(const QList<IconImage> &images)
{
    clear();
    m_images = images;
    for (const IconImage &image : images) {
        QPixmap pixmap = QPixmap::fromImage(image.picture);
        // Only shrinks: smaller pictures keep their own size.
        if (pixmap.width() > side || pixmap.height() > side)
            pixmap = pixmap.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Passing the list as parent appends the item and gives the list ownership, so clear()
        // deletes it.
        new QListWidgetItem(QIcon(pixmap), IconTexts::sizeAndDepth(image), this);
    }
    if (count() > 0)
        setCurrentRow(0);
}

const IconImage *SizeThumbnails::current() const
{
    const int row = currentRow();
    // The pointer refers into m_images and must not be kept across the next showImages().
    return row >= 0 && row < m_images.size() ? &m_images.at(row) : nullptr;
}

QMimeData *SizeThumbnails::pngData(const IconImage &image)
{
    // The caller takes ownership of the new object.
    auto *data = new QMimeData;
    data->setData(pngType, IconExport::encode(image, IconExport::Format::Png));
    return data;
}

QStringList SizeThumbnails::mimeTypes() const
{
    return {pngType};
}

QMimeData *SizeThumbnails::mimeData(const QList<QListWidgetItem *> &items) const
{
    if (items.isEmpty())
        return nullptr;
    // Selection is single, so the first item is the whole drag.
    const int row = this->row(items.first());
    return row >= 0 && row < m_images.size() ? pngData(m_images.at(row)) : nullptr;
}
