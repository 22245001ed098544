// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintSystem.h"

#include <cups/cups.h>
#include <QCoreApplication>

namespace {
// The texts of this file that people read, for translation.
struct TPrintTexts {
    Q_DECLARE_TR_FUNCTIONS(TPrintTexts)
};
} // namespace


namespace {

// The queue's name without the instance a dialog may have chosen ("Office/duplex").
QByteArray QueueName(const QString& printer)
{
    return printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
}

QString LastCupsError()
{
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return TPrintTexts::tr("the print system cannot be reached");
    case IPP_STATUS_ERROR_NOT_FOUND: return TPrintTexts::tr("there is no such printer");
    default: return QString::fromUtf8(cupsLastErrorString());
    }
}

} // namespace

std::optional<QString> QueueRefusal(const QString& printer)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", QueueName(printer).constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const asked[] = {"printer-is-accepting-jobs", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, asked);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        ippDelete(response);
        return LastCupsError();
    }
    std::optional<QString> refusal;
    ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting && !ippGetBoolean(accepting, 0)) {
        ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
        const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
        refusal = text && *text ? QString::fromUtf8(text) : TPrintTexts::tr("it does not accept jobs");
    }
    ippDelete(response);
    return refusal;
}

bool JobTaken(const QString& printer, const QString& title, std::time_t since)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, QueueName(printer).constData(), 0, CUPS_WHICHJOBS_ALL);
    bool taken = false;
    for (int i = 0; i < count && !taken; ++i)
        taken = jobs[i].creation_time >= since && QString::fromUtf8(jobs[i].title) == title;
    cupsFreeJobs(count, jobs);
    return taken;
}
