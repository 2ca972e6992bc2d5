#pragma once

#include <QList>
#include <QtGlobal>

class WorkBudget;

// One image of an icon as the icon's directory describes it, and where its bytes are.
struct IconEntry
{
    int width = 0; // as the directory says: 1 ... 256, the image itself may be larger
    int height = 0;
    int colourCount = 0;
    int bitCount = 0;
    quint64 offset = 0; // in the file
    quint64 size = 0;
};

// The icons a file holds: the icon groups of a program or library, the one icon of an icon file.
class IconArchive
{
public:
    virtual ~IconArchive() = default;

    virtual int count() const = 0;
    /// The images of icon `index` whose bytes are really in the file; empty when there are none
    /// or `budget` has no entries left to examine.
    virtual QList<IconEntry> images(int index, WorkBudget &budget) const = 0;
};
