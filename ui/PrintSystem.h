// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <ctime>
#include <optional>

// What the print system (CUPS) says of its queues. Qt hands a job to the
// queue but never tells whether the queue took it; these ask.

// Why the queue `printer` would not take a job now ("it does not accept
// jobs", "the print system cannot be reached"), or nothing when it would.
std::optional<QString> QueueRefusal(const QString& printer);

// True when the queue holds a job titled `title` created at `since` or
// later: the print system took it, whatever became of it since.
bool JobTaken(const QString& printer, const QString& title, std::time_t since);

// Loads libcups now, ahead of the first check, which otherwise does; safe on
// any thread, while a check starts too.
void LoadPrintSystem();
