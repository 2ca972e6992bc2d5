#pragma once

#include "icons/IconArchive.h"

#include <memory>

class ByteSource;

// An icon file (.ico): one icon made of the images its directory lists.
class IcoArchive : public IconArchive
{
public:
    /// The icon in `bytes`, or nullptr when they do not start with a whole icon directory.
    static std::unique_ptr<IcoArchive> read(const ByteSource &bytes);

    int count() const override { return 1; }
    QList<IconEntry> images(int index, WorkBudget &budget) const override;

private:
    explicit IcoArchive(QList<IconEntry> entries) : m_entries(std::move(entries)) {}

    QList<IconEntry> m_entries;
};
