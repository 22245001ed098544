#pragma once

#include <QSettings>

#include <memory>

// The user's settings: $XDG_CONFIG_HOME/vantrel/vantrel.conf (by default
// ~/.config/vantrel/vantrel.conf). A missing or unreadable file reads as
// empty, so every setting then has its default; nothing here ever fails.
std::unique_ptr<QSettings> UserSettings();
