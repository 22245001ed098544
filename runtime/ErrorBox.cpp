// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ErrorBox.h"

#include "runtime/Exceptions.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

// Runs a handler and shows an exception it throws in a modal error box, titled after the
// executable: "/opt/DEMO.x86" gives "Demo".
QString ApplicationTitle(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString ErrorBoxText(const QString& message)
{
    // Compares character codes: letters and digits come after '.', so "Disk full" gains one, while
    // a final '.', '!' or ')' stays as it is.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowErrorBox(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(QCoreApplication::applicationFilePath()),
                    ErrorBoxText(message), QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    // Blocks in a nested event loop until the box is dismissed.
    box.exec();
}

void RunGuarded(const std::function<void()>& handler)
{
    // Anything thrown of neither type passes on to the caller.
    try {
        handler();
    } catch (const Exception& e) {
        ShowErrorBox(e.Message());
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromLocal8Bit(e.what()));
    }
}
