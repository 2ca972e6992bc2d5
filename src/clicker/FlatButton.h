#pragma once

#include "common/ControlNames.h"

#include <QPushButton>

/// The window's flat buttons; a button keeps its caption as what is read.
inline QPushButton *flatButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = named(new QPushButton(caption, parent), name);
    button->setFlat(true);
    return button;
}
