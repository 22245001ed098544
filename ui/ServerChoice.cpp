// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ServerChoice.h"

#include "library/Library.h"
#include "runtime/Exceptions.h"
#include "server/ServerAddress.h"
#include "ui/Form1Texts.h"
#include "ui/Settings.h"
#include "ui/StatusLine.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Runs one modal dialog for two addresses and stores them only after both have passed their
// checks. An empty field stands for the built-in address, and cancelling leaves the settings
// alone. A refused address ends the function with an Exception that carries the reason, so the
// caller has to be ready to show it.
void ChooseCheatServer(QWidget* window, TStatusLine* status)
{
    QInputDialog dialog(window);
    dialog.setObjectName(QStringLiteral("CheatServerDialog"));
    dialog.setWindowTitle(TForm1Texts::tr("Cheat Server"));
    dialog.setLabelText(TForm1Texts::tr("Vantrel downloads the cheats your library lacks from this server\n"
                                        "(http://host[:port][/folder] or https://...; empty for the built-in one):"));
    dialog.setTextValue(ServerAddress());
    // The collection's address below the server's, above the buttons: the
    // input dialog lays out its label, its field and its buttons in turn,
    // in a layout it makes when first asked for its size.
    dialog.minimumSizeHint();
    // The dialog owns the label and the field, and they go when it leaves scope; the field's text
    // has to be read before that.
    auto* collectionLabel
        = new QLabel(TForm1Texts::tr("Download Cheat Collection fetches this zip archive\n"
                                     "(http://host[:port]/folder/file or https://...; empty for RetroArch's):"),
                     &dialog);
    auto* collection = new QLineEdit(CollectionAddress(), &dialog);
    collection->setObjectName(QStringLiteral("CollectionAddress"));
    collectionLabel->setBuddy(collection);
    if (auto* layout = qobject_cast<QVBoxLayout*>(dialog.layout())) {
        // The last item is the button row. With label, field and buttons in place, this label goes
        // in at 2 and, the count having grown, the field below at 3, both ahead of the buttons.
        layout->insertWidget(layout->count() - 1, collectionLabel);
        layout->insertWidget(layout->count() - 1, collection);
    }
    // Widens the dialog to at least 480 for long addresses and keeps its height.
    dialog.resize(qMax(dialog.width(), 480), dialog.height());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString typed = dialog.textValue().trimmed();
    QString problem;
    // Text of nothing but spaces is empty after trimming and takes the default without a check.
    const std::optional<QString> address
        = typed.isEmpty() ? DefaultServerAddress() : CanonicalServerAddress(typed, &problem);
    if (!address)
        throw Exception(problem + TForm1Texts::tr(" Nothing was changed."));
    const QString typedCollection = collection->text().trimmed();
    const std::optional<QString> collectionAddress = typedCollection.isEmpty()
        ? DefaultCollectionAddress()
        : CanonicalCollectionAddress(typedCollection, &problem);
    if (!collectionAddress)
        throw Exception(problem + TForm1Texts::tr(" Nothing was changed."));
    // Both addresses are known to be good here; saving the server any earlier would keep half a
    // change when the collection's address is refused.
    SaveServerSetting(*address);
    SaveCollectionAddress(*collectionAddress);
    status->Say(TForm1Texts::tr("Cheats now come from %1").arg(*address));
}
