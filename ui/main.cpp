#include "Appearance.h"
#include "Forms.h"
#include "HTTPGet.h"

#include <QApplication>

#include <curl/curl.h>

int main(int argc, char** argv)
{
    // libcurl's global state must exist before any download thread starts.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    int result = 0;
    {
        QApplication app(argc, argv);
        QApplication::setWindowIcon(ProgramIcon());
        {
            TForms forms = CreateForms();
            forms.Form1->show();
            result = QApplication::exec();
        }
        // Closing the window stopped a running download; let its worker end
        // before libcurl goes away.
        THTTPGet::WaitForWorkers(3000);
    }
    curl_global_cleanup();
    return result;
}
