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
    explicit EFCreateError(const QString& fileName);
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

// The Windows error code that names the same failure as a POSIX errno.
int WindowsErrorFromErrno(int errnoValue);
