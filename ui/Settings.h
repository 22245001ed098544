// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

#include <utility>

// The user's settings: $XDG_CONFIG_HOME/vantrel/vantrel.conf (by default
// ~/.config/vantrel/vantrel.conf). A missing or unreadable file reads as
// empty, so every setting then has its default; nothing here ever fails. A
// file far larger than settings ever take is neither read nor written (see
// RefusedSettingsFile).
std::unique_ptr<QSettings> UserSettings();
// Why the settings file is not used, for the user to read: a file of
// megabytes would take seconds to read at every start, and whatever it
// holds is the user's, so it is left as it is and the defaults are used. The
// first UserSettings of a run that meets it says so on stderr too.
std::optional<QString> RefusedSettingsFile();

// The cheat server: the one given for this run (vantrel --server) if any,
// else the one saved in the settings, else the built-in one. A saved
// address that is not one is passed over.
void UseServerSetting();
// Given on the command line: used for this run, never saved.
void UseServerForThisRun(const QString& address);
// Chosen by the user: used from now on and saved.
void SaveServerSetting(const QString& address);

// The address of the cheat collection that Download Cheat Collection
// fetches: the saved one, else RetroArch's public collection.
QString CollectionAddress();
QString DefaultCollectionAddress();
// About how many megabytes the collection at the default address is, for
// a question asked before anything may go on the network: a round figure
// kept by hand, as each edition of the collection differs a little.
constexpr int kDefaultCollectionMegabytes = 30;
// Saves the address; the default one is saved as none, so a later default
// applies.
void SaveCollectionAddress(const QString& address);
// The address in its canonical form, or nothing with the reason in
// `problem`: http or https, a host, a port from 1 to 65535 if any, a path
// to a file, no user name or password, no spaces or control characters,
// every "%" an escape of two hexadecimal digits, no query or fragment.
std::optional<QString> CanonicalCollectionAddress(const QString& text, QString* problem = nullptr);
// Whether a collection was once downloaded into a library, and that it was.
bool CollectionDownloaded();
void SetCollectionDownloaded();

// The games got last, newest first: machine type caption and game name.
QList<std::pair<QString, QString>> RecentGames();
void SaveRecentGames(const QList<std::pair<QString, QString>>& games);
