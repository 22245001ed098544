// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PrintSystem.h"

#include "runtime/LateLibrary.h"

#include <QCoreApplication>

#include <cups/cups.h>

namespace {

// The texts of this file that people read, for translation.
struct TPrintTexts {
    // Gives this plain struct a static tr() with its own translation context, without making it a
    // QObject.
    Q_DECLARE_TR_FUNCTIONS(TPrintTexts)
};

// libcups, loaded when a print is first checked: with its TLS, Kerberos and
// service discovery libraries it would otherwise load at every start.
#define VANTREL_CUPS_FUNCTIONS(F)                                                                                      \
    F(cupsLastError)                                                                                                   \
    F(cupsLastErrorString)                                                                                             \
    F(httpAssembleURIf)                                                                                                \
    F(ippPort)                                                                                                         \
    F(ippNewRequest)                                                                                                   \
    F(ippAddString)                                                                                                    \
    F(ippAddStrings)                                                                                                   \
    F(cupsDoRequest)                                                                                                   \
    F(ippDelete)                                                                                                       \
    F(ippFindAttribute)                                                                                                \
    F(ippGetBoolean)                                                                                                   \
    F(ippGetString)                                                                                                    \
    F(cupsGetJobs2)                                                                                                    \
    F(cupsFreeJobs)
struct TCupsFunctions {
    // The list of names is expanded twice, here to declare the members and in Cups() to fill them,
    // so a function added to the list is covered in both places.
    VANTREL_CUPS_FUNCTIONS(VANTREL_LATE_FUNCTION)
    bool Loaded = false;
};

const TCupsFunctions& Cups()
{
    // A static local is set up on the first call and kept until the program ends, so the outcome
    // of that one attempt, good or bad, holds for later calls too.
    static const TCupsFunctions functions = LoadLate<TCupsFunctions>(
        "libcups.so.2", [](auto& functions, auto& library) { VANTREL_CUPS_FUNCTIONS(VANTREL_TAKE_LATE_FUNCTION) });
    return functions;
}

// The queue's name without the instance a dialog may have chosen ("Office/duplex").
QByteArray QueueName(const QString& printer)
{
    // CUPS knows a queue by the part before the slash, so "Office/duplex" gives "Office" and a
    // name without a slash stays whole.
    return printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
}

// Reads the error CUPS keeps from its latest request, so it has to be called before another
// request replaces it. Two common cases get a translated text, the others the library's own.
QString LastCupsError()
{
    switch (Cups().cupsLastError()) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return TPrintTexts::tr("the print system cannot be reached");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return TPrintTexts::tr("there is no such printer");
    default:
        return QString::fromUtf8(Cups().cupsLastErrorString());
    }
}

} // namespace

// Calling this ahead of the first print moves the wait for loading the library away from that
// print.
void LoadPrintSystem()
{
    Cups();
}

// An empty result means that the queue takes jobs; otherwise the text says why not. Failing to get
// an answer counts as a refusal too.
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
    // cupsDoRequest frees the request itself, so from here on the response alone is left to
    // delete.
    ipp_t* response = Cups().cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    // The IPP success codes run up to this constant, so a greater one is an error even when a
    // response came with it.
    if (!response || Cups().cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        Cups().ippDelete(response);
        return LastCupsError();
    }
    std::optional<QString> refusal;
    ipp_attribute_t* accepting = Cups().ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    // A response that lacks the attribute is taken as accepting, so a print is refused on a clear
    // "no" alone.
    if (accepting && !Cups().ippGetBoolean(accepting, 0)) {
        ipp_attribute_t* message = Cups().ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
        const char* text = message ? Cups().ippGetString(message, 0, nullptr) : nullptr;
        // The printer's own message is preferred when it has one. fromUtf8 copies it, which
        // matters because the text belongs to the response deleted below.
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
    // The 0 asks for the jobs of all users, and CUPS_WHICHJOBS_ALL includes finished ones, so a
    // short job that is already printed is still found.
    const int count
        = Cups().cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, QueueName(printer).constData(), 0, CUPS_WHICHJOBS_ALL);
    bool taken = false;
    // With `since` at 1000, a job of this title created at 1000 counts and one from 999 does not.
    // CUPS returns -1 when it cannot list the jobs; the loop then does not run and the job counts
    // as not taken.
    for (int i = 0; i < count && !taken; ++i)
        taken = jobs[i].creation_time >= since && QString::fromUtf8(jobs[i].title) == title;
    Cups().cupsFreeJobs(count, jobs);
    return taken;
}
