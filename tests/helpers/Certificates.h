// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Certificates for a test's own TLS server, made with the openssl command:
// an authority nobody else trusts and server certificates it signs, so a
// test decides alone what its client trusts. Each is NAME.pem beside its
// key NAME.key in `folder`. Both return what went wrong, or an empty text.
QString MakeAuthority(const QString& folder, const QString& name);
// `names` are subjectAltName entries ("IP:127.0.0.1", "DNS:localhost").
QString MakeServerCertificate(const QString& folder, const QString& name, const QString& authority,
                              const QStringList& names);
// A hashed folder (SSL_CERT_DIR's kind) that holds the authority `name`.
QString MakeAuthorityFolder(const QString& folder, const QString& name, const QString& hashed);
