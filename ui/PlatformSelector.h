#pragma once

#include "Platform.h"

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
