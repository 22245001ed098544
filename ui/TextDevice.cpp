// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TextDevice.h"

#include "runtime/Exceptions.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// The texts of this file that people read, for translation.
struct TPrintDeviceTexts {
    Q_DECLARE_TR_FUNCTIONS(TPrintDeviceTexts)
};

} // namespace

TTextDevice::TTextDevice(QPrinter& printer) : FPrinter(printer)
{
    if (!printer.isValid())
        throw Exception(TPrintDeviceTexts::tr("There is no printer to print on"));
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(&printer))
        throw Exception(TPrintDeviceTexts::tr("The printer %1 cannot start a print job")
                            .arg(printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName()));
    SetFont(QFont(), Qt::black);
}

TTextDevice::~TTextDevice()
{
    if (FPainter && FPainter->isActive())
        FPainter->end();
}

void TTextDevice::SetFont(const QFont& font, const QColor& colour)
{
    // Point sizes keep their size on paper; the metrics are the printer's.
    FPainter->setFont(font);
    FPainter->setPen(colour);
    FMetrics.emplace(FPainter->font(), &FPrinter);
}

qreal TTextDevice::TabStop(qreal x) const
{
    const qreal tabWidth = 8 * FMetrics->averageCharWidth();
    return (std::floor(x / tabWidth) + 1) * tabWidth;
}

void TTextDevice::StartLine()
{
    // A new page only for a line that is about to be written, so a full last
    // page is not followed by an empty one.
    if (FY > 0 && FY + FMetrics->lineSpacing() > FPainter->viewport().height()) {
        FPrinter.newPage();
        FY = 0;
    }
}

void TTextDevice::WriteLine(const QString& line)
{
    const qreal width = FPainter->viewport().width();
    qreal x = 0;
    QString run;
    qreal runStart = 0;
    const auto flush = [&] {
        if (!run.isEmpty())
            FPainter->drawText(QPointF(runStart, FY + FMetrics->ascent()), run);
        run.clear();
    };
    StartLine();
    for (const QChar c : line) {
        const bool tab = c == QLatin1Char('\t');
        const qreal advance = tab ? TabStop(x) - x : FMetrics->horizontalAdvance(c);
        if (x > 0 && x + advance > width) {
            flush();
            FY += FMetrics->lineSpacing();
            StartLine();
            x = 0;
        }
        if (tab) {
            flush();
            x = TabStop(x);
            continue;
        }
        if (run.isEmpty())
            runStart = x;
        run.append(c);
        x += advance;
    }
    flush();
    FY += FMetrics->lineSpacing();
}

void TTextDevice::Close()
{
    FPainter->end();
}

QStringList DisplayedLines(QPlainTextEdit& view)
{
    // A view that has never been shown has not laid itself out at its size.
    if (view.testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent resize(view.size(), QSize());
        QCoreApplication::sendEvent(&view, &resize);
        view.setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    QStringList lines;
    QAbstractTextDocumentLayout* layout = view.document()->documentLayout();
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block); // lays the block out if it is not yet
        const QTextLayout* text = block.layout();
        if (text->lineCount() == 0) {
            lines.append(block.text());
            continue;
        }
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            lines.append(block.text().mid(line.textStart(), line.textLength()));
        }
    }
    return lines;
}

void PrintLines(QPrinter& printer, const QStringList& lines, const QFont& font, const QColor& colour)
{
    TTextDevice device(printer);
    device.SetFont(font, colour);
    for (const QString& line : lines)
        device.WriteLine(line);
    device.Close();
}
