// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The file operations, for code that has not yet named the header of each
// one it uses.
#include "AtomicFile.h"
#include "CaselessPaths.h"
#include "FileLock.h"
#include "FileReads.h"
