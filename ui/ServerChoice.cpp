// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerChoice.h"

#include "Exceptions.h"
#include "Form1Texts.h"
#include "Library.h"
#include "Settings.h"
#include "StatusLine.h"

#include <QInputDialog>

void ChooseCheatServer(QWidget* window, TStatusLine* status)
{
    QInputDialog dialog(window);
    dialog.setObjectName(QStringLiteral("CheatServerDialog"));
    dialog.setWindowTitle(TForm1Texts::tr("Cheat Server"));
    dialog.setLabelText(TForm1Texts::tr("Vantrel downloads the cheats your library lacks from this server\n"
                                        "(http://host[:port][/folder] or https://...; empty for the built-in one):"));
    dialog.setTextValue(ServerAddress());
    dialog.resize(qMax(dialog.width(), 420), dialog.height());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString typed = dialog.textValue().trimmed();
    QString problem;
    const std::optional<QString> address = typed.isEmpty() ? DefaultServerAddress() : CanonicalServerAddress(typed, &problem);
    if (!address)
        throw Exception(problem + TForm1Texts::tr(" Nothing was changed."));
    SaveServerSetting(*address);
    status->Say(TForm1Texts::tr("Cheats now come from %1").arg(*address));
}
