#pragma once

#include <QString>
#include <QWidget>

#include <type_traits>

// Tests and the behaviour find controls by objectName; screen readers need the accessible name.
/// Gives `control` its name as objectName and, when `accessible` (a control that shows no text
/// of its own), also as accessibleName. Works for timers and other non-widgets too.
template <typename Control>
Control *named(Control *control, const QString &name, bool accessible = true)
{
    control->setObjectName(name);
    if constexpr (std::is_base_of_v<QWidget, Control>) {
        if (accessible)
            control->setAccessibleName(name);
    }
    return control;
}
