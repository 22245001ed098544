// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintSystem.h"

#include "LateLibrary.h"

#include <cups/cups.h>
#include <QCoreApplication>

namespace {
// The texts of this file that people read, for translation.
struct TPrintTexts {
    Q_DECLARE_TR_FUNCTIONS(TPrintTexts)
};
} // namespace


namespace {

// libcups, loaded when a print is first checked: with its TLS, Kerberos and
// service discovery libraries it would otherwise load at every start.
struct TCupsFunctions {
#define VANTREL_CUPS_FUNCTION(name) decltype(&::name) name = nullptr;
    VANTREL_CUPS_FUNCTION(cupsLastError)
    VANTREL_CUPS_FUNCTION(cupsLastErrorString)
    VANTREL_CUPS_FUNCTION(httpAssembleURIf)
    VANTREL_CUPS_FUNCTION(ippPort)
    VANTREL_CUPS_FUNCTION(ippNewRequest)
    VANTREL_CUPS_FUNCTION(ippAddString)
    VANTREL_CUPS_FUNCTION(ippAddStrings)
    VANTREL_CUPS_FUNCTION(cupsDoRequest)
    VANTREL_CUPS_FUNCTION(ippDelete)
    VANTREL_CUPS_FUNCTION(ippFindAttribute)
    VANTREL_CUPS_FUNCTION(ippGetBoolean)
    VANTREL_CUPS_FUNCTION(ippGetString)
    VANTREL_CUPS_FUNCTION(cupsGetJobs2)
    VANTREL_CUPS_FUNCTION(cupsFreeJobs)
#undef VANTREL_CUPS_FUNCTION
    bool Loaded = false;
};

const TCupsFunctions& Cups()
{
    static const TCupsFunctions functions = [] {
        TCupsFunctions f;
        TLateLibrary library("libcups.so.2");
#define VANTREL_TAKE(name) library.Take(f.name, #name);
        VANTREL_TAKE(cupsLastError) VANTREL_TAKE(cupsLastErrorString) VANTREL_TAKE(httpAssembleURIf)
        VANTREL_TAKE(ippPort) VANTREL_TAKE(ippNewRequest) VANTREL_TAKE(ippAddString) VANTREL_TAKE(ippAddStrings)
        VANTREL_TAKE(cupsDoRequest) VANTREL_TAKE(ippDelete) VANTREL_TAKE(ippFindAttribute)
        VANTREL_TAKE(ippGetBoolean) VANTREL_TAKE(ippGetString) VANTREL_TAKE(cupsGetJobs2) VANTREL_TAKE(cupsFreeJobs)
#undef VANTREL_TAKE
        f.Loaded = library.Complete();
        return f;
    }();
    return functions;
}

// The queue's name without the instance a dialog may have chosen ("Office/duplex").
QByteArray QueueName(const QString& printer)
{
    return printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
}

QString LastCupsError()
{
    switch (Cups().cupsLastError()) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return TPrintTexts::tr("the print system cannot be reached");
    case IPP_STATUS_ERROR_NOT_FOUND: return TPrintTexts::tr("there is no such printer");
    default: return QString::fromUtf8(Cups().cupsLastErrorString());
    }
}

} // namespace

std::optional<QString> QueueRefusal(const QString& printer)
{
    if (!Cups().Loaded)
        return TPrintTexts::tr("the print system cannot be reached");
    char uri[HTTP_MAX_URI];
    Cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", Cups().ippPort(),
                     "/printers/%s", QueueName(printer).constData());
    ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const asked[] = {"printer-is-accepting-jobs", "printer-state-message"};
    Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, asked);
    ipp_t* response = Cups().cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response || Cups().cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        Cups().ippDelete(response);
        return LastCupsError();
    }
    std::optional<QString> refusal;
    ipp_attribute_t* accepting = Cups().ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting && !Cups().ippGetBoolean(accepting, 0)) {
        ipp_attribute_t* message = Cups().ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
        const char* text = message ? Cups().ippGetString(message, 0, nullptr) : nullptr;
        refusal = text && *text ? QString::fromUtf8(text) : TPrintTexts::tr("it does not accept jobs");
    }
    Cups().ippDelete(response);
    return refusal;
}

bool JobTaken(const QString& printer, const QString& title, std::time_t since)
{
    if (!Cups().Loaded)
        return false;
    cups_job_t* jobs = nullptr;
    const int count = Cups().cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, QueueName(printer).constData(), 0, CUPS_WHICHJOBS_ALL);
    bool taken = false;
    for (int i = 0; i < count && !taken; ++i)
        taken = jobs[i].creation_time >= since && QString::fromUtf8(jobs[i].title) == title;
    Cups().cupsFreeJobs(count, jobs);
    return taken;
}
