// SPDX-License-Identifier: GPL-3.0-or-later
#include "Certificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Makes test certificates by running the openssl command inside the caller's folder; the functions
// below build an argument list and pass back this helper's text, which is empty on success and
// otherwise names the subcommand. An authority must be made before a server certificate is signed
// by it or a hashed folder is filled with it, because both look up its files by name in that
// folder.
QString OpenSsl(const QString& folder, const QStringList& arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // This is also false when openssl could not be started, so a missing command is reported as
    // "did not finish" too.
    if (!openssl.waitForFinished(30000)) {
        openssl.kill();
        openssl.waitForFinished(5000);
        return QStringLiteral("openssl %1 did not finish").arg(arguments.value(0));
    }
    if (openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return QStringLiteral("openssl %1 failed: %2")
            .arg(arguments.value(0), QString::fromLocal8Bit(openssl.readAll()).trimmed());
    return {};
}

// A P-256 key: made at once, where an RSA key takes a noticeable while.
const QStringList kNewKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2"};

} // namespace

QString MakeAuthority(const QString& folder, const QString& name)
{
    return OpenSsl(folder,
                   QStringList{"req", "-x509"} + kNewKey
                       + QStringList{"-subj", "/CN=Vantrel test authority " + name, "-addext",
                                     "basicConstraints=critical,CA:TRUE", "-addext",
                                     "keyUsage=critical,keyCertSign,cRLSign", "-keyout", name + ".key", "-out",
                                     name + ".pem"});
}

QString MakeServerCertificate(const QString& folder, const QString& name, const QString& authority,
                              const QStringList& names)
{
    return OpenSsl(folder,
                   QStringList{"req", "-x509"} + kNewKey
                       + QStringList{"-subj", "/CN=" + names.value(0).section(':', 1), "-CA", authority + ".pem",
                                     "-CAkey", authority + ".key", "-addext", "subjectAltName=" + names.join(','),
                                     "-addext", "basicConstraints=critical,CA:FALSE", "-addext",
                                     "extendedKeyUsage=serverAuth", "-keyout", name + ".key", "-out", name + ".pem"});
}

QString MakeAuthorityFolder(const QString& folder, const QString& name, const QString& hashed)
{
    // QFile::copy never overwrites, so a second call with the same `hashed` and `name` returns the
    // error.
    if (!QDir(folder).mkpath(hashed)
        || !QFile::copy(folder + '/' + name + ".pem", folder + '/' + hashed + "/" + name + ".pem"))
        return QStringLiteral("cannot fill %1").arg(hashed);
    // OpenSSL finds authorities in a folder by subject hash, so the copied file needs the
    // hash-named link that rehash makes.
    return OpenSsl(folder, {"rehash", hashed});
}
