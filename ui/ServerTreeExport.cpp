// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ServerTreeExport.h"

#include "server/ServerExport.h"
#include "ui/Form1Texts.h"
#include "ui/StartFolder.h"
#include "ui/StatusLine.h"

#include <QFileDialog>
#include <QMessageBox>

// Handles the two halves of an export: this function lets the user pick a folder, and
// ExportServerTreeTo writes the library there and reports the outcome. An empty string here means
// no folder was chosen, so test for it before passing the result on.
QString AskServerTreeFolder(QWidget* window)
{
    QFileDialog dialog(window, TForm1Texts::tr("Export Server Tree"));
    dialog.setDirectory(StartFolder());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void ExportServerTreeTo(const QString& folder, QWidget* window, TStatusLine* status)
{
    const TExportSummary summary = ExportServerTree(folder);
    status->Say(TForm1Texts::tr("Exported the library to %1").arg(folder));
    // An incomplete export is reported here too, under the warning icon.
    QMessageBox done(summary.Complete() ? QMessageBox::Information : QMessageBox::Warning,
                     TForm1Texts::tr("Export Server Tree"), summary.Text(), QMessageBox::Ok, window);
    done.setObjectName(QStringLiteral("ExportSummaryBox"));
    done.exec();
}
