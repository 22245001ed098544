// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/Platform.h"

#include <QRadioButton>

#include <array>

// The six radio buttons of a window's machine-type selector, in table order.
using TPlatformSelector = std::array<QRadioButton*, PlatformCount>;

// The machine type whose button is checked; one always is.
inline const TPlatform& SelectedPlatform(const TPlatformSelector& selector)
{
    for (int i = 0; i < PlatformCount; ++i) {
        if (selector[i]->isChecked())
            return Platforms()[i];
    }
    return Platforms()[0];
}

// Tab reaches the group at its chosen button only, wherever that stands in
// the window's tab order; the arrow keys move the choice within the group.
inline void MakeChosenTheTabStop(const TPlatformSelector& selector)
{
    for (QRadioButton* button : selector) {
        const auto follow
            = [button](bool checked) { button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus); };
        follow(button->isChecked());
        QObject::connect(button, &QRadioButton::toggled, button, follow);
    }
}
