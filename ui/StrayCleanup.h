// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QObject;

// Removes what interrupted writes left in the library, beside the window
// and once it is up, touching only what is older than this call; ends with
// `context`.
void RemoveStrayFilesWhenIdle(QObject* context);
