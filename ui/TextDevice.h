// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <QFontMetricsF>

#include <memory>
#include <optional>

class QPainter;
class QPlainTextEdit;
class QPrinter;

// A printer used as a text device: lines are written from the top-left of
// the printable area downwards; a line wider than the page continues on the
// next line, a full page starts a new one, a tab advances to the next tab
// stop (every eight average character widths).
class TTextDevice {
public:
    // Starts a print job; throws Exception with the printing system's
    // message when there is no printer or the job cannot start.
    explicit TTextDevice(QPrinter& printer);
    ~TTextDevice();
    TTextDevice(const TTextDevice&) = delete;
    TTextDevice& operator=(const TTextDevice&) = delete;

    void SetFont(const QFont& font, const QColor& colour);
    void WriteLine(const QString& line);
    // Ends the print job.
    void Close();

private:
    qreal TabStop(qreal x) const;
    void StartLine();

    QPrinter& FPrinter;
    std::unique_ptr<QPainter> FPainter;
    std::optional<QFontMetricsF> FMetrics; // of the current font on the printer
    qreal FY = 0;
};

// The text view's lines as it displays them: each part of a wrapped line
// counts as a line. Works for a hidden view too, at the width it has.
QStringList DisplayedLines(QPlainTextEdit& view);

// Prints the lines with the given font and colour as one print job.
void PrintLines(QPrinter& printer, const QStringList& lines, const QFont& font, const QColor& colour);
