// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Exceptions.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace {

// The texts of this file that people read, for translation.
struct TFileTexts {
    Q_DECLARE_TR_FUNCTIONS(TFileTexts)
};

} // namespace

// FMessage is declared before FUtf8 and so is filled first; the UTF-8 copy must come from it, as
// the parameter has been moved out. Keeping the copy lets what() return a pointer that lasts as
// long as the exception.
Exception::Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) { }

EFOpenError::EFOpenError(const QString& fileName) : Exception(TFileTexts::tr("Cannot open file %1").arg(fileName)) { }

// Name and reason go into one arg call, so a "%2" within the file name stays as it is.
EFCreateError::EFCreateError(const QString& fileName, const QString& reason)
    : Exception(reason.isEmpty() ? TFileTexts::tr("Cannot create file %1").arg(fileName)
                                 : TFileTexts::tr("Cannot create file %1 (%2)").arg(fileName, reason))
{
}

QString SystemErrorText(int errnoValue)
{
    // Copied at once, since a later strerror call may overwrite its buffer.
    return QString::fromLocal8Bit(std::strerror(errnoValue));
}

EInOutError::EInOutError(int errorCode) : Exception(InOutErrorMessage(errorCode)), FErrorCode(errorCode) { }

QString InOutErrorMessage(int errorCode)
{
    switch (errorCode) {
    case 2:
        return TFileTexts::tr("File not found");
    case 3:
        return TFileTexts::tr("Invalid filename");
    case 4:
        return TFileTexts::tr("Too many open files");
    case 5:
        return TFileTexts::tr("File access denied");
    default:
        // The number stays visible: an existing folder gives EEXIST, then 183, then "I/O error
        // 183".
        return TFileTexts::tr("I/O error %1").arg(errorCode);
    }
}

int WindowsErrorFromErrno(int errnoValue)
{
    switch (errnoValue) {
    case EEXIST:
        return 183; // ERROR_ALREADY_EXISTS
    // ENOENT becomes 3, not 2, so CreateDir below a missing folder says "Invalid filename", not
    // "File not found".
    case ENOENT:
    case ENOTDIR:
        return 3; // ERROR_PATH_NOT_FOUND: a folder on the way is missing
    case EACCES:
    case EPERM:
    case EROFS:
        return 5; // ERROR_ACCESS_DENIED
    case EMFILE:
    case ENFILE:
        return 4; // ERROR_TOO_MANY_OPEN_FILES
    case ENOSPC:
    case EDQUOT:
        return 112; // ERROR_DISK_FULL
    case ENAMETOOLONG:
        return 206; // ERROR_FILENAME_EXCED_RANGE
    case EINVAL:
        return 123; // ERROR_INVALID_NAME
    case ELOOP:
        return 1921; // ERROR_CANT_RESOLVE_FILENAME
    default:
        return 31; // ERROR_GEN_FAILURE
    }
}
