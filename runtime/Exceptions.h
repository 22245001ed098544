// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>

// Failures travel as exceptions up to the handler guard, which shows their
// message in the error box. The texts are the ones users of the Windows run
// time know; the guard adds the closing full stop.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

class EFOpenError : public Exception {
public:
    explicit EFOpenError(const QString& fileName);
};

class EFCreateError : public Exception {
public:
    // A reason, when there is one, follows the name in brackets: "Cannot
    // create file a.cht (No space left on device)".
    explicit EFCreateError(const QString& fileName, const QString& reason = QString());
};

// An input/output failure with a Windows system error code.
class EInOutError : public Exception {
public:
    explicit EInOutError(int errorCode);
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

QString InOutErrorMessage(int errorCode);

// The system's words for a POSIX errno ("No space left on device").
QString SystemErrorText(int errnoValue);

// The Windows error code that names the same failure as a POSIX errno.
int WindowsErrorFromErrno(int errnoValue);
