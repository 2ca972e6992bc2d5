#pragma once

#include <array>

class QFrame;
class QLabel;
class QListWidget;
class QWidget;

// The four emoticon strips a user picks from, and the four panels that show a received one.
struct ChatEmoticonViews
{
    std::array<QListWidget *, 4> IconList{};
    std::array<QFrame *, 4> emoticon{};
    std::array<QLabel *, 4> emotext{};
    std::array<QLabel *, 4> Image{};

    /// Makes the strips inside `window`, empty.
    void buildStrips(QWidget *window);
    /// Makes the panels inside `window`, hidden, and fills the strips with their pictures.
    void buildPanels(QWidget *window);
};
